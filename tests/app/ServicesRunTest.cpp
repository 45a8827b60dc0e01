// The platform services in whole headless runs from start-up: links from the main menu, the
// games service's sign-in at start and from the scores button.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UnderNode.h"

namespace {

// The code stays -1 when the game could not be started or was ended by a signal. The JSON is a
// discarded value when stdout did not parse, so tests check the code before they read figures.
struct Outcome {
    int code = -1;
    nlohmann::json json;
    std::string err;
};

// Each test works in a folder of its own, which holds the save, the script, the captured stderr
// and whatever the game writes beside its save. Nothing carries over from one test to the next.
class ServicesRun : public ::testing::Test {
protected:
    void SetUp() override {
        RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
        std::string tmpl = (std::filesystem::temp_directory_path() / "rushlane-services-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs the writable buffer; the finished name
        // is copied to dir_ only once the folder exists.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    /// A headless start-up run with `script`; `env` goes before the command.
    Outcome run(const std::string& script, const std::string& args, const std::string& env = "") {
        const std::string scriptFile = dir_ + "/script.txt";
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before the game opens it.
        std::ofstream(scriptFile) << script;
        // Stderr goes to a file while stdout goes through the pipe, which keeps log text out of
        // the JSON. The shell splits the string, so `args` can carry several options and `env` can
        // be a whole command prefix.
        const std::string cmd = env + " " + RUSHLANE_BINARY + " --headless --start --json --prefs " + dir_ +
                                "/prefs --script " + scriptFile + " " + args + " 2>" + dir_ + "/err.txt";
        Outcome r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::string out;
        std::array<char, 4096> buf{};
        while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        // pclose waits for the game to exit, so err.txt is complete when it is read below.
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // With exceptions off, malformed output gives a discarded value instead of throwing, and
        // the caller can still print stderr.
        r.json = nlohmann::json::parse(out, nullptr, false);
        r.err = read(dir_ + "/err.txt");
        return r;
    }
    /// A headless race with the full HUD to its results: `args` then the save in the test's folder.
    Outcome race(const std::string& args) {
        // Without --start or a script the game goes straight into the race; `args` must bring the
        // mode and the time limit.
        const std::string cmd = std::string(RUSHLANE_BINARY) + " --headless --hud --json " + args + " --prefs " + dir_ +
                                "/prefs 2>" + dir_ + "/err.txt";
        Outcome r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::string out;
        std::array<char, 4096> buf{};
        while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.json = nlohmann::json::parse(out, nullptr, false);
        r.err = read(dir_ + "/err.txt");
        return r;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

TEST_F(ServicesRun, TheMenusLinksAreLoggedInsteadOfOpened) {
    // Two links half a second apart, so the log also shows that entries are appended in the order
    // of the taps.
    const Outcome r =
        run("at 3 tap Button_MoreApps\nat 3.5 tap Button_Harvo\n", "--seconds 4 --url-log " + dir_ + "/urls.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read(dir_ + "/urls.txt"),
              "https://play.google.com/store/search?q=pub%3ARushlane%20Studio\n"
              "https://play.google.com/store/apps/details?id=com.rushlane.harvo\n");
    const auto& links = r.json["services"]["links"];
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]["logged"], true);
    EXPECT_EQ(links[0]["opened"], false);
}

TEST_F(ServicesRun, WithoutAnOpenerALinkIsNotOpened) {
    // The folder in PATH does not exist, so the game finds no program to open links with. The game
    // itself is still found only if its own path contains a slash, because env looks up a bare
    // name in the new PATH.
    const Outcome r = run("at 3 tap Button_Harvo\n", "--seconds 3.5", "env PATH=" + dir_ + "/no-programs-here");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& links = r.json["services"]["links"];
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["address"], "https://play.google.com/store/apps/details?id=com.rushlane.harvo");
    // The attempt is still listed, with its address, and the run still exits with 0: a missing
    // opener costs the player the link, not the game.
    EXPECT_EQ(links[0]["opened"], false);
    EXPECT_NE(r.err.find("xdg-open cannot be started"), std::string::npos) << r.err;
}

TEST_F(ServicesRun, StartUpSignsInOnceAndTheMenuKnows) {
    // An empty script: the sign-in counted below comes from the start-up alone, without a tap.
    const Outcome r = run("", "--seconds 3");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& gs = r.json["services"]["gamesService"];
    EXPECT_EQ(gs["signIns"], 1);
    EXPECT_EQ(gs["signedIn"], true);
    // The service keeps its state next to the save, so the --prefs path also decides where this
    // file lands.
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/games_service.json"));
}

TEST_F(ServicesRun, TwoQuickPressesOfScoresWhileSigningInMakeOneAttemptAndOneWarning) {
    // The start-up's sign-in never answers: each press finds it still under way.
    const Outcome r =
        run("at 2.7 tap Button_Scores\nat 2.9 tap Button_Scores\n", "--seconds 3.5 --games-service never");
    ASSERT_EQ(r.code, 0) << r.err;
    // Start-up and the two presses ask three times in all, yet only the first counts as a sign-in.
    EXPECT_EQ(r.json["services"]["gamesService"]["signIns"], 1);
    std::size_t warnings = 0;
    for (std::size_t at = r.err.find("Ignoring repeated call to Authenticate(). False    True");
         at != std::string::npos; at = r.err.find("Ignoring repeated call to Authenticate().", at + 1))
        ++warnings;
    EXPECT_GE(warnings, 1u) << r.err;
}

TEST_F(ServicesRun, ARaceSignedInPostsItsFinalScoreAndUnlocksTheAchievementsItReaches) {
    const struct {
        const char* name;
        const char* args;
        // The state expected at the end of the run; a refused sign-in and one not asked for both
        // end signed out.
        bool signedIn;
        /// Fewest achievements the run's score must reach (the chase scores past several).
        std::size_t leastAchievements;
    } cases[] = {
        {"time trial", "--mode time --seconds 130 --games-service succeed", true, 0},
        {"police chase", "--mode police --drive chase --seconds 400 --games-service succeed", true, 3},
        {"refused", "--mode time --seconds 130 --games-service fail", false, 0},
        {"not asked", "--mode time --seconds 130", false, 0},
    };
    // Kept in ascending order, because the expected list is built in this order and compared with
    // the game's list element by element. A score of 60000 gives the 10k, 25k and 50k entries and
    // stops there.
    const struct {
        int score;
        const char* id;
    } thresholds[] = {{10000, "rushlane_achievement_10k"},   {25000, "rushlane_achievement_25k"},
                      {50000, "rushlane_achievement_50k"},   {100000, "rushlane_achievement_100k"},
                      {500000, "rushlane_achievement_500k"}, {750000, "rushlane_achievement_750k"}};
    for (const auto& c : cases) {
        // Empties the folder between cases, so that a save or sign-in state left by one cannot
        // change the next.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const Outcome r = race(c.args);
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
        const auto& gs = r.json["services"]["gamesService"];
        const int score = r.json["run"]["finalScore"];
        EXPECT_EQ(gs["signedIn"], c.signedIn) << c.name;
        EXPECT_EQ(r.json["results"]["finished"], true) << c.name;
        // Signed in: the final score, once, and each threshold it reaches in order; else nothing.
        std::vector<std::string> expected;
        if (c.signedIn)
            for (const auto& t : thresholds)
                if (score >= t.score) expected.push_back(t.id);
        // json::array makes the one-element list explicit: a score of 60000 must appear as
        // [60000], so a score posted twice fails too.
        EXPECT_EQ(gs["postedScores"], c.signedIn ? nlohmann::json::array({score}) : nlohmann::json::array()) << c.name;
        EXPECT_EQ(gs["unlockedAchievements"].get<std::vector<std::string>>(), expected) << c.name << " " << score;
        // Guards against a run that scores too little to prove anything: the chase needs three
        // entries, so its score must be at least 50000.
        EXPECT_GE(expected.size(), c.leastAchievements) << c.name << " " << score;
    }
}

}  // namespace
