/*
 * Checks the HUD's texts against the label files themselves, which the test reads on its own path
 * so that the label table is not compared with itself. The fixture clears the table around each
 * test and gathers every log message in one string. One test then asks for each key in two
 * languages and expects silence, the other takes the data folder away and expects keys and
 * warnings.
 */
#include "hud/HudLabels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "hud/HudNames.h"
#include "hud/ModeHudNames.h"
#include "menus/LocalizeAtlas.h"
#include "platform/Log.h"

namespace rl {
namespace {

/// Every label key the race HUD shows.
constexpr const char* kHudKeys[] = {
    hudnames::kLabelWheel,        hudnames::kLabelGo,         hudnames::kLabelTilt,         hudnames::kLabelTouch,
    hudnames::kLabelAcceleration, hudnames::kLabelAuto,       hudnames::kLabelBrake,        hudnames::kLabelCombo,
    hudnames::kLabelDistance,     hudnames::kLabelFinalScore, hudnames::kLabelGameOver,     hudnames::kLabelGarage,
    hudnames::kLabelGas,          hudnames::kLabelMainMenu,   hudnames::kLabelManual,       hudnames::kLabelMiles,
    hudnames::kLabelMusic,        hudnames::kLabelOk,         hudnames::kLabelOppositeLane, hudnames::kLabelOptions,
    hudnames::kLabelPaused,       hudnames::kLabelRestart,    hudnames::kLabelResume,       hudnames::kLabelScore,
    hudnames::kLabelSound,        hudnames::kLabelSpeedUnit,  hudnames::kLabelSteering,     hudnames::kLabelTimeLeft,
    hudnames::kLabelTopSpeed,     modenames::kLabelWaiting,   modenames::kLabelWatch,       modenames::kLabelReward,
    modenames::kLabelNoReward};

/// The label files' texts of `key` by language, read straight from the files.
nlohmann::json textsInFiles(const std::string& key) {
    // Read once, on the first call, and kept for later keys. When two files share a key, the file
    // visited last wins, and directory order is not fixed.
    static const nlohmann::json all = [] {
        nlohmann::json merged = nlohmann::json::object();
        for (const auto& f : std::filesystem::directory_iterator(std::string(RUSHLANE_DATA_DIR) + "/labels")) {
            std::ifstream in(f.path());
            // With exceptions off, a malformed file gives a discarded value, which is not an
            // object and is skipped.
            const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
            if (j.is_object()) merged.update(j);
        }
        return merged;
    }();
    // An unknown key gives null, which the caller's is_object check catches.
    return all.value(key, nlohmann::json());
}

class HudLabels : public ::testing::Test {
protected:
    void SetUp() override {
        LocalizeAtlas::reset();
        // The level is ignored, so a message of any level lands in `warnings_`. The sink holds
        // `this` and must be replaced before the fixture goes away.
        quietLog_ = log::setSink([this](log::Level, std::string_view m) { (warnings_ += m) += '\n'; });
    }
    void TearDown() override {
        log::setSink(std::move(quietLog_));
        LocalizeAtlas::reset();
    }
    std::string warnings_;
    log::Sink quietLog_;
};

TEST_F(HudLabels, EveryHudTextIsTheLabelFilesTextInTheCurrentLanguageEvenBeforeAnythingLoadedThem) {
    // Nothing has loaded the table: the HUD's first text does.
    ASSERT_TRUE(LocalizeAtlas::setLanguage("German"));
    for (const char* key : kHudKeys) {
        SCOPED_TRACE(key);
        const nlohmann::json texts = textsInFiles(key);
        ASSERT_TRUE(texts.is_object()) << "no label file has the key";
        ASSERT_TRUE(texts.contains("English"));
        // A key without a German text must show its English one, hence the check for English
        // above.
        EXPECT_EQ(hudLabel(key), texts.value("German", texts["English"].get<std::string>()));
    }
    // No reset in between: the switch has to work on a table already in use.
    LocalizeAtlas::setLanguage("English");
    for (const char* key : kHudKeys) EXPECT_EQ(hudLabel(key), textsInFiles(key)["English"]) << key;
    EXPECT_EQ(warnings_, "");
}

TEST_F(HudLabels, WithoutADataFolderTheHudShowsItsKeysAndSaysWhy) {
    LocalizeAtlas::ensureTable("");
    EXPECT_NE(warnings_.find("data folder is missing"), std::string::npos) << warnings_;
    // This call must come before the next check, which looks for the warning naming this key.
    EXPECT_EQ(hudLabel(hudnames::kLabelPaused), hudnames::kLabelPaused);
    EXPECT_NE(warnings_.find(std::string("no text for \"") + hudnames::kLabelPaused + "\""), std::string::npos)
        << warnings_;
}

}  // namespace
}  // namespace rl
