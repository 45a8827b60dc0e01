/*
 * Checks how outgoing links are escaped, filtered, rewritten and opened, and where screenshots go.
 * Store addresses become web ones, and an address that passes the filter is written to the url log
 * if one is set, or else handed to an opener program. Attempts are kept in links() with their
 * logged and opened flags, and an opener that fails after its start shows there only once
 * collected. Settings, log and links are shared static state, so the fixture resets them around
 * each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "UnderNode.h"
#include "menus/LocalizeAtlas.h"
#include "persistence/TempPrefs.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "services/GeneralUtils.h"
#include "services/TakeScreenshot.h"

namespace rl {
namespace {

class Links : public test::TempPrefs {
protected:
    void SetUp() override {
        TempPrefs::SetUp();
        // Clears what an earlier test left; tests index links() from 0 and rely on it starting
        // empty.
        GeneralUtils::reset();
        LocalizeAtlas::loadTable(std::string(RUSHLANE_DATA_DIR) + "/labels");
        LocalizeAtlas::setLanguage("English");
        urlLog_ = dir_ + "/urls.txt";
    }
    void TearDown() override {
        GeneralUtils::reset();
        LocalizeAtlas::reset();
        TempPrefs::TearDown();
    }
    std::string urlLog_;
};

// Encoding goes byte by byte over UTF-8, so é gives two codes. A space becomes %20, not a plus,
// and a percent sign is encoded too, so text must be escaped once only: 50% gives 50%25, and a
// second pass 50%2525.
TEST_F(Links, EscapingEncodesEverythingButPlainCharacters) {
    const std::pair<const char*, const char*> cases[] = {{"a b", "a%20b"},
                                                         {"1+1", "1%2B1"},
                                                         {"a&b=c?", "a%26b%3Dc%3F"},
                                                         {"é", "%C3%A9"},
                                                         {"", ""},
                                                         {"x-y_z.~", "x-y_z.~"},
                                                         {"50%", "50%25"},
                                                         {"line\nnext", "line%0Anext"},
                                                         {"pub:Rushlane Studio", "pub%3ARushlane%20Studio"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(GeneralUtils::myEscapeURL(in), out) << in;
}

TEST_F(Links, OnlyHttpsAndMailtoAddressesOfPlainCharactersOpen) {
    // The scheme must match in lower case, something must follow it, and a percent sign needs two
    // hex digits after it, so %2 at the end and %zz fail while %20 passes. market: fails here,
    // which is why webAddress() has to rewrite store links before they are opened.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/a?b=c%20d", true},
        {"mailto:support@rushlane.game?subject=Hi&body=", true},
        {"http://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https://exa mple.org", false},
        {"https://example.org/\"quoted\"", false},
        {"https://example.org/%2", false},
        {"https://example.org/%zz", false},
        {"market://details?id=x", false},
        {"HTTPS://example.org", false},
    };
    for (const auto& [address, ok] : cases) EXPECT_EQ(GeneralUtils::openable(address), ok) << address;
}

TEST_F(Links, StoreAddressesOpenAsTheStoresWebPages) {
    // Only the front changes; the query is carried over as it stands, its %3A not encoded again.
    EXPECT_EQ(GeneralUtils::webAddress("market://details?id=com.rushlane.zimo"),
              "https://play.google.com/store/apps/details?id=com.rushlane.zimo");
    EXPECT_EQ(GeneralUtils::webAddress("market://search?q=pub%3AX"), "https://play.google.com/store/search?q=pub%3AX");
    EXPECT_EQ(GeneralUtils::webAddress("market://launch?id=x"), "market://launch?id=x") << "left as it is, so refused";
}

TEST_F(Links, EveryLinkIsWrittenToTheUrlLogInsteadOfOpened) {
    GeneralUtils::setUrlLog(urlLog_);
    // No program is meant to have this name, so a link that went past the log could not bring up a
    // browser.
    GeneralUtils::settings().opener = "rushlane-must-not-run";
    const std::pair<std::function<void()>, std::string> cases[] = {
        {GeneralUtils::goToAppPage, "https://play.google.com/store/apps/details?id=com.rushlane.game"},
        {GeneralUtils::OpenQuellinPage, "https://play.google.com/store/apps/details?id=com.rushlane.quellin"},
        {GeneralUtils::goToZimoPage, "https://play.google.com/store/apps/details?id=com.rushlane.zimo"},
        {GeneralUtils::goToHarvoPage, "https://play.google.com/store/apps/details?id=com.rushlane.harvo"},
        {GeneralUtils::openMoreAppsPage, "https://play.google.com/store/search?q=pub%3ARushlane%20Studio"},
        {GeneralUtils::OpenFacebookPage, "https://www.facebook.com/rushlanegame"},
        {GeneralUtils::OpenTwitterPage, "https://twitter.com/rushlanegame"},
        {GeneralUtils::openGamesServicePage,
         "https://play.google.com/store/apps/details?id=com.google.android.play.games"},
    };
    std::string expected;
    for (const auto& [open, address] : cases) {
        open();
        expected += address + "\n";
    }
    EXPECT_EQ(test::readBytes(urlLog_), expected);
    ASSERT_EQ(GeneralUtils::links().size(), std::size(cases));
    for (const auto& l : GeneralUtils::links()) {
        EXPECT_TRUE(l.logged);
        EXPECT_FALSE(l.opened);
    }
    EXPECT_EQ(GeneralUtils::summary()[0]["opened"], false);
}

TEST_F(Links, TheSupportMailNamesTheDeviceAndKeepsAnEmptyBody) {
    GeneralUtils::setUrlLog(urlLog_);
    GeneralUtils::SendEmail("");
    GeneralUtils::SendEmail("Hi & bye+1");
    const std::string subject = GeneralUtils::myEscapeURL("Suggestion/Bug Report from user: " + device::model() + " " +
                                                          device::operatingSystem() + " (Build: 2.1)");
    EXPECT_EQ(test::readBytes(urlLog_), "mailto:support@rushlane.game?subject=" + subject + "&body=\n" +
                                            "mailto:support@rushlane.game?subject=" + subject +
                                            "&body=Hi%20%26%20bye%2B1\n");
}

TEST_F(Links, TheTurkishMailSubjectIsEncodedToo) {
    GeneralUtils::setUrlLog(urlLog_);
    LocalizeAtlas::setLanguage("Turkish");
    GeneralUtils::SendEmail("x");
    // The dotless i and the Ö take two UTF-8 bytes each, so %C4%B1 is one letter.
    EXPECT_NE(test::readBytes(urlLog_).find("subject=Kullan%C4%B1c%C4%B1dan%20%C3%96neri%2FHata"), std::string::npos);
}

TEST_F(Links, AMissingOpenerIsReportedAsNotOpened) {
    RL_SKIP_UNDER_NODE(rltest::kStartsAProgram);
    GeneralUtils::settings().opener = "rushlane-no-such-opener";
    // A program that cannot be started is known at once, so openURL() itself returns false, yet
    // the link is still recorded.
    EXPECT_FALSE(GeneralUtils::openURL("https://example.org"));
    ASSERT_EQ(GeneralUtils::links().size(), 1u);
    EXPECT_FALSE(GeneralUtils::links()[0].opened);
    EXPECT_NE(warnings_.find("rushlane-no-such-opener cannot be started"), std::string::npos);
}

TEST_F(Links, AnOpenerThatFailsTurnsTheLinkToNotOpenedWhenCollected) {
    RL_SKIP_UNDER_NODE(rltest::kStartsAProgram);
    // The Unix commands false and true exit with 1 and 0. openURL() returns true for both, as it
    // can tell only that the program started; collectOpeners() learns the exit code later and
    // turns opened to false.
    GeneralUtils::settings().opener = "false";
    EXPECT_TRUE(GeneralUtils::openURL("https://example.org/a"));
    GeneralUtils::settings().opener = "true";
    EXPECT_TRUE(GeneralUtils::openURL("https://example.org/b"));
    // Gives the program about 10 s (2000 waits of 5 ms) to end, and collects at each pass because
    // nothing else in the loop would update the flag.
    for (int i = 0; i < 2000 && GeneralUtils::links()[0].opened; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        GeneralUtils::collectOpeners();
    }
    EXPECT_FALSE(GeneralUtils::links()[0].opened);
    EXPECT_TRUE(GeneralUtils::links()[1].opened);
    EXPECT_NE(warnings_.find("false could not open https://example.org/a (exit code 1)"), std::string::npos)
        << warnings_;
}

TEST_F(Links, ARefusedAddressIsNeitherOpenedNorLogged) {
    GeneralUtils::setUrlLog(urlLog_);
    GeneralUtils::settings().facebookPage = "file:///etc/passwd";
    GeneralUtils::OpenFacebookPage();
    EXPECT_EQ(test::readBytes(urlLog_), "");
    EXPECT_FALSE(GeneralUtils::links()[0].logged);
    EXPECT_NE(warnings_.find("refused"), std::string::npos);
}

// Screenshots ---------------------------------------------------------------------------------

TEST_F(Links, F9SkipsScreenshotNamesAlreadyTaken) {
    const std::string folder = dir_ + "/Pictures/Rushlane";
    std::filesystem::create_directories(folder);
    test::writeBytes(folder + "/screenshot1.png", "x");
    test::writeBytes(folder + "/screenshot2.png", "x");
    Engine e;
    auto& shot = e.createObject("Shots").addComponent<TakeScreenshot>();
    shot.folder = folder;
    // Holds the key for one frame and releases it for another, so the next call counts as a new
    // press; the request is then taken, which empties it.
    auto press = [&] {
        e.input().setKey(Key::Screenshot, true);
        e.frame(1.0f / 60.0f);
        e.input().setKey(Key::Screenshot, false);
        e.frame(1.0f / 60.0f);
        return e.takeScreenCaptureRequest();
    };
    EXPECT_EQ(press(), folder + "/screenshot3.png");
    // No file was written for number 3, so the component must remember the names it has given out
    // besides looking at the folder.
    EXPECT_EQ(press(), folder + "/screenshot4.png");
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(e.takeScreenCaptureRequest(), "") << "only a press asks for a capture";
}

TEST_F(Links, ThePicturesFolderFollowsTheUsersFolderSettings) {
    const char* vars[] = {"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"};
    // nullopt keeps an unset variable apart from an empty one, so that each can be put back
    // exactly.
    std::vector<std::optional<std::string>> saved;
    for (const char* v : vars) {
        const char* old = std::getenv(v);
        saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
        ::unsetenv(v);
    }
    ::setenv("HOME", dir_.c_str(), 1);
    EXPECT_EQ(device::picturesFolder(), dir_ + "/Pictures");
    std::filesystem::create_directories(dir_ + "/.config");
    // XDG_CONFIG_HOME is unset, so the file is looked for in .config under HOME. Its entry beats
    // the default Pictures folder, and the variable set further down beats the file.
    test::writeBytes(dir_ + "/.config/user-dirs.dirs", "# made by xdg-user-dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(device::picturesFolder(), dir_ + "/Bilder");
    ::setenv("XDG_PICTURES_DIR", "/srv/pics", 1);
    EXPECT_EQ(device::picturesFolder(), "/srv/pics");
    // The environment belongs to the whole process, so later tests would see these changes. The
    // checks above are EXPECTs, which let the test go on to here even when one fails.
    for (std::size_t i = 0; i < std::size(vars); ++i) {
        if (saved[i])
            ::setenv(vars[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(vars[i]);
    }
}

}  // namespace
}  // namespace rl
