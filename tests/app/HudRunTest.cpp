// Races with the full HUD run from the command line: the run's summary, scripts that pause,
// resume and use the options page, and the times played kept in the save.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "UnderNode.h"
#include "persistence/SaveGameManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct GameRun {
    int code = -1;
    nlohmann::json json;
    std::string out;
    std::string err;
};

class HudRun : public ::testing::Test {
protected:
    void SetUp() override {
        RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
        dir_ = std::filesystem::path(::testing::TempDir()) / ("rushlane_hud_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    /// Runs the game with `args`; parses stdout as JSON when it is some.
    GameRun rushlane(const std::string& args) {
        const std::string errFile = (dir_ / "stderr.txt").string();
        const std::string cmd = std::string(RUSHLANE_BINARY) + " " + args + " 2>" + errFile;
        GameRun r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf{};
        while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errFile);
        r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        r.json = nlohmann::json::parse(r.out, nullptr, false);
        return r;
    }
    std::string script(const std::string& text) {
        const std::string path = (dir_ / "script.txt").string();
        std::ofstream(path) << text;
        return path;
    }
    std::string prefs() const { return (dir_ / "prefs").string(); }
    /// A saved value as --dump-prefs shows it ("" when absent).
    std::string saved(const std::string& key) {
        const GameRun dump = rushlane("--prefs " + prefs() + " --dump-prefs");
        const std::string full = "_mervane_persistent_" + key;
        return dump.json.is_object() && dump.json.contains(full) ? dump.json[full].get<std::string>() : "";
    }

    std::filesystem::path dir_;
};

/// Half to even, on the score as the summary prints it.
long long halfToEven(double v) {
    const double f = std::floor(v);
    if (v - f > 0.5 || (v - f == 0.5 && std::fmod(f, 2.0) != 0.0)) return static_cast<long long>(f) + 1;
    return static_cast<long long>(f);
}

TEST_F(HudRun, AnEndlessRunStartsAfterTheCountdownScoresItsPassesAndEndsOnItsCrash) {
    const GameRun r =
        rushlane("--headless --hud --mode sprint --two-way --drive autopilot --seconds 300 --seed 5 --json");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& run = r.json["run"];
    EXPECT_NEAR(run["runningAt"].get<double>() - run["trafficReadyAt"].get<double>(), 1.7, 2 * kFrame);
    EXPECT_EQ(run["closeOvertakes"], r.json["closePasses"]);
    EXPECT_GT(run["score"].get<double>(), 1000.0);
    EXPECT_EQ(run["finalScore"].get<long long>(), halfToEven(run["score"].get<double>()));
    EXPECT_EQ(run["ended"], "crash");
    EXPECT_EQ(r.json["ended"], "crash");
    EXPECT_GT(run["miles"].get<double>(), 1.0);
}

TEST_F(HudRun, StandingStillEndsAFreeRideThreeMinutesAfterTheStartWithNoScore) {
    const GameRun r = rushlane("--headless --hud --mode relax --density 0 --drive off --seconds 200 --json");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& run = r.json["run"];
    EXPECT_EQ(run["ended"], "idle");
    EXPECT_NEAR(run["endedAt"].get<double>() - run["runningAt"].get<double>(), 180.0, 2 * kFrame);
    EXPECT_EQ(run["score"].get<double>(), 0.0);
    EXPECT_EQ(run["finalScore"], 0);
}

TEST_F(HudRun, APausedRunStandsStillAndGoesOnAfterTheResumeCountdown) {
    const struct {
        const char* name;
        const char* text;
        double resumeAt;
    } cases[] = {
        // A second press within the menu's slide pauses once, and does not un-pause.
        {"back key", "at 20 pause\nat 20.2 pause\nat 25 resume\n", 25.0},
        {"focus", "at 20 pause focus\nat 23 resume focus\n", 23.0},
    };
    for (const auto& c : cases) {
        const GameRun r =
            rushlane("--headless --hud --mode relax --density 0 --seconds 40 --json --script " + script(c.text));
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
        const auto& pause = r.json["pause"];
        EXPECT_EQ(pause["times"], 1) << c.name;
        EXPECT_LT(pause["gameSeconds"].get<double>(), 0.01) << c.name;
        // "3", "2", "1" half a second each, in real time; the run goes on at "GO".
        const double wait = pause["resumedAt"].get<double>() - c.resumeAt;
        EXPECT_GE(wait, 1.5) << c.name;
        EXPECT_LE(wait, 1.5 + 2 * kFrame) << c.name;
        EXPECT_EQ(r.json["run"]["ended"], nullptr) << c.name;
    }
}

TEST_F(HudRun, TheOptionsPageSwitchesToTouchButtonsThatSteerAndSavesIt) {
    const GameRun r =
        rushlane("--headless --hud --mode relax --density 0 --seconds 9.5 --json --prefs " + prefs() + " --script " +
                 script("at 3 tap Pause_Button\n"
                        "at 3.6 tap Button_Options\n"
                        "at 4.2 tap Button_Steering\nat 4.4 expect label TOUCH\n"
                        "at 4.6 tap Button_OptionsOK\n"
                        // The touch buttons are shown once the run goes on again.
                        "at 6.5 hold Button_GAS 3\n"
                        "at 7 hold Button_LEFT 0.3\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_LT(r.json["car"]["x"].get<double>(), -3.0);
    EXPECT_GT(r.json["car"]["speed"].get<double>(), 40.0);
    EXPECT_EQ(saved("steeringMode"), "TOUCH");
}

TEST_F(HudRun, EveryFinishedRunCountsOnceAndTheExitsGoThroughTheLoader) {
    // Two runs that end in a crash, then one left from the pause menu for a restart.
    for (int i = 0; i < 2; ++i) {
        const GameRun r = rushlane("--headless --hud --seconds 30 --json --prefs " + prefs());
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.json["run"]["ended"], "crash");
    }
    const std::string timesPlayed(rl::SaveGameManager::TIMES_PLAYED);
    EXPECT_EQ(saved(timesPlayed), "2");
    const GameRun r = rushlane("--headless --hud --seconds 6 --json --prefs " + prefs() + " --script " +
                               script("at 3 tap Pause_Button\nat 3.6 tap Button_Restart\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& scenes = r.json["scenes"];
    ASSERT_EQ(scenes.size(), 3u) << scenes.dump();
    EXPECT_EQ(scenes[1]["name"], "menu_loader");
    EXPECT_EQ(scenes[2]["name"], scenes[0]["name"]);
    EXPECT_EQ(saved(timesPlayed), "2");
}

TEST_F(HudRun, TheChaseDriverStopsSuspectsAndEachStopAddsItsTimeItsCashAndItsPoints) {
    // Seed 9's first suspect is jammed against a car before the chase begins and never moves
    // again, so no driver can stop two there; the other seeds to ten are here.
    for (int seed : {1, 2, 3, 4, 5, 6, 7, 8, 10}) {
        const GameRun r = rushlane("--headless --hud --mode police --drive chase --seconds 400 --seed " +
                                   std::to_string(seed) + " --json");
        ASSERT_EQ(r.code, 0) << seed << ": " << r.err;
        const auto& run = r.json["run"];
        const int stopped = run["suspectsStopped"];
        EXPECT_GE(stopped, 2) << "seed " << seed;
        EXPECT_EQ(run["ended"], "clock") << "seed " << seed;
        EXPECT_NEAR(run["endedAt"].get<double>() - run["runningAt"].get<double>(), 100.0 + 15.0 * stopped, 2 * kFrame)
            << "seed " << seed;
        // 400 for the first, 200 more for each next one.
        EXPECT_EQ(run["suspectCash"], 400 * stopped + 100 * stopped * (stopped - 1)) << "seed " << seed;
        // The stopping hits score suspect number x 5000, in order.
        int next = 1;
        for (const auto& points : run["suspectHits"])
            if (points.get<int>() == next * 5000) ++next;
        EXPECT_EQ(next - 1, stopped) << "seed " << seed;
    }
}

}  // namespace
