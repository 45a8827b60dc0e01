/*
 * Tests the table of label texts, the choice of language and the texts composed from both. Label
 * files are loaded from a folder into a table, a language is taken from the save or else from the
 * device's locale, and a text is then looked up by key with English and finally the key itself as
 * fallbacks. The table, the language and the right-to-left flag are static state, so the fixture
 * resets them around every test. A start of the game is replayed in a fixed order: flush and
 * reread the save, reset, load the table, choose the language.
 */
#include "menus/LocalizeAtlas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "persistence/SaveGameManager.h"
#include "persistence/TempPrefs.h"
#include "platform/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "state/Globals.h"

namespace rl {
namespace {

const std::string kLabels = std::string(RUSHLANE_DATA_DIR) + "/labels";

/// Sets the device's language settings as a shell would, and puts them back afterwards.
class DeviceLocale {
public:
    // Clears all four variables before setting LANG, because an LC_ALL or LANGUAGE left from the
    // machine running the tests would win over it. A null lang leaves the device with no language
    // setting at all.
    explicit DeviceLocale(const char* lang) {
        for (const char* v : kVars) {
            const char* old = std::getenv(v);
            // The value is copied before unsetenv, as the pointer from getenv need not outlive the
            // change. An empty optional means the variable was not set, which differs from being
            // set to an empty text.
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(v);
        }
        if (lang) ::setenv("LANG", lang, 1);
    }
    // A variable that did not exist before is removed again, not left behind with an empty value.
    ~DeviceLocale() {
        for (const auto& [v, old] : saved_) {
            if (old)
                ::setenv(v, old->c_str(), 1);
            else
                ::unsetenv(v);
        }
    }

private:
    static constexpr const char* kVars[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
    // The names point at the literals in kVars and need no copy; the old values are owned here.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class LocalizeAtlasTest : public test::TempPrefs {
protected:
    void SetUp() override {
        TempPrefs::SetUp();
        LocalizeAtlas::reset();
        Globals::reset();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty table.
        ASSERT_GT(LocalizeAtlas::loadTable(kLabels), 0);
    }
    void TearDown() override {
        // Static state is cleared before the base class takes its temporary prefs down, in the
        // reverse order of SetUp.
        LocalizeAtlas::reset();
        Globals::reset();
        TempPrefs::TearDown();
    }

    /// A new start of the game: the save is read again and the language chosen anew.
    void start(const char* lang) {
        // Lives to the end of start(), so the changed environment covers the choice of language
        // and nothing after it.
        DeviceLocale device(lang);
        Prefs::flush();  // the last run ended with its save on disk
        relaunch();
        LocalizeAtlas::reset();
        LocalizeAtlas::loadTable(kLabels);
        LocalizeAtlas::chooseLanguage();
    }
};

// The shipped table ---------------------------------------------------------------------------

TEST_F(LocalizeAtlasTest, EveryKeyHasATextInEveryLanguage) {
    const std::vector<std::string> keys = LocalizeAtlas::keys();
    // The loop below would pass with an empty table; this lower bound makes sure there is
    // something to check.
    EXPECT_GE(keys.size(), 100u);
    for (const std::string& key : keys)
        for (std::string_view language : LocalizeAtlas::kLanguages)
            EXPECT_TRUE(LocalizeAtlas::hasText(key, language)) << key << " has no " << language << " text";
    EXPECT_EQ(warnings_, "") << "the shipped label files load without a complaint";
}

// A translation may move its placeholders about but not drop, add or repeat one, or a price or
// name would be missing from the sentence. Comparing multisets ignores the order and still counts
// repeats.
TEST_F(LocalizeAtlasTest, EveryTranslationKeepsThePlaceholdersOfTheEnglishText) {
    // Every "%<digit>" of a text, as a multiset.
    auto placeholders = [](const std::string& s) {
        std::multiset<std::string> out;
        // Written as i + 1 < size because size() - 1 would wrap round for an empty text. Just one
        // digit is taken, so "%12" counts as "%1".
        for (std::size_t i = 0; i + 1 < s.size(); ++i)
            if (s[i] == '%' && s[i + 1] >= '0' && s[i + 1] <= '9') out.insert(s.substr(i, 2));
        return out;
    };
    for (const std::string& key : LocalizeAtlas::keys()) {
        const auto english = placeholders(LocalizeAtlas::text(key, LocalizeAtlas::kEnglish));
        for (std::string_view language : LocalizeAtlas::kLanguages)
            EXPECT_EQ(placeholders(LocalizeAtlas::text(key, language)), english) << key << " in " << language;
    }
}

// These keys are named in code, so a slip in the label files would otherwise show up only when the
// text is needed.
TEST_F(LocalizeAtlasTest, TheKeysCodeComposesAreInTheTable) {
    for (std::string_view key :
         {LocalizeAtlas::KEY_BUY_CAR, LocalizeAtlas::KEY_BUY_UPGRADE, LocalizeAtlas::KEY_UPG_SPEED,
          LocalizeAtlas::KEY_UPG_BRAKING, LocalizeAtlas::KEY_UPG_HANDLING, LocalizeAtlas::KEY_BUY_COLOR,
          LocalizeAtlas::KEY_BUY_WHEEL, LocalizeAtlas::KEY_BUY_LOCATION, LocalizeAtlas::KEY_BEST_LOCAL,
          LocalizeAtlas::KEY_NEED_CASH, LocalizeAtlas::KEY_REWARD, LocalizeAtlas::KEY_VUNGLE_NO_REWARD,
          LocalizeAtlas::KEY_GO, LocalizeAtlas::KEY_TILT, LocalizeAtlas::KEY_TOUCH, LocalizeAtlas::KEY_ANALOG,
          LocalizeAtlas::KEY_WATCH, LocalizeAtlas::KEY_WAITING, LocalizeAtlas::KEY_MAIL_SUBJECT})
        EXPECT_TRUE(LocalizeAtlas::hasText(key, LocalizeAtlas::kEnglish)) << key;
}

// Choosing the language -----------------------------------------------------------------------

struct FirstStartCase {
    // The value for LANG; null means that no language variable is set.
    const char* lang;
    // The language name expected both in use and in the save.
    const char* stored;
    bool arabic;
};

class LocalizeAtlasFirstStart : public LocalizeAtlasTest, public ::testing::WithParamInterface<FirstStartCase> {};

TEST_P(LocalizeAtlasFirstStart, StoresTheDevicesLanguage) {
    // Nothing has been saved yet in this test, so the device alone decides.
    start(GetParam().lang);
    EXPECT_EQ(LocalizeAtlas::currentLanguage(), GetParam().stored);
    EXPECT_EQ(SaveGameManager::getLanguage(), GetParam().stored);
    EXPECT_EQ(Globals::isArabic, GetParam().arabic);
}

// Only the language part counts: de_AT gives German. Japanese is not among the game's languages
// and gives English, as do "C" and no setting at all.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocalizeAtlasFirstStart,
    ::testing::Values(FirstStartCase{"pt_BR.UTF-8", "Brazilian_Portuguese", false},
                      FirstStartCase{"ja_JP.UTF-8", "English", false}, FirstStartCase{"ar_EG.UTF-8", "Arabic", true},
                      FirstStartCase{"de_AT.UTF-8", "German", false}, FirstStartCase{"tr_TR.UTF-8", "Turkish", false},
                      FirstStartCase{"sv_SE.UTF-8", "Swedish", false}, FirstStartCase{"C", "English", false},
                      FirstStartCase{nullptr, "English", false}));

TEST_F(LocalizeAtlasTest, TheStoredLanguageWinsFromTheSecondStartOn) {
    // The first start stores Brazilian Portuguese; the second finds it in the save and does not
    // ask the German device.
    start("pt_BR.UTF-8");
    start("de_DE.UTF-8");
    EXPECT_EQ(LocalizeAtlas::currentLanguage(), "Brazilian_Portuguese");
    EXPECT_EQ(SaveGameManager::getLanguage(), "Brazilian_Portuguese");
}

TEST_F(LocalizeAtlasTest, StoredTurkishStaysOnAGermanDevice) {
    SaveGameManager::saveLanguage("Turkish");
    start("de_DE.UTF-8");
    EXPECT_EQ(LocalizeAtlas::currentLanguage(), "Turkish");
}

TEST_F(LocalizeAtlasTest, AStoredArabicSetsRightToLeft) {
    SaveGameManager::saveLanguage("Arabic");
    // The device is English, so the right-to-left flag can come only from the stored language.
    start("en_US.UTF-8");
    EXPECT_TRUE(Globals::isArabic);
}

TEST_F(LocalizeAtlasTest, AStoredNameTheGameDoesNotKnowIsReplacedByTheDevicesLanguage) {
    // An unknown name, a wrong case and a trailing blank: stored names have to match exactly. The
    // device's choice is also written back, so the bad name is gone from the save.
    for (const char* bad : {"Klingon", "german", "English "}) {
        SaveGameManager::saveLanguage(bad);
        start("fr_FR.UTF-8");
        EXPECT_EQ(LocalizeAtlas::currentLanguage(), "French") << bad;
        EXPECT_EQ(SaveGameManager::getLanguage(), "French") << bad;
    }
    EXPECT_NE(warnings_.find("Klingon"), std::string::npos);
}

TEST_F(LocalizeAtlasTest, TheFirstLanguageOfTheDeviceThatTheGameSpeaksIsTaken) {
    // The list is in order of preference: Japanese is passed over, and Italian wins because it
    // stands before German.
    EXPECT_EQ(LocalizeAtlas::languageForLocales({"ja_JP", "it_IT", "de"}), "Italian");
    EXPECT_EQ(LocalizeAtlas::languageForLocales({"zh_CN", "ko"}), "English");
    EXPECT_EQ(LocalizeAtlas::languageForLocales({}), "English");
    // Case does not matter and either "_" or "-" may separate the region. Any Portuguese gets the
    // Brazilian texts.
    EXPECT_EQ(LocalizeAtlas::languageForLocale("NL_be"), "Dutch");
    EXPECT_EQ(LocalizeAtlas::languageForLocale("pt-PT"), "Brazilian_Portuguese");
    // For a single locale no match gives an empty name; the English fallback belongs to the list
    // version above.
    EXPECT_EQ(LocalizeAtlas::languageForLocale(""), "");
}

TEST_F(LocalizeAtlasTest, SetLanguageRefusesUnknownNamesAndCountsChanges) {
    ASSERT_TRUE(LocalizeAtlas::setLanguage("German"));
    // A refused name must leave both the language and the revision as they were. A real change has
    // to raise the revision, by how much is left open.
    const auto revision = LocalizeAtlas::languageRevision();
    EXPECT_FALSE(LocalizeAtlas::setLanguage("Japanese"));
    EXPECT_EQ(LocalizeAtlas::currentLanguage(), "German");
    EXPECT_EQ(LocalizeAtlas::languageRevision(), revision);
    ASSERT_TRUE(LocalizeAtlas::setLanguage("Russian"));
    EXPECT_GT(LocalizeAtlas::languageRevision(), revision);
    EXPECT_EQ(LocalizeAtlas::getGoLabel(), "ВПЕРЁД!");
}

// Composed texts ------------------------------------------------------------------------------

TEST_F(LocalizeAtlasTest, ComposedTextsFillTheirPlaceholders) {
    LocalizeAtlas::setLanguage("English");
    EXPECT_EQ(LocalizeAtlas::getAreYouSureUpgradeCarLabel("HANDLING", 4000), "Upgrade HANDLING for 4000?");
    EXPECT_EQ(LocalizeAtlas::getAreYouSureBuyCarLabel(125000), "Buy this car for 125000?");
    // The number is put in as it is; a negative amount is neither clamped nor refused.
    EXPECT_EQ(LocalizeAtlas::getNeedMoreCashLabel(-5), "You need -5 more cash.");
    LocalizeAtlas::setLanguage("German");
    // The part is passed by its fixed English name and appears translated: BRAKING becomes
    // BREMSEN.
    EXPECT_EQ(LocalizeAtlas::getAreYouSureUpgradeCarLabel("BRAKING", 1500), "BREMSEN für 1500 verbessern?");
    EXPECT_EQ(LocalizeAtlas::getRewardLabel(500), "Du bekommst 500 Cash!");
    // Gives the key of the part's label, not its text. An unknown part gives an empty string,
    // which is why the NITRO sentence below begins with a blank.
    EXPECT_EQ(LocalizeAtlas::getUpgradeLabel("SPEED"), "label_upg_speed");
    EXPECT_EQ(LocalizeAtlas::getUpgradeLabel("NITRO"), "");
    EXPECT_EQ(LocalizeAtlas::getAreYouSureUpgradeCarLabel("NITRO", 10), " für 10 verbessern?");
    // The inserted text is not searched again: each "%1" becomes "%1x" once, where a rescan would
    // find a new "%1" every time.
    EXPECT_EQ(LocalizeAtlas::fill("%1 and %1", "%1", "%1x"), "%1x and %1x");
    EXPECT_EQ(LocalizeAtlas::fill("no placeholder", "%1", "7"), "no placeholder");
}

TEST_F(LocalizeAtlasTest, TheMailSubjectIsTheFixedEnglishTextExceptInTurkish) {
    for (std::string_view language : LocalizeAtlas::kLanguages) {
        LocalizeAtlas::setLanguage(language);
        if (language == LocalizeAtlas::kTurkish)
            EXPECT_EQ(LocalizeAtlas::getMailSubjectLabel(), "Kullanıcıdan Öneri/Hata Bildirimi:");
        else
            EXPECT_EQ(LocalizeAtlas::getMailSubjectLabel(), "Suggestion/Bug Report from user:") << language;
    }
}

TEST_F(LocalizeAtlasTest, LabelsHoldingAKeyFollowTheLanguage) {
    LocalizeAtlas::setLanguage("English");
    Engine e;
    GameObject& root = e.createObject("UI Root");
    root.addComponent<UiCanvas>();
    auto& go = e.createObject("Label_Go", &root).addComponent<UiLabel>();
    go.setKey("label_go");
    auto& odd = e.createObject("Label_Odd", &root).addComponent<UiLabel>();
    // The second argument is the text to show when the table lacks the key; it takes the place of
    // the key and stays the same in each language.
    odd.setKey("label_not_in_the_table", "Designer text");
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(go.text(), "GO!");
    EXPECT_EQ(odd.text(), "Designer text");
    LocalizeAtlas::setLanguage("Arabic");
    // A label takes up the new language during a frame, so one has to run before its text is read.
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(go.text(), "انطلق!");
    EXPECT_EQ(odd.text(), "Designer text");
}

// Fallbacks and bad files ---------------------------------------------------------------------

TEST_F(LocalizeAtlasTest, AMissingTextFallsBackToEnglishThenToTheKeyLoggedOnce) {
    test::writeBytes(dir_ + "/a.json",
                     R"({"only_english": {"English": "Hello"}, "both": {"English": "Yes", "German": "Ja"}})");
    test::writeBytes(dir_ + "/b.json", R"({"both": {"English": "Twice"}, "odd": {"Klingon": "x", "German": 3}})");
    // A file that does not parse is reported by name, and the texts of the other files can still
    // be used.
    test::writeBytes(dir_ + "/c.json", "{ not json");
    test::writeBytes(dir_ + "/notes.txt", "not a label file");
    warnings_.clear();
    EXPECT_EQ(LocalizeAtlas::loadTable(dir_), 3);
    EXPECT_NE(warnings_.find("c.json"), std::string::npos);
    EXPECT_NE(warnings_.find("Klingon"), std::string::npos);
    EXPECT_NE(warnings_.find("already given"), std::string::npos);
    LocalizeAtlas::setLanguage("German");
    // The second file gives "both" in English only. Had its entry replaced the first, German would
    // be missing here and "Twice" would show.
    EXPECT_EQ(LocalizeAtlas::text("both"), "Ja") << "the first file's texts stay";
    warnings_.clear();
    EXPECT_EQ(LocalizeAtlas::text("only_english"), "Hello");
    EXPECT_EQ(LocalizeAtlas::text("only_english"), "Hello");
    EXPECT_EQ(LocalizeAtlas::text("no_such_key"), "no_such_key");
    EXPECT_EQ(LocalizeAtlas::text("no_such_key"), "no_such_key");
    // Compared as a whole: every text was asked for twice, but its warning may appear just once.
    // The warnings from loading were cleared above.
    EXPECT_EQ(warnings_,
              "Labels: no German text for \"only_english\"; showing the English one\n"
              "Labels: no text for \"no_such_key\"; showing the key\n");
    // An unknown language and a number in place of a text leave this key with nothing usable, so
    // the key is shown. It is asked for after the comparison, where another warning can do no
    // harm.
    EXPECT_EQ(LocalizeAtlas::text("odd"), "odd");
}

TEST_F(LocalizeAtlasTest, AMissingFolderGivesAnEmptyTableAndKeysAsTexts) {
    warnings_.clear();
    // SetUp had filled the table with the shipped labels. A failed load must not keep them, so the
    // Go label below comes out as its key.
    EXPECT_EQ(LocalizeAtlas::loadTable(dir_ + "/missing"), 0);
    EXPECT_NE(warnings_.find("cannot list"), std::string::npos);
    EXPECT_EQ(LocalizeAtlas::getGoLabel(), "label_go");
}

}  // namespace
}  // namespace rl
