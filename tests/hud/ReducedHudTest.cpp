// The race HUD of scenes without interface: saved control settings, the headlight flash and
// horn, and the run standing still while the application is away.
#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "audio/SoundManager.h"
#include "hud/HUDManagerNoUI.h"
#include "persistence/SaveGameManager.h"
#include "persistence/fgStorage.h"
#include "platform/Light.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioSource.h"
#include "vehicle/GasButton.h"
#include "vehicle/RaceControlNames.h"
#include "vehicle/SteeringController.h"

namespace rl {
namespace {

using testing::RaceFixture;

// Builds a race on the reduced HUD and reads the outcome back from scene objects, engine state and
// the car. The settings under test live in saved data and in the statics of GameStateManager, so a
// test writes them before buildRace() and then runs a frame or more before looking. Saves are
// cleared on both sides of each test, which keeps a stored control mode from reaching the next
// one.
class ReducedHud : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        forgetSaves();
        // Set before a test calls buildRace(), so the distances and speeds measured below depend
        // on the car alone.
        withTraffic = false;
    }
    void TearDown() override {
        forgetSaves();
        RaceFixture::TearDown();
    }
    // Clears both stores, the storage file and the preferences, so that a control mode kept in
    // either one is gone.
    static void forgetSaves() {
        fgStorage::persistent().Delete();
        Prefs::reset();
    }
    // A missing object is recorded as a failure and reported as not shown, so the caller carries
    // on without a null dereference.
    bool shown(const char* name) {
        GameObject* o = engine().find(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->activeInHierarchy();
    }
};

TEST_F(ReducedHud, SavedControlSettingsChooseTheControlsShownAndTheSleepRule) {
    struct Case {
        const char* acceleration;
        const char* steering;
        bool gas, brake, arrows, sleeps;
    };
    // The arrows follow TOUCH and the sleep rule follows the gas mode, whereas the gas button
    // needs MANUAL and TOUCH together.
    const Case cases[] = {
        {"", "", false, false, false, true},          // tilt with manual gas: the screen's halves
        {"AUTO", "TILT", false, true, false, false},  // automatic gas keeps the screen awake
        {"MANUAL", "TOUCH", true, true, true, true},
        {"AUTO", "TOUCH", false, true, true, false},
    };
    for (const Case& c : cases) {
        // The modes are also held in statics, which would otherwise carry over from the previous
        // row. The saves must then be written before buildRace() for the new scene to pick them
        // up.
        GameStateManager::resetStatics();
        forgetSaves();
        SaveGameManager::saveAccelerationMode(c.acceleration);
        SaveGameManager::saveSteeringMode(c.steering);
        buildRace();
        frames(1);
        const std::string what = std::string(c.acceleration) + "/" + c.steering;
        EXPECT_EQ(shown(controls::kGasButton), c.gas) << what;
        EXPECT_EQ(shown(controls::kBrakeButton), c.brake) << what;
        EXPECT_EQ(shown(controls::kLeftPanel), c.arrows) << what;
        EXPECT_EQ(shown(controls::kRightPanel), c.arrows) << what;
        EXPECT_TRUE(shown(controls::kSelektorButton)) << what;
        EXPECT_EQ(engine().screenSleepAllowed, c.sleeps) << what;
    }
}

TEST_F(ReducedHud, WithSavedTouchSteeringTheGasButtonDrives) {
    SaveGameManager::saveSteeringMode("TOUCH");
    buildRace();
    frames(1);
    ASSERT_EQ(GameStateManager::controllerMode, ControllerMode::DIGITAL);
    ASSERT_TRUE(shown(controls::kGasButton));
    // The button is pressed and not released, so the gas stays on for the whole two seconds.
    engine().find(controls::kGasButton)->getComponent<GasButton>()->OnPress(true);
    step(2.0);
    EXPECT_GT(car().getSpeed(), car().baseSpeed + 10.0f);
}

TEST_F(ReducedHud, TheHeadlightKeyBrightensTheBeamAndSoundsTheHorn) {
    GameStateManager::selectedLevel = Level::CITY_NIGHT;
    buildRace();
    frames(2);
    Light* spot = body()->findDescendant("Spotlight")->getComponent<Light>();
    SoundManager* sound = engine().find("SoundManager")->getComponent<SoundManager>();
    ASSERT_NE(sound->audioCarHorn, nullptr);
    // Taken before the key goes down, as the reference for both the brighter beam and its exact
    // return on release.
    const float normal = spot->intensity;
    engine().input().setKey(Key::Headlights, true);
    frames(2);
    EXPECT_GT(spot->intensity, normal * 2.0f);
    EXPECT_TRUE(sound->audioCarHorn->isPlaying());
    engine().input().setKey(Key::Headlights, false);
    frames(2);
    EXPECT_FLOAT_EQ(spot->intensity, normal);
    EXPECT_FALSE(sound->audioCarHorn->isPlaying());
}

TEST_F(ReducedHud, TheRunStandsStillWhileTheApplicationIsAwayAndGoesOnAfter) {
    buildRace();
    // Set after the build so that it replaces the loaded mode; the car then drives with no control
    // pressed.
    GameStateManager::accelerationMode = AccelerationMode::AUTO;
    step(1.0);
    const float z = car().getPosZ();
    engine().sendApplicationPause(true);
    // Five seconds of engine time pass, enough for a car still moving to leave the 0.01 tolerance
    // far behind.
    step(5.0);
    EXPECT_NEAR(car().getPosZ(), z, 0.01f) << "the car drove on unwatched";
    engine().sendApplicationPause(false);
    step(1.0);
    EXPECT_GT(car().getPosZ(), z + 50.0f);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
}

}  // namespace
}  // namespace rl
