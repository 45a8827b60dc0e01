/*
 * Kills a saving child process with SIGKILL at random moments, then loads its file in the parent
 * and checks that it holds one whole round of progress. Every value of a round is computed from
 * the round number, which is itself stored as the cash, so the loaded cash tells what all other
 * values must be. The child reports finished rounds through a pipe, and the parent compares the
 * last report with what it finds on disk. One test saves in the foreground each frame, the other
 * through the writer thread with a blocking flush every fourth round. Each child continues from
 * the file the last one left, so the round must not fall from kill to kill.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "UnderNode.h"
#include "persistence/SaveGameManager.h"
#include "persistence/SecureSaveGameManager.h"
#include "persistence/TempPrefs.h"
#include "platform/Random.h"

namespace rl::test {
namespace {

using SGM = SaveGameManager;

/// Kills per run; RUSHLANE_CRASH_KILLS raises it for a longer run by hand.
constexpr int kDefaultKills = 200;
/// A kill lands this many microseconds (at most) after the child starts.
constexpr int kMaxKillDelayMicros = 4000;
/// Cars whose levels each round saves, so the file has a realistic size.
constexpr int kCars = 12;

// An unset variable, text that isn't a number, zero and negative numbers all fall back to 200.
int killCount() {
    const char* env = std::getenv("RUSHLANE_CRASH_KILLS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : kDefaultKills;
}

/// One round of progress, every value derived from `round`; all saved in one frame.
void saveRound(int round) {
    // The cash is the key to the rest. Round 31, for example, stores cash 31, levels 31 to 42,
    // ownership of car 7 (31 % 12), paint true, best score 15.5 and density 0.031. A mix of two
    // rounds would show in at least one of them.
    SGM::saveTotalMoney(round, true);
    for (int car = 0; car < kCars; ++car) SGM::saveSpeedLevelForCar(car, round + car);
    SGM::saveAvailableForCar(round % kCars, true, true);
    SGM::saveColor3AvailableForCar(0, round % 2 == 1);
    SGM::saveBestSprintScoreNormal(static_cast<float>(round) * 0.5f);
    SecureSaveGameManager::saveTrafficDensity(static_cast<float>(round % 1000) / 1000.0f);
    SGM::saveLanguage("round " + std::to_string(round));
}

/// Whether every value in the store belongs to `round` (or, for ownership, to a round up to it).
::testing::AssertionResult holdsRound(int round) {
    // Cash 0 means that no round was ever saved, so even a single stray entry counts as a torn
    // save.
    if (round == 0)
        return Prefs::size() == 0 ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << "no cash but " << Prefs::size() << " entries";
    for (int car = 0; car < kCars; ++car)
        if (SGM::getSpeedLevelForCar(car) != round + car)
            return ::testing::AssertionFailure() << "car " << car << " level " << SGM::getSpeedLevelForCar(car);
    if (round > 0 && !SGM::getAvailableForCar(round % kCars)) return ::testing::AssertionFailure() << "ownership";
    if (SGM::getColor3AvailableForCar(0) != (round % 2 == 1)) return ::testing::AssertionFailure() << "paint";
    // Comparing floats exactly is sound because saveRound used the same expression, and halves of
    // small integers have no rounding error.
    if (SGM::getBestSprintScoreNormal() != static_cast<float>(round) * 0.5f)
        return ::testing::AssertionFailure() << "best " << SGM::getBestSprintScoreNormal();
    if (round > 0 && SecureSaveGameManager::getTrafficDensity() != static_cast<float>(round % 1000) / 1000.0f)
        return ::testing::AssertionFailure() << "density " << SecureSaveGameManager::getTrafficDensity();
    if (round > 0 && SGM::getLanguage() != "round " + std::to_string(round))
        return ::testing::AssertionFailure() << "language " << SGM::getLanguage();
    return ::testing::AssertionSuccess();
}

// Resumes at the round on disk and runs until it is killed. It leaves with _exit on a failure, so
// the exit handlers and stdio buffers copied from the test process don't run or print twice.
[[noreturn]] void childSavesForever(const std::string& path, int ackFd) {
    Persistence::start(path);
    int round = SGM::getTotalMoney();
    while (true) {
        ++round;
        saveRound(round);
        if (!Prefs::flushPending()) ::_exit(3);  // the end of the frame
        // The report comes only after the flush has succeeded, so a round the parent reads was
        // already saved. The reverse order could report a round that was lost.
        if (::write(ackFd, &round, sizeof round) != static_cast<ssize_t>(sizeof round)) ::_exit(4);
    }
}

class CrashSafety : public TempPrefs {};

TEST_F(CrashSafety, AKillAtAnyMomentLeavesTheLastSaveOrTheOneBefore) {
    RL_SKIP_UNDER_NODE(rltest::kForks);
    const int kills = killCount();
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    Random random(20261222);
    int last = 0;
    int landedOnLast = 0;
    int halfWrittenLeft = 0;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE(k);
        // Each side closes the end it doesn't use. If the parent kept its write end open, its read
        // loop below would wait forever instead of seeing the end of the pipe.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            childSavesForever(path_, fds[1]);
        }
        ::close(fds[1]);
        // At most 4000 x 1000 = 4,000,000 ns, well within tv_nsec. A delay near 0 can kill the
        // child before its first save.
        const timespec delay{0, 1000L * random.range(0, kMaxKillDelayMicros)};
        ::nanosleep(&delay, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Ending by itself means a failed flush (3) or a failed report (4), not a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
        // If the child died before reporting anything, the last round known to be on disk is the
        // one from the previous kill.
        int acked = last;
        int r = 0;
        while (::read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) acked = r;
        ::close(fds[0]);
        // Counted before the relaunch, while the folder is still as the kill left it.
        if (std::filesystem::exists(Prefs::tempPath(path_))) ++halfWrittenLeft;

        const Prefs::LoadOutcome outcome = relaunch();
        ASSERT_TRUE(outcome == Prefs::LoadOutcome::Loaded || (outcome == Prefs::LoadOutcome::Fresh && acked == 0))
            << "load outcome " << static_cast<int>(outcome) << "\n"
            << warnings_;
        const int round = SGM::getTotalMoney();
        // With 41 reported, 42 is also right: the kill fell between the finished save and its
        // report. 40 would be a lost save, and 43 can't be reached without reporting 42.
        ASSERT_TRUE(round == acked || round == acked + 1) << "cash " << round << ", last acknowledged " << acked;
        ASSERT_TRUE(holdsRound(round)) << "round " << round;
        ASSERT_GE(round, last) << "progress went backwards";
        if (round == acked + 1) ++landedOnLast;
        last = round;
    }
    EXPECT_EQ(warnings_, "");
    std::printf(
        "%d kills: %d saved rounds; %d kills after a complete save not yet acknowledged, %d with a "
        "half-written new file left behind\n",
        kills, last, landedOnLast, halfWrittenLeft);
}

/// Saves a round every frame through the writer thread and pauses every few rounds; acknowledges
/// the rounds a pause put on disk.
[[noreturn]] void childSavesInTheBackground(const std::string& path, int ackFd) {
    constexpr int kRoundsPerPause = 4;
    Persistence::start(path);
    int round = SGM::getTotalMoney();
    while (true) {
        ++round;
        saveRound(round);
        // No result is checked here; a blocking flush at the next pause gives the first answer.
        // Starting from round 6, that pause is round 8.
        Prefs::flushPendingInBackground();  // the end of the frame
        if (round % kRoundsPerPause != 0) continue;
        if (!Prefs::flush()) ::_exit(3);  // a pause: the newest state on disk
        if (::write(ackFd, &round, sizeof round) != static_cast<ssize_t>(sizeof round)) ::_exit(4);
    }
}

class CrashSafetyThreads : public TempPrefs {};

TEST_F(CrashSafetyThreads, AKillDuringBackgroundSavesLeavesOneWholeRoundNoOlderThanTheLastPause) {
    RL_SKIP_UNDER_NODE(rltest::kForks);
    const int kills = killCount();
    Random random(20261223);
    int last = 0;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE(k);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            childSavesInTheBackground(path_, fds[1]);
        }
        ::close(fds[1]);
        const timespec delay{0, 1000L * random.range(0, kMaxKillDelayMicros)};
        ::nanosleep(&delay, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
        int acked = last;
        int r = 0;
        while (::read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) acked = r;
        ::close(fds[0]);

        const Prefs::LoadOutcome outcome = relaunch();
        ASSERT_TRUE(outcome == Prefs::LoadOutcome::Loaded || (outcome == Prefs::LoadOutcome::Fresh && acked == 0))
            << "load outcome " << static_cast<int>(outcome) << "\n"
            << warnings_;
        // There is no upper limit of acked + 1 here. With 40 reported, the writer may have put any
        // of 41 to 43 on disk, or the pause at 44 may have finished unreported. Only a round below
        // 40 breaks the promise.
        const int round = SGM::getTotalMoney();
        ASSERT_GE(round, acked) << "a paused round was lost";
        ASSERT_TRUE(holdsRound(round)) << "round " << round;
        ASSERT_GE(round, last) << "progress went backwards";
        last = round;
    }
    EXPECT_EQ(warnings_, "");
    std::printf("%d kills during background saves: %d saved rounds\n", kills, last);
}

}  // namespace
}  // namespace rl::test
