/*
 * Starts the game binary as a child process through the shell and judges it from outside, by its
 * exit code and its output. One helper keeps stdout alone, so that the JSON summary can be parsed;
 * the other merges stderr in, so that error messages can be searched. The tests cover the figures
 * of headless races, the repeatability of a seed, the printed summary against the JSON one, and
 * the refusal of bad options, unwritable output and damaged data with exit code 2.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "UnderNode.h"

namespace {

struct Result {
    // The child's exit code, or -1 when the pipe could not be opened or the shell did not exit
    // normally; -1 can never match the 0 and 2 the tests expect.
    int code;
    std::string out;
};

/// Runs the game binary with `args` (stderr silenced) and returns its exit code and stdout.
Result runGame(const std::string& args) {
    // The shell splits the arguments at spaces, so a path containing a space would need quotes of
    // its own.
    const std::string cmd = std::string(RUSHLANE_BINARY) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    Result r{-1, {}};
    if (!p) return r;
    // The pipe is read to its end before it is closed; a child still writing to a closed pipe
    // would be cut off and its exit status would change.
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // pclose waits for the child and gives a wait status, not an exit code, hence the WIFEXITED
    // and WEXITSTATUS step.
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(HeadlessRun, SixtySecondsOfGasOnAnEmptyRoadEndJustBelowTopSpeedInThirdGear) {
    // Has to come before the first run: under node the macro returns from the test here.
    RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
    // Free ride at density 0: no traffic to run into, so only the driving model speaks.
    const Result r = runGame("--headless --seconds 60 --mode relax --density 0 --json");
    // Fatal, because a failed run may leave no JSON and the parse below would throw.
    ASSERT_EQ(r.code, 0);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["scene"], "lvl6_yeni");
    EXPECT_EQ(j["frames"], 3600);
    // 3000 steps in 60 s are 50 physics steps per second against 60 frames, so five steps fall on
    // every six frames.
    EXPECT_EQ(j["fixedSteps"], 3000);
    EXPECT_NEAR(j["simulatedSeconds"].get<double>(), 60.0, 1e-3);
    const auto& car = j["car"];
    EXPECT_EQ(car["gear"], 3);
    EXPECT_LT(car["speed"].get<double>(), 102.5);
    EXPECT_GT(car["speed"].get<double>(), 102.4);
    EXPECT_NEAR(car["rpm"].get<double>(), 2535.0, 3.0);
    EXPECT_EQ(car["maxSpeed"], 102.5);
    EXPECT_TRUE(j.contains("wallSeconds"));
}

TEST(HeadlessRun, SameSeedSameRunApartFromWallTime) {
    RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
    auto run = [] {
        const Result r = runGame("--headless --seconds 20 --level rain --seed 9 --json");
        EXPECT_EQ(r.code, 0);
        auto j = nlohmann::json::parse(r.out);
        j.erase("wallSeconds");
        // A missing key reads as 0.0 and fails here, so erasing it next cannot hide its absence.
        EXPECT_GT(j.value("startupSeconds", 0.0), 0.0);
        j.erase("startupSeconds");
        return j.dump();
    };
    EXPECT_EQ(run(), run());
}

TEST(HeadlessRun, ThePrintedSummaryShowsTheFiguresOfTheJsonOne) {
    RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
    // The printer reads the summary back by its keys: a key it spells differently prints a zero.
    const std::string args = "--headless --seconds 8 --level desert --seed 3";
    const Result plain = runGame(args);
    const Result json = runGame(args + " --json");
    ASSERT_EQ(plain.code, 0);
    ASSERT_EQ(json.code, 0);
    const auto j = nlohmann::json::parse(json.out);
    const auto& car = j["car"];
    const auto& traffic = j["traffic"];
    // With no traffic a correct zero would look the same as the zero of a misspelled key, and the
    // comparison would prove nothing.
    ASSERT_GT(traffic["spawned"].get<int>(), 0);
    char expected[512];
    // The expected text stops before the elapsed wall time, which differs between the two runs;
    // the next one picks up at the bracket after it.
    std::snprintf(expected, sizeof expected, "Rushlane headless race: %s, %.1f s simulated in ",
                  j["scene"].get<std::string>().c_str(), j["simulatedSeconds"].get<double>());
    EXPECT_NE(plain.out.find(expected), std::string::npos) << plain.out;
    std::snprintf(expected, sizeof expected,
                  "(%d frames, %d physics steps)\ncar: speed %.2f of %.2f, gear %d, rpm %.0f, at x %.2f z %.1f\n",
                  j["frames"].get<int>(), j["fixedSteps"].get<int>(), car["speed"].get<double>(),
                  car["maxSpeed"].get<double>(), car["gear"].get<int>(), car["rpm"].get<double>(),
                  car["x"].get<double>(), car["z"].get<double>());
    EXPECT_NE(plain.out.find(expected), std::string::npos) << plain.out;
    std::snprintf(expected, sizeof expected,
                  "traffic: %d spawned (%d oncoming), at most %d on the road, limit %d, %d lane changes, %d parked\n",
                  traffic["spawned"].get<int>(), traffic["oncoming"].get<int>(), traffic["maxActive"].get<int>(),
                  traffic["limit"].get<int>(), traffic["laneChanges"].get<int>(), traffic["parked"].get<int>());
    EXPECT_NE(plain.out.find(expected), std::string::npos) << plain.out;
}

TEST(HeadlessRun, FrameTimesGetOneLinePerFrame) {
    RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
    const std::string file = testing::TempDir() + "rushlane_frame_times.txt";
    const Result r = runGame("--headless --seconds 1 --mode relax --json --frame-times " + file);
    ASSERT_EQ(r.code, 0);
    std::ifstream in(file);
    int lines = 0;
    // Reading stops at the first token that is not a number, so a missing file or a garbled line
    // shows up as a wrong count below.
    for (double us; in >> us; ++lines) EXPECT_GT(us, 0.0);
    EXPECT_EQ(lines, nlohmann::json::parse(r.out)["frames"].get<int>());
    EXPECT_EQ(runGame("--headless --seconds 1 --frame-times /nonexistent-folder/t.txt").code, 2);
}

TEST(HeadlessRun, FreeRideRunsAtTheSavedDensityAndTheDailyRunDrivesTheDailyCar) {
    RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
    struct Case {
        const char* args;
        int limit;
        double maxSpeed;
    };
    // A fresh save holds the density 0.3 of the slider: 5 cars. The daily car's speed 74 gives 134.8.
    for (const Case c : {Case{"--mode relax", 5, 102.5}, Case{"--mode relax --density 2", 2, 102.5},
                         Case{"--mode daily", 5, 134.8}, Case{"--mode daily --car 25", 5, 134.8}}) {
        // With daily and car 25 the top speed stays 134.8, so the daily car wins over the option.
        const Result r = runGame(std::string("--headless --seconds 20 --json ") + c.args);
        ASSERT_EQ(r.code, 0) << c.args;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["traffic"]["limit"], c.limit) << c.args;
        EXPECT_GT(j["traffic"]["spawned"], 0) << c.args;
        // 134.8 has no exact binary form, so this needs a tolerance, while 102.5 can be compared
        // exactly.
        EXPECT_NEAR(j["car"]["maxSpeed"].get<double>(), c.maxSpeed, 1e-3) << c.args;
    }
}

/// Runs the game without a display, keeping what it says on stderr.
Result runWithoutDisplay(const std::string& args) {
    // Dropping both display variables leaves no X11 or Wayland display to open, and the dummy
    // driver keeps SDL off the sound hardware.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + std::string(RUSHLANE_BINARY) +
                            " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    Result r{-1, {}};
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(HeadlessRun, EveryOptionIsCheckedBeforeAnythingOpensAndTheErrorSaysWhatIsAllowed) {
    RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
    struct Case {
        const char* args;
        const char* says;
    };
    // None of these runs is headless, so they take the windowed start. 26, -3 and 18 lie just
    // outside the allowed ranges or below them.
    for (const Case c : {Case{"--level moon", "unknown level \"moon\" (suburb, desert, snow, night, rain)"},
                         Case{"--mode race", "unknown mode \"race\""}, Case{"--car 26", "unknown car 26 (0 to 25)"},
                         Case{"--density -3", "from 0 to 17"}, Case{"--density 18", "from 0 to 17"}}) {
        const Result r = runWithoutDisplay(c.args);
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
        // Any mention of the display would show that the start had got past the options before
        // refusing them.
        EXPECT_EQ(r.out.find("display"), std::string::npos) << c.args << ": " << r.out;
    }
}

TEST(HeadlessRun, BadOptionsGetAClearErrorAndExitCodeTwo) {
    RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
    // Covers an unknown option, a missing value, a value that is no number, and values outside the
    // allowed set.
    for (const char* args : {"--headless --bogus", "--headless --seconds", "--headless --seconds abc",
                             "--headless --level moon", "--headless --mode race", "--headless --car 99"}) {
        EXPECT_EQ(runGame(args).code, 2) << args;
    }
}

}  // namespace

namespace {

TEST(HeadlessRun, ADamagedLayoutFileStopsTheStartWithItsFileAndWidget) {
    RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
    namespace fs = std::filesystem;
    const fs::path data = fs::path(::testing::TempDir()) / "rushlane_bad_layout_data";
    // Clears what an interrupted run left behind; the copy below fails on files that already
    // exist.
    fs::remove_all(data);
    fs::copy(RUSHLANE_DATA_DIR, data, fs::copy_options::recursive);
    {
        // The inner block closes the stream, so the damaged file is fully written before the game
        // reads it.
        std::ofstream out(data / "ui" / "race_controls.json", std::ios::trunc);
        // Well-formed JSON with one unknown widget type, so the error has to come from the widget
        // check and not from the parser.
        out << R"({"root": "RaceControls", "widgets": [{"type": "knob", "name": "Button_GAS"}]})";
    }
    // The variable is set for this one command only and points the game at the damaged copy,
    // leaving the real data untouched.
    const std::string cmd = "RUSHLANE_DATA=" + data.string() + " " + RUSHLANE_BINARY + " --headless --seconds 1 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    EXPECT_NE(out.find("race_controls.json: widget \"Button_GAS\": unknown type \"knob\""), std::string::npos) << out;
    fs::remove_all(data);
}

}  // namespace
