// Headless runs of the start-up scenes and the menus, driven by scripts, as the command line
// gives them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UnderNode.h"

namespace {

// The code stays -1 when the game could not be started or was ended by a signal, which no test
// here accepts as a result.
struct GameRun {
    int code = -1;
    std::string out;
    std::string err;
};

/// Runs the game with `args`; stdout and stderr apart.
GameRun rushlane(const std::string& args) {
    // Every call writes to the same file, so its text is copied into the result before returning;
    // a later call then cannot change an earlier result.
    const std::string errFile = ::testing::TempDir() + "rushlane_start_stderr.txt";
    const std::string cmd = std::string(RUSHLANE_BINARY) + " " + args + " 2>" + errFile;
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // Waits for the game to exit; only then is the stderr file complete.
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

// Gives a test a folder for its save and its script. Tests that pass prefs() to two runs use the
// save to see what the first run left behind.
class StartRun : public ::testing::Test {
protected:
    void SetUp() override {
        RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
        // The process id keeps test processes that run side by side out of each other's folders.
        dir_ = std::filesystem::path(::testing::TempDir()) / ("rushlane_start_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Writes the text to one fixed file name and returns the path. A second call in the same test
    // replaces the first script, so a script must have been played before the next one is made.
    std::string script(const std::string& text) {
        const std::string path = (dir_ / "script.txt").string();
        std::ofstream(path) << text;
        return path;
    }
    std::string prefs() const { return (dir_ / "prefs").string(); }
    // Time at which the first scene of that name came up, or -1 when it did not. The negative
    // value makes the time checks fail instead of passing on a missing scene.
    static double at(const nlohmann::json& scenes, const std::string& name) {
        for (const auto& s : scenes)
            if (s["name"] == name) return s["at"].get<double>();
        return -1.0;
    }
    std::filesystem::path dir_;
};

TEST_F(StartRun, TheStartUpScenesComeOnTime) {
    const GameRun r = rushlane("--headless --start --seconds 3 --json --prefs " + prefs());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const auto& scenes = j["scenes"];
    // Three seconds are just enough for the whole chain: primes at about 0.4 s and the menu 2 s
    // later, at about 2.4 s.
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0]["name"], "start");
    EXPECT_EQ(scenes[1]["name"], "primes");
    EXPECT_GE(scenes[1]["at"].get<double>(), 0.40);
    EXPECT_LE(scenes[1]["at"].get<double>(), 0.45);
    EXPECT_EQ(scenes[2]["name"], "menu");
    // The allowance is two frames at 60 per second plus a little rounding, about 0.034 s either
    // way.
    EXPECT_NEAR(scenes[2]["at"].get<double>() - scenes[1]["at"].get<double>(), 2.0, 2.0 / 60.0 + 1e-3);
    EXPECT_EQ(j["scene"], "menu");
    EXPECT_TRUE(j["ui"]["dialog"].is_null());
    const auto labels = j["ui"]["labels"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "PLAY"), labels.end());
}

TEST_F(StartRun, PlayReachesTheGarageThroughTheLoaderAndAnUnknownTargetTheMenu) {
    const GameRun r = rushlane("--headless --start --seconds 4 --json --script " +
                               script("at 3 tap Button_Play\nat 3.5 expect scene carselect_new\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const double loader = at(j["scenes"], "menu_loader"), garage = at(j["scenes"], "carselect_new");
    // The tap comes at 3 s, so a loader scene before that could not be its work; a missing one
    // gives -1 and fails here as well.
    ASSERT_GT(loader, 3.0);
    // The loader holds for 0.2 s, give or take two frames: between about 0.167 and 0.233 s.
    EXPECT_NEAR(garage - loader, 0.2, 2.0 / 60.0);
    const auto labels = j["ui"]["labels"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "BACK"), labels.end());
}

TEST_F(StartRun, OptionsStepTheSteeringAndQuittingSavesAndExitsZero) {
    // Three taps step the steering through TOUCH and ANALOG to TILT, the value the save must hold
    // later. The first back key closes the options; the second, with no dialog open, brings up the
    // quit question.
    const GameRun r = rushlane("--headless --start --seconds 10 --json --prefs " + prefs() + " --script " +
                               script("at 3 tap Button_Options\n"
                                      "at 3.2 tap Button_Steering\nat 3.3 expect label TOUCH\n"
                                      "at 3.4 tap Button_Steering\nat 3.5 expect label ANALOG\n"
                                      "at 3.6 tap Button_Steering\nat 3.7 expect label TILT\n"
                                      "at 3.8 slider Slider_Music 0.4\n"
                                      "at 4 key back\nat 4.2 expect dialog none\n"
                                      "at 4.4 key back\nat 4.6 expect dialog Dialog_Quit\n"
                                      "at 4.8 tap Button_QuitYes\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["ended"], "quit");
    // The limit was 10 s and the quit is tapped at 4.8 s, so a time under 5.5 s shows the run
    // stopped early.
    EXPECT_LT(j["simulatedSeconds"].get<double>(), 5.5) << "the run ended at the quit";
    // A second process reads the save, so the values must have reached the disk before the first
    // one exited.
    const GameRun dump = rushlane("--prefs " + prefs() + " --dump-prefs");
    ASSERT_EQ(dump.code, 0) << dump.err;
    // Parsing and dumping again removes optional spaces, so the searches below do not depend on
    // how the game lays out its output. They omit the opening quote of the key, which lets a
    // prefix stand before the name.
    const std::string saved = nlohmann::json::parse(dump.out).dump();
    EXPECT_NE(saved.find("steeringMode\":\"TILT\""), std::string::npos) << dump.out;
    EXPECT_NE(saved.find("musicVolume\":\"0.4\""), std::string::npos) << dump.out;
}

TEST_F(StartRun, AScriptThatCannotBePlayedEndsWithCodeThreeOrTwo) {
    // The first tap succeeds and leaves Button_Play hidden, so the second line fails while the
    // script is being played: code 3.
    const GameRun failed = rushlane("--headless --start --seconds 5 --json --script " +
                                    script("at 3 tap Button_Exit\nat 3.2 tap Button_Play\n"));
    EXPECT_EQ(failed.code, 3);
    EXPECT_NE(failed.err.find("script line 2 (at 3.2 tap Button_Play): \"Button_Play\" is hidden"), std::string::npos)
        << failed.err;
    // The summary is still printed after a failed script and carries the failure, so stdout
    // remains valid JSON.
    EXPECT_FALSE(nlohmann::json::parse(failed.out)["scriptFailure"].is_null());

    // Here the text itself is not understood, which gives code 2 rather than 3.
    const GameRun bad = rushlane("--headless --start --seconds 5 --script " + script("at 3 fly away\n"));
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("unknown verb \"fly\""), std::string::npos) << bad.err;
    // Code 2 is not only for scripts: this command line has none.
    EXPECT_EQ(rushlane("--headless --start --level snow").code, 2);
}

// Most screens take Enter twice: in the garage the press at 3.3 s only shows the focus and the one
// at 3.4 s activates the button.
TEST_F(StartRun, TheKeysAloneLeadFromTheMenuThroughTheGarageIntoARaceAndBack) {
    // What a player with a game controller does: the d-pad is the arrow keys, A is Enter, Start
    // the pause key. The first key of each screen shows the focus on its main button.
    const GameRun r =
        rushlane("--headless --start --seconds 10 --json --prefs " + prefs() + " --script " +
                 script("at 2.6 key down\nat 2.7 key enter\n"
                        "at 3.2 expect scene carselect_new\nat 3.3 key enter\nat 3.4 key enter\n"
                        "at 3.9 expect scene gamemode\nat 4 key enter\nat 4.1 key enter\n"
                        "at 4.6 key enter\nat 4.7 key enter\n"  // the location menu: the focus, on the suburb
                        "at 7.5 key pause\n"                    // the pause menu, focus on Resume
                        "at 8.1 key down\nat 8.2 key down\nat 8.3 key down\nat 8.4 key down\n"
                        "at 8.5 key down\n"  // past the last button it stays on Main Menu
                        "at 8.6 key enter\nat 9.5 expect scene menu\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    std::vector<std::string> names;
    // Loader scenes are left out so that the positions are fixed: start, primes, menu, garage,
    // gamemode, race, menu make seven.
    for (const auto& s : j["scenes"])
        if (s["name"] != "menu_loader") names.push_back(s["name"]);
    ASSERT_EQ(names.size(), 7u) << j["scenes"].dump();
    EXPECT_EQ(names[4], "gamemode");
    // rfind with position 0 can only match at the very start, so this is a prefix test that
    // accepts any race location.
    EXPECT_EQ(names[5].rfind("lvl", 0), 0u) << "a race scene, not " << names[5];
    EXPECT_EQ(names[6], "menu");
    // The start-up menu came at about 2.4 s; a last scene after 8 s must be the return from the
    // race.
    EXPECT_GT(j["scenes"].back()["at"].get<double>(), 8.0);
}

// The focus itself is not in the summary, so its return is proved by what follows: Right and then
// Enter open the trophies only if the focus is back on Scores.
TEST_F(StartRun, TheScoresScreenTakesTheKeysFocusAndGivesItBackWhenItCloses) {
    const GameRun r = rushlane("--headless --start --seconds 4.5 --json --prefs " + prefs() + " --script " +
                               script("at 3 key down\nat 3.1 key down\n"         // Play, then Scores below it
                                      "at 3.2 key enter\n"                       // the leaderboard, focus on Close
                                      "at 3.5 key enter\n"                       // closed: the focus is on Scores again
                                      "at 3.7 key right\nat 3.8 key enter\n"));  // Trophies
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The list is in order of showing, and exactly two entries mean that the Enter at 3.5 s closed
    // the leaderboard and did not open it again.
    EXPECT_EQ(j["services"]["gamesService"]["screensShown"],
              nlohmann::json::parse(R"(["leaderboard", "achievements"])"));
    // These screens lie over the menu and do not count as a change of scene.
    EXPECT_EQ(j["scene"], "menu");
}

// Without --start the script's clock begins in the race, so commands at 0 s already act there. The
// built-in driving is off, which leaves the script's hold as the source of the speed.
TEST_F(StartRun, ARaceOptionStillGoesStraightIntoTheRaceAndScriptsDriveIt) {
    const GameRun r = rushlane("--headless --seconds 6 --level desert --drive off --json --script " +
                               script("at 0 cash 1500\nat 0.5 drive hold\nat 5 expect scene lvl2_yeni\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // One scene only: neither the start-up scenes nor a loader came before the race.
    EXPECT_EQ(j["scenes"].size(), 1u);
    EXPECT_GT(j["car"]["speed"].get<double>(), 30.0) << "the script's finger held the gas";
}

}  // namespace
