/*
 * Starts the built game as a child process under a chosen LANG and checks two things: the language
 * its summary reports and the one its save holds afterwards. A check makes two runs on one save
 * folder, first a short headless run and then a dump of the preferences. The folder outlives a
 * check but not its test, so a second check in the same test meets the save the first one left.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "UnderNode.h"

namespace {

/// Runs the game binary under a device language (stderr silenced); returns stdout, "" on failure.
std::string runUnder(const std::string& lang, const std::string& args) {
    // These three variables take precedence over LANG, so a value inherited from the machine would
    // hide the language under test.
    const std::string cmd =
        "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=" + lang + " " + RUSHLANE_BINARY + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

class LanguageRun : public ::testing::Test {
protected:
    void SetUp() override {
        RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
        std::string tmpl = (std::filesystem::temp_directory_path() / "rushlane-lang-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    /// The language a headless run reports, and the one its save holds afterwards.
    std::pair<std::string, std::string> run(const std::string& lang) {
        const std::string prefs = dir_ + "/prefs";
        const std::string out = runUnder(lang, "--headless --seconds 0.1 --json --prefs " + prefs);
        const std::string dump = runUnder(lang, "--dump-prefs --prefs " + prefs);
        // An empty pair equals none of the expected pairs, so a failed run shows up as a mismatch.
        if (out.empty() || dump.empty()) return {};
        return {nlohmann::json::parse(out).value("language", ""),
                nlohmann::json::parse(dump).value("_mervane_persistent_language", "")};
    }
    std::string dir_;
};

TEST_F(LanguageRun, AFreshSaveStoresTheDevicesLanguageAndKeepsItAfterwards) {
    EXPECT_EQ(run("pt_BR.UTF-8"),
              std::make_pair(std::string("Brazilian_Portuguese"), std::string("Brazilian_Portuguese")));
    // Same folder as the call above: the stored language wins over the Japanese device.
    EXPECT_EQ(run("ja_JP.UTF-8"),
              std::make_pair(std::string("Brazilian_Portuguese"), std::string("Brazilian_Portuguese")));
}

TEST_F(LanguageRun, ADeviceLanguageTheGameLacksStoresEnglish) {
    EXPECT_EQ(run("ja_JP.UTF-8"), std::make_pair(std::string("English"), std::string("English")));
}

}  // namespace
