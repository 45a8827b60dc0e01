// The log's default sink: lines queued from any thread reach stderr whole, with their level, in
// the order each thread logged them; a forked child writes its own lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "UnderNode.h"
#include "platform/Log.h"

namespace rl {
namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

/// stderr sent to a temporary file for the lifetime of the object.
class StderrToFile {
public:
    StderrToFile() {
        log::flush();  // earlier tests' lines go where stderr went before
        std::fflush(stderr);
        saved_ = ::dup(2);
        file_ = std::tmpfile();
        ::dup2(::fileno(file_), 2);
    }
    ~StderrToFile() {
        log::flush();
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        std::fclose(file_);
    }
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

    std::string text() const {
        std::string out;
        std::rewind(file_);
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) out.append(buf, n);
        return out;
    }

private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

TEST(LogThreads, LinesOfSeveralThreadsReachStderrWholeWithTheirLevelsAndInTheirOrder) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    const StderrToFile capture;
    std::atomic<bool> done{false};
    // A frame loop handing lines over meanwhile, as the game's does.
    std::thread loop([&] {
        while (!done.load()) log::handOver();
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            for (int n = 0; n < kLines; ++n) {
                if (n % 3 == 0)
                    log::warn("thread {} line {}", t, n);
                else
                    log::info("thread {} line {}", t, n);
            }
        });
    for (std::thread& w : writers) w.join();
    done = true;
    loop.join();
    log::flush();

    const std::vector<std::string> lines = splitLines(capture.text());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const std::string& l : lines) {
        const bool warning = l.rfind("warning: ", 0) == 0;
        int t = -1, n = -1;
        ASSERT_EQ(std::sscanf(l.c_str() + (warning ? 9 : 0), "thread %d line %d", &t, &n), 2) << l;
        ASSERT_TRUE(t >= 0 && t < kThreads) << l;
        EXPECT_EQ(n, next[t]) << "out of order: " << l;
        EXPECT_EQ(warning, n % 3 == 0) << "wrong level: " << l;
        next[t] = n + 1;
    }
}

TEST(LogThreads, LinesLoggedWhereNoFrameLoopRunsAreWrittenBeforeLong) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    const StderrToFile capture;
    std::thread([] { log::info("from a worker"); }).join();
    // No hand-over and no flush: the writer looks by itself (about twice a second).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (capture.text().empty() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(capture.text(), "from a worker\n");
}

TEST(LogThreads, AWarningAndTheLinesBeforeItAreOnStderrWhenTheCallReturns) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    const StderrToFile capture;
    // No hand-over and no flush: a crash or an abort right after the warning must find both
    // lines written already.
    log::info("loading the save");
    log::warn("the save is damaged");
    EXPECT_EQ(capture.text(), "loading the save\nwarning: the save is damaged\n");
    log::info("carrying on");  // a plain line may wait for the writer
    log::flush();
    EXPECT_EQ(capture.text(), "loading the save\nwarning: the save is damaged\ncarrying on\n");
}

TEST(LogThreads, AForkedChildWritesItsOwnLinesWhileTheParentKeepsLogging) {
    RL_SKIP_UNDER_NODE(rltest::kForks);
    const StderrToFile capture;
    std::atomic<bool> done{false};
    std::thread parentLines([&] {
        for (int n = 0; !done.load(); ++n) {
            log::info("parent {}", n);
            if (n % 16 == 0) log::handOver();
        }
    });
    for (int k = 0; k < 20; ++k) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            ::dup2(fds[1], 2);
            log::warn("child {}", k);
            log::info("child {} again", k);
            ::_exit(0);
        }
        ::close(fds[1]);
        std::string got;
        char buf[256];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Only the child's own lines: none of the parent's queued ones, none lost.
        EXPECT_EQ(got, "warning: child " + std::to_string(k) + "\nchild " + std::to_string(k) + " again\n");
    }
    done = true;
    parentLines.join();
    log::flush();
    const std::vector<std::string> lines = splitLines(capture.text());
    ASSERT_FALSE(lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], "parent " + std::to_string(i));
}

}  // namespace
}  // namespace rl
