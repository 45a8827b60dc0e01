// The save writer thread: frames hand over copies and go on; the newest copy wins; pause and quit
// wait for it; failures are reported on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "UnderNode.h"
#include "persistence/TempPrefs.h"
#include "platform/Engine.h"
#include "platform/PrefsFile.h"

namespace rl::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
/// Keys every round writes, so that a file mixing two rounds would show.
constexpr int kKeys = 20;
/// A held write gives up after this long, so that a frame that wrongly waits for the writer
/// fails the test instead of hanging it.
constexpr auto kHoldGuard = std::chrono::seconds(30);

/// Holds the writer thread at one step of its first write until the test lets it go.
class Gate {
public:
    /// Called by the writer thread before each disk step.
    int at(Prefs::DiskStep step) {
        if (step != Prefs::DiskStep::Replace) return 0;
        std::unique_lock<std::mutex> lock(mutex_);
        if (used_) return 0;
        used_ = true;
        reached_ = true;
        changed_.notify_all();
        if (!changed_.wait_for(lock, kHoldGuard, [this] { return open_; })) timedOut_ = true;
        return 0;
    }
    void waitUntilReached() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, kHoldGuard, [this] { return reached_; });
        ASSERT_TRUE(reached_) << "the writer never started";
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool timedOut() {
        std::lock_guard<std::mutex> lock(mutex_);
        return timedOut_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool used_ = false;
    bool reached_ = false;
    bool open_ = false;
    bool timedOut_ = false;
};

void saveRound(int round) {
    for (int k = 0; k < kKeys; ++k) Prefs::set("key" + std::to_string(k), std::to_string(round));
    Prefs::requestFlush();
}

/// The round a file holds, or -1 when it is unsound or mixes rounds.
int roundIn(const std::string& path) {
    const PrefsFile::Decoded d = PrefsFile::decode(readBytes(path));
    if (!d.sound() || d.entries.size() != static_cast<std::size_t>(kKeys)) return -1;
    const std::string first = d.entries.front().second;
    for (const auto& [k, v] : d.entries)
        if (v != first) return -1;
    return std::stoi(first);
}

class PrefsWriterThreads : public TempPrefs {
protected:
    void TearDown() override {
        Prefs::setDiskHookForTests(nullptr);
        TempPrefs::TearDown();
    }
};

TEST_F(PrefsWriterThreads, FramesGoOnWhileAWriteIsHeldTheNewestCopyWinsAndPauseWaitsForIt) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    Gate gate;
    Prefs::setDiskHookForTests([&gate](Prefs::DiskStep step) { return gate.at(step); });
    Engine engine;
    saveRound(1);
    engine.frame(kFrame);
    gate.waitUntilReached();
    // Round 1 is being written; later rounds arrive meanwhile and each replaces the one waiting.
    for (int round = 2; round <= 5; ++round) {
        saveRound(round);
        engine.frame(kFrame);
    }
    EXPECT_EQ(Prefs::filesWritten(), 0u);
    EXPECT_TRUE(Prefs::dirty());
    gate.open();
    engine.sendApplicationPause(true);  // going to the background: the newest state must be on disk
    EXPECT_FALSE(gate.timedOut()) << "a frame waited for the writer";
    EXPECT_FALSE(Prefs::dirty());
    EXPECT_EQ(Prefs::filesWritten(), 2u) << "rounds 2 to 4 were replaced while they waited";
    EXPECT_EQ(roundIn(path_), 5);
    EXPECT_EQ(roundIn(Prefs::backupPath(path_)), 1) << "the previous file is round 1, whole";
    EXPECT_EQ(relaunch(), Prefs::LoadOutcome::Loaded);
    EXPECT_EQ(Prefs::get("key0"), "5");
    EXPECT_EQ(warnings_, "");
}

TEST_F(PrefsWriterThreads, AFailedBackgroundWriteIsReportedKeepsTheOldFileAndIsWrittenLater) {
    saveRound(1);
    ASSERT_TRUE(Prefs::flush());
    const std::string before = readBytes(path_);
    std::atomic<int> fault{ENOSPC};
    Prefs::setDiskHookForTests(
        [&fault](Prefs::DiskStep step) { return step == Prefs::DiskStep::WriteTemp ? fault.load() : 0; });
    Engine engine;
    saveRound(2);
    engine.frame(kFrame);
    EXPECT_FALSE(Prefs::flush()) << "the quit saw the write fail";
    EXPECT_NE(warnings_.find("not saved: writing"), std::string::npos) << warnings_;
    EXPECT_NE(warnings_.find("is kept as it was"), std::string::npos) << warnings_;
    EXPECT_EQ(readBytes(path_), before);
    EXPECT_TRUE(Prefs::dirty());

    fault = 0;
    Prefs::requestFlush();
    engine.frame(kFrame);
    ASSERT_TRUE(Prefs::flush());
    EXPECT_EQ(roundIn(path_), 2);
    EXPECT_EQ(roundIn(Prefs::backupPath(path_)), 1);
}

TEST_F(PrefsWriterThreads, AnInterruptedCallIsRetried) {
    std::atomic<int> interruptions{0};
    Prefs::setDiskHookForTests([&interruptions](Prefs::DiskStep) {
        // Every step is interrupted once before it goes through.
        return interruptions.fetch_add(1) % 2 == 0 ? EINTR : 0;
    });
    Engine engine;
    saveRound(1);
    engine.frame(kFrame);
    ASSERT_TRUE(Prefs::flush());
    saveRound(2);
    ASSERT_TRUE(Prefs::flush());
    EXPECT_EQ(relaunch(), Prefs::LoadOutcome::Loaded) << warnings_;
    EXPECT_EQ(Prefs::get("key0"), "2");
    EXPECT_GT(interruptions.load(), 10);
    EXPECT_EQ(warnings_, "");
}

}  // namespace
}  // namespace rl::test
