#pragma once
// Writes the preferences file on a thread of its own, so that a save never holds up a frame.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Prefs.h"

namespace rl {

/// One writer thread and one waiting copy of the store. submit() copies the store into the
/// waiting slot and returns; the thread writes the newest copy there whole (prefsdisk::writeStore),
/// so a copy handed over while another is being written replaces the one still waiting and writes
/// never interleave. Used by Prefs only, from the main thread.
class PrefsWriter {
public:
    /// What one finished write did.
    struct Result {
        /// The store's change count the written copy had.
        std::uint64_t change = 0;
        bool ok = false;
        /// When not ok: what failed and what is on disk (for the log).
        std::string message;
    };

    PrefsWriter() = default;
    /// Writes what is waiting, then ends the thread.
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    /// Hands over a copy of `entries` (at change count `change`) to be written to `path`, starting
    /// the thread on first use. A copy still waiting is replaced. Allocates little once warm:
    /// the waiting copy reuses the nodes and strings of the last one.
    void submit(const std::string& path, const Prefs::Map& entries, std::uint64_t change);
    /// Blocks until nothing waits and nothing is being written.
    void wait();
    /// Waits (wait()) and ends the thread; the next submit() starts a new one.
    void stop();
    /// Moves the results of the writes finished since the last call into `out` (oldest first).
    /// Cheap when there are none.
    void takeResults(std::vector<Result>& out);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::thread thread_;
    bool stopping_ = false;
    bool waiting_ = false;  ///< `waitingPath_` / `waitingMap_` hold a copy to write
    bool writing_ = false;
    std::string waitingPath_;
    Prefs::Map waitingMap_;
    std::uint64_t waitingChange_ = 0;
    std::vector<Result> results_;
};

}  // namespace rl
