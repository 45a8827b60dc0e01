#include "platform/Log.h"

#include <cstdio>
#include <string>

#ifndef __EMSCRIPTEN__
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <pthread.h>
#endif

namespace rl::log {

namespace {

Sink& sink() {
    static Sink s;
    return s;
}

void appendLogLine(std::string& out, Level level, std::string_view text) {
    if (level == Level::Warning) out += "warning: ";
    out += text;
    out += '\n';
}

void writeToStderr(const std::string& text) {
    if (text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

#ifndef __EMSCRIPTEN__
/// Puts the default sink's lines on stderr from a thread of its own, in the order they came.
/// Logging only queues the line: waking a sleeping thread costs a frame more than the rest of it
/// together, so the frame loops wake the writer between frames (handOver), and the writer also
/// looks by itself now and then, for lines logged where no frame loop runs.
///
/// Never deleted: at exit it writes what is left and stops, and lines logged later (by other
/// objects' destructors) are written directly. A child made by fork() has no writer thread and
/// writes its lines directly too.
class StderrWriter {
public:
    static StderrWriter& instance() {
        static StderrWriter* const w = new StderrWriter;
        return *w;
    }

    void push(Level level, std::string_view text) {
        std::unique_lock lock(m_);
        appendLogLine(pending_, level, text);
        if (direct_) {
            writeToStderr(pending_);
            pending_.clear();
            return;
        }
        queued_.store(true, std::memory_order_relaxed);
        // A warning is often the last word before something goes badly wrong: it and the lines
        // before it are on stderr before the call returns, so that a crash or an abort right
        // after cannot take them along. Warnings are rare, so the frame seldom waits for this.
        if (level == Level::Warning) drain(lock);
    }

    void handOver() {
        if (queued_.load(std::memory_order_relaxed)) wake_.notify_one();
    }

    void flush() {
        std::unique_lock lock(m_);
        if (!direct_) drain(lock);
    }

    /// At exit: writes what is left and stops the thread; later lines are written directly.
    void stop() {
        {
            std::lock_guard lock(m_);
            if (direct_) return;
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        std::lock_guard lock(m_);
        direct_ = true;
        writeToStderr(pending_);
        pending_.clear();
    }

private:
    /// Room for the lines of a busy moment without an allocation while logging.
    static constexpr std::size_t kReserve = 4096;
    /// How long queued lines wait at most when no frame loop hands them over.
    static constexpr std::chrono::milliseconds kLookEvery{500};

    StderrWriter() {
        pending_.reserve(kReserve);
        out_.reserve(kReserve);
        thread_ = std::thread([this] { run(); });
        // The writer is stopped over a fork (and started again in the parent), so that the log
        // alone never makes the process multi-threaded when it forks: a child that starts threads
        // of its own is then on safe ground.
        ::pthread_atfork([] { instance().beforeFork(); },
                         [] {
                             StderrWriter& w = instance();
                             if (w.stoppedForFork_) {
                                 w.stoppedForFork_ = false;
                                 w.thread_ = std::thread([&w] { w.run(); });
                             }
                             w.m_.unlock();
                         },
                         [] {
                             // The lines still queued are the parent's: its writer writes them.
                             StderrWriter& w = instance();
                             w.direct_ = true;
                             w.stoppedForFork_ = false;
                             w.pending_.clear();
                             w.out_.clear();
                             w.writing_ = false;
                             w.queued_.store(false, std::memory_order_relaxed);
                             w.m_.unlock();
                         });
        std::atexit([] { instance().stop(); });
    }

    /// Wakes the writer and waits, holding `lock` again after, until it has written every line.
    void drain(std::unique_lock<std::mutex>& lock) {
        wake_.notify_one();
        drained_.wait(lock, [this] { return pending_.empty() && !writing_; });
    }

    /// Stops the writer (it writes what is queued first) and leaves the lock held for the fork.
    void beforeFork() {
        std::unique_lock lock(m_);
        if (!direct_ && thread_.joinable()) {
            stop_ = true;
            lock.unlock();
            wake_.notify_one();
            thread_.join();
            lock.lock();
            stop_ = false;
            stoppedForFork_ = true;
        }
        lock.release();
    }

    void run() {
        std::unique_lock lock(m_);
        while (true) {
            wake_.wait_for(lock, kLookEvery, [this] { return stop_ || !pending_.empty(); });
            if (pending_.empty()) {
                if (stop_) return;
                continue;
            }
            pending_.swap(out_);
            queued_.store(false, std::memory_order_relaxed);
            writing_ = true;
            lock.unlock();
            writeToStderr(out_);
            lock.lock();
            out_.clear();
            writing_ = false;
            if (pending_.empty()) drained_.notify_all();
        }
    }

    std::mutex m_;  // guards everything below but queued_ and the thread
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::string pending_;  // lines not yet handed to stderr
    std::string out_;      // lines being written (by the thread, without the lock)
    /// Lines wait in pending_ (a hint for handOver, which takes no lock).
    std::atomic<bool> queued_{false};
    bool writing_ = false;
    bool stop_ = false;
    bool direct_ = false;
    bool stoppedForFork_ = false;  // between beforeFork() and the parent's side of the fork
    std::thread thread_;
};

// The writer starts with the program: the first line, logged from a frame, must not pay for a
// thread's start.
[[maybe_unused]] const bool kStderrWriterStarted = (StderrWriter::instance(), true);
#endif

}  // namespace

Sink setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void write(Level level, std::string_view text) {
    if (sink()) {
        sink()(level, text);
        return;
    }
#ifdef __EMSCRIPTEN__
    std::string line;
    appendLogLine(line, level, text);
    writeToStderr(line);
#else
    StderrWriter::instance().push(level, text);
#endif
}

void handOver() {
#ifndef __EMSCRIPTEN__
    StderrWriter::instance().handOver();
#endif
}

void flush() {
#ifndef __EMSCRIPTEN__
    StderrWriter::instance().flush();
#endif
}

}  // namespace rl::log
