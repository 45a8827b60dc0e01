/*
 * Keeps one entry per clip path and moves it from Queued to Making to Done; the clip is made by a
 * worker, by a caller of get() or, in the browser build, between frames. Whoever takes a path
 * marks it Making under the mutex, so no two threads make the same clip, then runs make() unlocked
 * and publishes the result with finish(). make() tries the cache file first and otherwise
 * synthesises and stores the clip. One condition variable serves both idle workers and callers
 * waiting in get(), so it is signalled with notify_all.
 */
#include "content/audio/SoundBank.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "content/audio/ClipRecipes.h"
#include "platform/Log.h"

namespace rl::content {
namespace {

/// First bytes of a cache file.
constexpr char kMagic[8] = {'R', 'L', 'S', 'N', 'D', 'C', 'L', 'P'};
/// Most workers a bank starts (a phone has 4 to 8 cores and the game thread needs one).
constexpr int kMaxWorkers = 4;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
/// How much the workers give way to the game's own thread (a nice value): making sounds is
/// background work, and the first frames should not wait for it.
constexpr int kWorkerNice = 5;
#endif

// Written to disk as raw memory in the machine's own byte order: five 8-byte fields, 40 bytes in
// all. The 16-bit samples follow directly.
struct Header {
    char magic[8];
    std::uint64_t key;
    std::int64_t sampleRate;
    std::uint64_t count;
    std::uint64_t checksum;
};

// FNV-1a over `n` bytes. Passing an earlier result as `h` continues that hash, as if the pieces of
// data lay end to end.
std::uint64_t fnv1a(const void* data, std::size_t n, std::uint64_t h = 14695981039346656037ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// The key also names the file in cacheFile(), so a raised version looks for new files instead of
// overwriting the old ones.
std::uint64_t soundCacheKey(std::string_view path) {
    const std::uint32_t version = kSoundRecipesVersion;
    std::uint64_t h = fnv1a(path.data(), path.size());
    h = fnv1a(&version, sizeof version, h);
    return fnv1a(kMagic, sizeof kMagic, h);
}

// Checks run from cheap to costly, ending with the checksum over the samples. make() treats each
// nullptr as a cache miss.
ClipPtr readCachedClip(const std::filesystem::path& file, std::uint64_t key, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return nullptr;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key) return nullptr;
    if (h.sampleRate <= 0 || h.sampleRate > 1000000) return nullptr;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The size must match to the byte: 1000 samples need 40 + 2000 = 2040 bytes. A cut-off file
    // fails here, before the samples are read.
    if (ec || h.count == 0 || size != sizeof h + h.count * sizeof(std::int16_t)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = static_cast<int>(h.sampleRate);
    clip->samples.resize(h.count);
    if (!in.read(reinterpret_cast<char*>(clip->samples.data()),
                 static_cast<std::streamsize>(h.count * sizeof(std::int16_t))))
        return nullptr;
    if (fnv1a(clip->samples.data(), h.count * sizeof(std::int16_t)) != h.checksum) return nullptr;
    return clip;
}

bool writeCachedClip(const std::filesystem::path& file, std::uint64_t key, const AudioClip& clip) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.sampleRate = clip.sampleRate;
    h.count = clip.samples.size();
    h.checksum = fnv1a(clip.samples.data(), clip.samples.size() * sizeof(std::int16_t));
    std::error_code ec;
    // An error here is not looked at: without the folder the open below fails and the function
    // returns false.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Beside the final name first, so that a reader never sees half a file (several processes
    // may make the same clip at once: each writes its own and the last rename wins).
    std::filesystem::path tmp = file;
    tmp += ".tmp" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()) % 1000000007u);
    {
        // The stream has its own block so that the file is closed before it is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(clip.samples.data()),
                  static_cast<std::streamsize>(clip.samples.size() * sizeof(std::int16_t)));
        // Buffered data may fail only when it is really written, so the flush has to succeed
        // before the file counts as whole.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

SoundBank::SoundBank(std::filesystem::path cacheDir, int workers) : cacheDir_(std::move(cacheDir)) {
#ifdef __EMSCRIPTEN__
    (void)workers;  // no threads in the browser build: see workQueue()
#else
    // At least one worker even for `workers` <= 0, or queued clips would wait for a get().
    for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { work(); });
#endif
}

SoundBank::~SoundBank() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();  // what nobody started is not needed any more
    }
    changed_.notify_all();
    // work() returns only on an empty queue, so without the clear above this would wait for every
    // queued clip. A clip already being made is still finished.
    for (std::thread& t : workers_) t.join();
}

SoundBank& SoundBank::shared() {
    // The recipe table first, so that it outlives the bank's workers at exit.
    (void)allClipPaths();
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    // 8 cores give min(7, 4) = 4 workers, 3 cores give 2. hardware_concurrency() may return 0 for
    // unknown; the clamp turns that -1 into 1.
    static SoundBank bank(cacheFolder(), std::clamp(hw - 1, 1, kMaxWorkers));
    return bank;
}

// A variable that is set but empty counts as unset. With an empty result cacheFile() is empty too,
// and make() skips both reading and writing.
std::filesystem::path SoundBank::cacheFolder() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::filesystem::path(x) / "Rushlane" / "sounds";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "Rushlane" / "sounds";
    return {};
}

std::filesystem::path SoundBank::cacheFile(std::string_view path) const {
    if (cacheDir_.empty()) return {};
    char name[32];
    // 16 hex digits, ".clip" and the terminator take 22 of the 32 bytes.
    std::snprintf(name, sizeof name, "%016llx.clip", static_cast<unsigned long long>(soundCacheKey(path)));
    return cacheDir_ / name;
}

// Takes the lock itself for the counters, so a caller already holding it would deadlock.
ClipPtr SoundBank::make(const std::string& path) {
    const std::uint64_t key = soundCacheKey(path);
    const std::filesystem::path file = cacheFile(path);
    if (!file.empty())
        if (ClipPtr cached = readCachedClip(file, key, path)) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++hits_;
            return cached;
        }
    ClipPtr clip = synthesizeClip(path);
    if (!clip) {
        log::warn("No sound is made for \"{}\"", path);
        return nullptr;
    }
    // A failed write costs only another synthesis at a later start; the clip is still returned.
    if (!file.empty() && !writeCachedClip(file, key, *clip))
        log::warn("Cannot store the sound \"{}\" in the cache {}", path, file.string());
    std::lock_guard<std::mutex> lock(mutex_);
    ++synthesised_;
    return clip;
}

// A nullptr is published as well: the entry becomes Done, waiters wake up and the path is not
// tried again. Runs once per path, which idle() relies on.
void SoundBank::finish(const std::string& path, ClipPtr clip) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Entry& e = entries_[path];
        e.clip = std::move(clip);
        e.state = State::Done;
        ++made_;
        // Raised after the entry is set, so a poller that sees the new stamp and calls request()
        // finds the clip done.
        madeStamp_.fetch_add(1, std::memory_order_release);
    }
    changed_.notify_all();
}

void SoundBank::work() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // On Linux a thread's nice value is its own.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
#endif
    for (;;) {
        std::string path;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping
            // Taking the path and marking it Making share one locked stretch, so get() finds
            // either a path it may claim or one it must wait for.
            path = std::move(queue_.front());
            queue_.pop_front();
            entries_[path].state = State::Making;
            ++busy_;
        }
        ClipPtr clip = make(path);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
        }
        finish(path, std::move(clip));
    }
}

#ifdef __EMSCRIPTEN__
// pumping_ keeps a single callback going however often clips are queued. The callback clears it
// when the queue runs empty, so the next call starts a new one.
void SoundBank::workQueue() {
    if (pumping_) return;
    pumping_ = true;
    // One clip between two frames, so that no frame waits for the whole queue.
    web::runBetweenFrames([this] {
        std::string path;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty() || stopping_) {
                pumping_ = false;
                return false;
            }
            path = std::move(queue_.front());
            queue_.pop_front();
            entries_[path].state = State::Making;
        }
        finish(path, make(path));
        return true;
    });
}
#endif

void SoundBank::prefetch(const std::vector<std::string>& paths) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // emplace() reports true just for a new path, so one listed twice in `paths` is still
        // queued once.
        for (const std::string& p : paths)
            if (entries_.emplace(p, Entry{}).second) queue_.push_back(p);
    }
#ifdef __EMSCRIPTEN__
    workQueue();
#endif
    changed_.notify_all();
}

bool SoundBank::request(std::string_view path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(path);
        if (it != entries_.end()) {
            // Done without a clip also answers true; get() then returns nullptr at once.
            if (it->second.state != State::Queued) return it->second.state == State::Done;
            // Queued behind others: to the front of the line.
            queue_.erase(std::find(queue_.begin(), queue_.end(), path));
        } else {
            entries_.emplace(std::string(path), Entry{});
        }
        queue_.emplace_front(path);
    }
#ifdef __EMSCRIPTEN__
    workQueue();
#endif
    changed_.notify_all();
    return false;
}

ClipPtr SoundBank::get(std::string_view path) {
    std::string mine;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = entries_.find(path);
        // A new entry says Queued but is not in queue_, hence the check for end() below. It is
        // claimed before the lock is released, so no worker sees it in that state.
        if (it == entries_.end()) it = entries_.emplace(std::string(path), Entry{}).first;
        if (it->second.state == State::Queued) {
            // Nobody has started it: make it here rather than wait for a worker to get to it.
            if (auto q = std::find(queue_.begin(), queue_.end(), path); q != queue_.end()) queue_.erase(q);
            it->second.state = State::Making;
            mine = it->first;
        } else {
            // `it` stays valid while the wait releases the lock: map inserts move no nodes and
            // entries are not erased.
            changed_.wait(lock, [&] { return it->second.state == State::Done; });
            return it->second.clip;
        }
    }
    ClipPtr clip = make(mine);
    finish(mine, clip);
    return clip;
}

bool SoundBank::idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Clips that could not be made count too, as finish() raises made_ for them. With nothing
    // asked for, 0 == 0 gives true.
    return made_ == static_cast<int>(entries_.size());
}

int SoundBank::madeCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return made_;
}

int SoundBank::knownCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(entries_.size());
}

int SoundBank::cacheHits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_;
}

// Paths without a recipe are in neither this count nor cacheHits(); once idle, the two add up to
// madeCount() less those paths.
int SoundBank::synthesised() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return synthesised_;
}

}  // namespace rl::content
