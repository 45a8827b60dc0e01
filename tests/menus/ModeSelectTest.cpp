// The mode and location select, built from the real content and stepped at 60 frames per second.
#include <string>
#include <tuple>

#include "GarageFixture.h"
#include "menus/GameModeOSDManager.h"
#include "persistence/SecureSaveGameManager.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiSlider.h"

namespace rl::testing {
namespace {

using SGM = SaveGameManager;
/// Frames the strip takes to slide (0.4 s) and a dialog to slide in (0.2 s), with a margin.
constexpr int kStripFrames = 30;
// At 60 frames per second the 0.4 s slide takes 24 frames and the 0.2 s dialog takes 12, so 30 and
// 15 leave 6 and 3 frames to spare.
constexpr int kDialogFrames = 15;

// Builds the mode select in a fresh Engine while the save data and the static game state carry
// over. A test can therefore call openModeSelect twice to play a second visit to the screen.
class ModeSelect : public GarageFixture {
protected:
    /// Opens the mode select with `carNo` as the car the garage's Play wrote.
    void openModeSelect(int carNo = 7, float carSpeed = 82.5f) {
        // The chosen car, its speed and the close callback are statics that outlive an Engine.
        // They are set before the scene loads, so a value left by an earlier test or visit can't
        // reach this one.
        GameStateManager::selectedCarNo = carNo;
        GameStateManager::carSpeed = carSpeed;
        GameModeOSDManager::closeDialogCallback.clear();
        engine_ = std::make_unique<Engine>(1);
        registerGarage(*engine_);
        // A failed ASSERT in this helper returns from the helper alone; the calling test still
        // runs on.
        ASSERT_TRUE(engine_->loadSceneNow(scenes::kGameMode));
        step();
    }
    void modesPress(const char* operation, int frames = 1) { press(kGameModeOSDManagerName, operation, frames); }
    // Looks the manager up afresh on each call, because openModeSelect replaces the engine and a
    // reference kept from before would dangle.
    GameModeOSDManager& modes() { return *engine_->find(kGameModeOSDManagerName)->getComponent<GameModeOSDManager>(); }
};

TEST_F(ModeSelect, EveryModeButtonIsWholeOnTheScreenAt16By9AndAt4By3) {
    const std::string modeButtons[] = {"button_one_way",   "button_two_way", "button_time_attack",
                                       "button_free_ride", "button_daily",   "button_police_chase_hidden"};
    // Only the 16:9 screen has to show the buttons at full width. The other two sizes are both
    // 4:3, where the buttons may shrink but must still fit.
    for (const auto& [width, height, full] :
         {std::tuple{1280, 720, true}, std::tuple{1024, 768, false}, std::tuple{800, 600, false}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        GameModeOSDManager::closeDialogCallback.clear();
        engine_ = std::make_unique<Engine>(1);
        // The size is set before the scene loads, so the layout is built for this screen from its
        // first frame.
        engine_->screen().width = width;
        engine_->screen().height = height;
        registerGarage(*engine_);
        ASSERT_TRUE(engine_->loadSceneNow(scenes::kGameMode));
        step();
        // Half the visible width in canvas units: the canvas height is fixed and the width follows
        // the aspect ratio. At 1280x720 this is about 0.889 of kHeight, at both 4:3 sizes about
        // 0.667. The middle of the screen is x = 0, so a whole button lies between -half and half.
        const float half = static_cast<float>(width) / static_cast<float>(height) * UiCanvas::kHeight * 0.5f;
        for (const std::string& name : modeButtons) {
            const GameObject* o = engine().find(name);
            ASSERT_NE(o, nullptr) << name;
            const UiRect r = o->getComponent<UiWidget>()->rect();
            EXPECT_GE(r.min.x, -half) << name;
            EXPECT_LE(r.max.x, half) << name;
            // Full size where the screen has room.
            if (full) {
                EXPECT_FLOAT_EQ(r.max.x - r.min.x, 340.0f) << name;
            }
        }
    }
}

TEST_F(ModeSelect, AModeSlidesToTheLocationsAndALocationStartsItsRaceThroughTheLoader) {
    openModeSelect();
    // One tap sets both the mode and the traffic direction, and starts the slide in the same
    // frame; the checks after the location tap read both back.
    tap("button_two_way");
    EXPECT_TRUE(modes().openingNextMenu());
    EXPECT_FALSE(shown("backPanel"));  // no Back while the strip slides
    step(kStripFrames);
    EXPECT_EQ(modes().curMenuNo(), 1);
    EXPECT_TRUE(shown("backPanel"));
    EXPECT_TRUE(shown("sprite_2x"));
    // The strip moves left by one menu width, so menu 1 rests at exactly -menuDiff.
    EXPECT_FLOAT_EQ(engine().find("panel")->localPosition().x, -GameModeOSDManager::menuDiff);
    tap("button_location_2");
    EXPECT_EQ(GameStateManager::gameMode, GameMode::SPRINT);
    EXPECT_EQ(GameStateManager::difficultyMode, DifficultyMode::CIFT_YON);
    EXPECT_EQ(GameStateManager::selectedLevel, Level::DESERT);
    EXPECT_EQ(GameStateManager::getSelectedLevelName(), "lvl2_yeni");
    // The race scene isn't opened directly: its name waits in menuToLoad while the loader scene
    // becomes the current one.
    EXPECT_EQ(GameStateManager::menuToLoad, scenes::kGame);
    EXPECT_EQ(engine().sceneName(), scenes::kMenuLoader);
}

TEST_F(ModeSelect, TheDailyCarIsUsedOnlyInTheDailyRunAndModeTapsDuringTheSlideAreIgnored) {
    openModeSelect(7, 82.5f);
    // Five frames are well short of the 24 the slide needs, so the strip is still moving when
    // sprint is pressed below.
    modesPress("dailyBonusPressed", 5);
    // In the daily run -1 stands in for a garage car number, and getMaxSpeed then answers for the
    // daily car instead of the 82.5 set above.
    EXPECT_EQ(GameStateManager::selectedCarNo, -1);
    EXPECT_FLOAT_EQ(GameStateManager::getMaxSpeed(), 134.8f);  // 74 x 1.7 + 9
    EXPECT_FALSE(shown("sprite_2x"));
    // A sprint tapped while the strip still slides changes nothing.
    modesPress("sprintPressed", kStripFrames);
    EXPECT_EQ(GameStateManager::gameMode, GameMode::DAILY);
    EXPECT_EQ(modes().curMenuNo(), 1);
    // Back from the locations gives the garage's car back.
    escape();
    step(kStripFrames);
    EXPECT_EQ(modes().curMenuNo(), 0);
    EXPECT_EQ(GameStateManager::selectedCarNo, 7);
    EXPECT_FLOAT_EQ(GameStateManager::carSpeed, 82.5f);
    // A race started after leaving the daily run must use car 7 again, which shows that the daily
    // choice doesn't leak into other modes.
    modesPress("sprintPressed", kStripFrames);
    modesPress("location1Pressed");
    EXPECT_EQ(GameStateManager::gameMode, GameMode::SPRINT);
    EXPECT_EQ(GameStateManager::selectedCarNo, 7);
    EXPECT_EQ(engine().sceneName(), scenes::kMenuLoader);
}

TEST_F(ModeSelect, TheFreeRideAsksForTheDensityAndSavesIt) {
    openModeSelect();
    EXPECT_FLOAT_EQ(engine().find("trafficDensitySlider")->getComponent<UiSlider>()->value(),
                    SecureSaveGameManager::kDefaultTrafficDensity);
    modesPress("relaxPressed");
    ASSERT_TRUE(modes().densityDialogOpen());
    EXPECT_TRUE(modes().dialogOpening());
    // Escape while the dialog still slides in neither closes it nor leaves the screen.
    escape();
    EXPECT_TRUE(modes().densityDialogOpen());
    EXPECT_EQ(engine().sceneName(), scenes::kGameMode);
    step(kDialogFrames);
    // Once the dialog is in, the callback holds the name of its cancel operation. It is empty
    // again after the dialog closes.
    EXPECT_EQ(GameModeOSDManager::closeDialogCallback, GameModeOSDManager::kTrafficDensityCancelPressed);
    struct Case {
        float value;
        int density;
        const char* label;
    };
    // The density follows the slider at once, before OK is pressed. Full traffic is 17, so 0.5
    // gives 8.5 and is kept as 8. The last case returns to 0.5 because that is the value OK must
    // save below.
    for (const Case c : {Case{0.5f, 8, "50 %"}, Case{1.0f, 17, "100 %"}, Case{0.0f, 0, "0 %"}, Case{0.5f, 8, "50 %"}}) {
        engine().find("trafficDensitySlider")->getComponent<UiSlider>()->changeTo(c.value);
        EXPECT_EQ(GameStateManager::trafficDensity, c.density) << c.value;
        EXPECT_EQ(engine().find("trafficDensityValue")->getComponent<UiLabel>()->text(), c.label);
    }
    tap("trafficDensity_ok");
    step(kStripFrames);
    EXPECT_FLOAT_EQ(SecureSaveGameManager::getTrafficDensity(), 0.5f);
    EXPECT_EQ(GameStateManager::gameMode, GameMode::RELAX);
    EXPECT_EQ(modes().curMenuNo(), 1);
    EXPECT_FALSE(shown("trafficDensityPanel"));
    EXPECT_TRUE(GameModeOSDManager::closeDialogCallback.empty());
}

TEST_F(ModeSelect, ALockedLocationIsSoldOnceInTheSameSaveAsTheCashAndStaysOpen) {
    SGM::saveTotalMoney(20000, true);
    openModeSelect();
    // activeSelf reads the lock's own flag. shown would not do here, since the locations are still
    // out of view while menu 0 is open.
    EXPECT_TRUE(engine().find("lvl3Lock")->activeSelf());
    EXPECT_FALSE(shown("panel_locations"));  // out of view
    modesPress("sprintPressed", kStripFrames);
    tap("button_location_3");  // under its lock: the lock's own button answers
    ASSERT_TRUE(modes().buyDialogOpen());
    EXPECT_EQ(engine().find("panel_are_you_sure_to_buy_text")->getComponent<UiLabel>()->text(),
              "Unlock this location for 15000?");
    step(kDialogFrames);
    tap("panel_are_you_sure_to_buy_yes");
    // The price is taken and the location opened as soon as Yes is tapped: 20000 - 15000 = 5000.
    // Only the dialog's slide out needs the frames that follow.
    EXPECT_EQ(SGM::getTotalMoney(), 5000);
    EXPECT_TRUE(SGM::getLocation3Available());
    EXPECT_FALSE(shown("lvl3Lock"));
    step(kDialogFrames);
    EXPECT_FALSE(shop().modalOn());
    // The next Escape goes back a menu.
    escape();
    step(kStripFrames);
    EXPECT_EQ(modes().curMenuNo(), 0);
    modesPress("sprintPressed", kStripFrames);
    // The 5000 left can't pay for location 4, so the shop's need-cash popup opens in place of the
    // buy dialog and puts its own No operation in the shared close callback.
    modesPress("buyLocation4Pressed");
    EXPECT_TRUE(shop().needCashPopupOpen());
    EXPECT_EQ(shop().needCashText(), ShopManager::needMoreCashText(45000));
    EXPECT_EQ(GameModeOSDManager::closeDialogCallback, ShopManager::kPopupNoPressed);
    EXPECT_FALSE(modes().buyDialogOpen());
    // A new visit keeps the snow open.
    openModeSelect();
    EXPECT_FALSE(engine().find("lvl3Lock")->activeSelf());
    EXPECT_TRUE(engine().find("lvl4Lock")->activeSelf());
}

TEST_F(ModeSelect, ThePoliceChaseNeedsThePoliceCarAndPointsToItsOwnPlaceInTheGarage) {
    openModeSelect(3);
    EXPECT_FALSE(shown("button_police_chase"));
    EXPECT_TRUE(shown("button_police_chase_hidden"));
    tap("button_police_chase_hidden");
    EXPECT_TRUE(modes().policeDialogOpen());
    step(kDialogFrames);
    EXPECT_EQ(GameModeOSDManager::closeDialogCallback, GameModeOSDManager::kNeedPoliceCarCancelPressed);
    tap("needPoliceCar_garage");
    EXPECT_EQ(GameStateManager::menuToLoad, scenes::kCarSelect);
    EXPECT_EQ(engine().sceneName(), scenes::kMenuLoader);
    // The garage opens on the police car, wherever it stands.
    engine_ = std::make_unique<Engine>(1);
    registerGarage(*engine_);
    // The loader's work is done by hand here: a new engine loads the garage, and the static
    // openGarageWithCarOrder carries the request across. The garage sets it back to -1 once used,
    // so a later visit isn't sent to the police car again.
    ASSERT_TRUE(engine_->loadSceneNow(scenes::kCarSelect));
    step();
    EXPECT_EQ(garage().shownCar()->getCarID(), GameStateManager::POLICE_ID);
    EXPECT_EQ(GameStateManager::openGarageWithCarOrder, -1);

    // selectedCarNo is one below the car ID, hence the - 1.
    openModeSelect(GameStateManager::POLICE_ID - 1);
    EXPECT_TRUE(shown("button_police_chase"));
    EXPECT_FALSE(shown("button_police_chase_hidden"));
    tap("button_police_chase");
    step(kStripFrames);
    EXPECT_EQ(GameStateManager::gameMode, GameMode::POLICE);
    EXPECT_EQ(modes().curMenuNo(), 1);
}

TEST_F(ModeSelect, EscapeClosesTheOpenDialogThenGoesBackAMenuThenToTheGarage) {
    openModeSelect(3);
    // The dialog must be fully in before Escape, which is ignored while it slides.
    modesPress("policeChaseHiddenPressed", kDialogFrames);
    escape();
    step(kDialogFrames);
    EXPECT_FALSE(shown("needPoliceCarPopupPanel"));
    EXPECT_EQ(engine().sceneName(), scenes::kGameMode);
    modesPress("timeAttackPressed", kStripFrames);
    escape();
    step(kStripFrames);
    EXPECT_EQ(modes().curMenuNo(), 0);
    // With no dialog open and menu 0 showing, Escape has nothing left to close and leaves for the
    // garage through the loader.
    escape();
    EXPECT_EQ(GameStateManager::menuToLoad, scenes::kCarSelect);
    EXPECT_EQ(engine().sceneName(), scenes::kMenuLoader);
}

}  // namespace
}  // namespace rl::testing
