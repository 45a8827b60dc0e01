#include "platform/PrefsWriter.h"

#include <utility>

#include "platform/PrefsDisk.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace rl {

PrefsWriter::~PrefsWriter() { stop(); }

void PrefsWriter::submit(const std::string& path, const Prefs::Map& entries, std::uint64_t change) {
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the file goes to the page's memory at once (quick), and
    // from there to IndexedDB in the background.
    prefsdisk::Replaced done = prefsdisk::writeStore(path, entries);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        results_.push_back(Result{change, done.ok, std::move(done.message)});
    }
    if (done.ok) web::storeSaves();
    return;
#endif
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waitingPath_ = path;
        waitingMap_ = entries;  // assignment reuses the waiting copy's nodes
        waitingChange_ = change;
        waiting_ = true;
        if (!thread_.joinable()) {
            stopping_ = false;
            thread_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
}

void PrefsWriter::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void PrefsWriter::stop() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!thread_.joinable()) return;
        idle_.wait(lock, [this] { return !waiting_ && !writing_; });
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    thread_ = std::thread();
}

void PrefsWriter::takeResults(std::vector<Result>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Result& r : results_) out.push_back(std::move(r));
    results_.clear();
}

void PrefsWriter::run() {
    std::string path;
    Prefs::Map map;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_) return;  // stopping, with nothing left to write
        // Take the waiting copy; the slot keeps this thread's old nodes for the next submit.
        std::swap(path, waitingPath_);
        std::swap(map, waitingMap_);
        const std::uint64_t change = waitingChange_;
        waiting_ = false;
        writing_ = true;
        lock.unlock();
        prefsdisk::Replaced done = prefsdisk::writeStore(path, map);
        lock.lock();
        writing_ = false;
        results_.push_back(Result{change, done.ok, std::move(done.message)});
        if (!waiting_) idle_.notify_all();
    }
}

}  // namespace rl
