#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace rl::content {

/// Version of the sound recipes and of the cache file layout. Raise it whenever a synthesiser or
/// a recipe changes what it makes: cached clips of another version are made again.
inline constexpr std::uint32_t kSoundRecipesVersion = 1;

/// Makes the game's clips once per process: on worker threads, in parallel, each read back from
/// the disk cache when a valid copy is there (else synthesised and stored for the next start).
/// A damaged, truncated or stale cache file is never trusted: the clip is made again and the
/// file replaced.
///
/// Threads: every member may be called from any thread. Workers make clips outside the lock;
/// a caller that needs a clip nobody has started makes it itself rather than wait its turn.
class SoundBank {
public:
    /// Where clips are cached; empty: no disk cache.
    explicit SoundBank(std::filesystem::path cacheDir, int workers);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    /// The process's bank, caching in cacheFolder(), with up to 4 workers.
    static SoundBank& shared();
    /// "$XDG_CACHE_HOME/Rushlane/sounds", else "$HOME/.cache/Rushlane/sounds"; empty when neither is set.
    static std::filesystem::path cacheFolder();

    /// Queues clips to be made in the background (in this order); known paths are skipped.
    void prefetch(const std::vector<std::string>& paths);
    /// The clip for `path`, made now on this thread or waited for; nullptr when no recipe has it.
    ClipPtr get(std::string_view path);
    /// Whether the clip is made; if nobody makes it yet it is queued first in line. Never blocks
    /// on the making.
    bool request(std::string_view path);
    /// Whether every clip asked for so far is made (nothing queued or being made).
    bool idle() const;
    /// Clips made so far, and clips asked for.
    int madeCount() const;
    /// Rises each time a clip is made; read without the lock (for polling once per frame).
    std::uint64_t madeStamp() const { return madeStamp_.load(std::memory_order_acquire); }
    int knownCount() const;
    /// Clips read back from the disk cache, and clips synthesised (so far).
    int cacheHits() const;
    int synthesised() const;

    /// The cache file of a path (for tools and tests).
    std::filesystem::path cacheFile(std::string_view path) const;

private:
    enum class State { Queued, Making, Done };
    struct Entry {
        State state = State::Queued;
        ClipPtr clip;
    };

    void work();
#ifdef __EMSCRIPTEN__
    /// The browser build has no threads: the queue is worked between the page's frames.
    void workQueue();
    bool pumping_ = false;
#endif
    /// Reads the clip from the cache or synthesises (and stores) it. Called without the lock.
    ClipPtr make(const std::string& path);
    void finish(const std::string& path, ClipPtr clip);

    std::filesystem::path cacheDir_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::deque<std::string> queue_;
    int busy_ = 0;
    int made_ = 0;
    int hits_ = 0;
    int synthesised_ = 0;
    std::atomic<std::uint64_t> madeStamp_{0};
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

/// Reads a cached clip file; nullptr when it is missing, damaged, truncated or made for another
/// key (the path, the recipe version and the file layout).
ClipPtr readCachedClip(const std::filesystem::path& file, std::uint64_t key, const std::string& name);
/// Writes a clip's cache file whole (beside it first, then renamed over it). False on failure.
bool writeCachedClip(const std::filesystem::path& file, std::uint64_t key, const AudioClip& clip);
/// The cache key of a clip path: a hash of the path and kSoundRecipesVersion.
std::uint64_t soundCacheKey(std::string_view path);

}  // namespace rl::content
