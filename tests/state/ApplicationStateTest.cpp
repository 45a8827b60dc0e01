/*
 * Dirties static state kept by the game, sound, HUD, saved data, sign-in and log code, calls
 * resetApplicationState once and checks that each value reads as it does at start-up. Two tests
 * that rely on their order then check the reset made between tests: one leaves values behind and
 * the next must find the defaults. The last test builds a police race, swaps in another scene and
 * checks that the static suspect pointers are null, since the objects they referred to went with
 * the race scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "RaceFixture.h"
#include "audio/SoundManager.h"
#include "content/RaceScenes.h"
#include "hud/HUDManager.h"
#include "menus/CarSelectOSDManager.h"
#include "persistence/Persistence.h"
#include "persistence/SaveGameManager.h"
#include "platform/Prefs.h"
#include "services/GamesServiceManager.h"
#include "state/ApplicationState.h"

namespace rl {
namespace {

using testing::RaceFixture;

TEST(ApplicationState, OneCallBringsBackEveryStartUpValue) {
    GameStateManager::gameMode = GameMode::POLICE;
    GameStateManager::selectedCarNo = 7;
    GameStateManager::timesCrashed = 3;
    GameStateManager::menuToLoad = scenes::kMenu;
    Globals::trafficWarmedUp = true;
    SoundManager::soundVolume = 0.2f;
    SoundManager::musicVolume = 0.3f;
    SaveGameManager::saveLastSelectedCarNo(5);
    content::setRaceHud(content::RaceHud::Full);  // content's state, reset through its hook
    HUDManager::curScore = 1234;
    HUDManager::closeDialogCallback = "pausePressed";
    CarSelectOSDManager::closeDialogCallback = CarSelectOSDManager::kHideActiveAreYouSureDialog;
    GamesServiceManager::authenticateSuccess.subscribe([] {});
    GamesServiceManager::authenticateFailed.subscribe([] {});
    GamesServiceManager::Instance().Authenticate();
    // The sign-in has to be pending here, or the later check that it is not authenticating would
    // pass even if the reset did nothing.
    ASSERT_TRUE(GamesServiceManager::Instance().Authenticating());
    bool captured = false;
    // The sink holds a reference to a local, so the reset must remove it before this test returns.
    // The flag also stays false only if nothing is logged through the sink while the reset runs.
    log::setSink([&](log::Level, std::string_view) { captured = true; });

    resetApplicationState();

    EXPECT_EQ(GameStateManager::gameMode, GameMode::SPRINT);
    EXPECT_EQ(GameStateManager::selectedCarNo, 0);
    EXPECT_EQ(GameStateManager::timesCrashed, 0);
    EXPECT_TRUE(GameStateManager::menuToLoad.empty());
    EXPECT_FALSE(Globals::trafficWarmedUp);
    EXPECT_FLOAT_EQ(SoundManager::soundVolume, 1.0f);
    EXPECT_FLOAT_EQ(SoundManager::musicVolume, 1.0f);
    EXPECT_EQ(SaveGameManager::getLastSelectedCarNo(), 0);
    EXPECT_EQ(Prefs::lastLoad(), Prefs::LoadOutcome::Memory);
    EXPECT_EQ(content::raceHud(), content::RaceHud::Reduced);
    EXPECT_FLOAT_EQ(HUDManager::curScore, 0.0f);
    EXPECT_FALSE(GamesServiceManager::Instance().Authenticating());
    EXPECT_TRUE(HUDManager::closeDialogCallback.empty());
    EXPECT_TRUE(CarSelectOSDManager::closeDialogCallback.empty());
    EXPECT_EQ(GamesServiceManager::authenticateSuccess.subscribers(), 0u);
    EXPECT_EQ(GamesServiceManager::authenticateFailed.subscribers(), 0u);
#ifndef __EMSCRIPTEN__  // under node the program's standard error is node's and cannot be captured
    ::testing::internal::CaptureStderr();
    // Logged after the reset while standard error is captured, so finding the text shows that the
    // default output is back. The flush comes before the capture is read.
    log::info("to stderr again");
    log::flush();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("to stderr again"), std::string::npos);
#endif
    EXPECT_FALSE(captured);
}

// The shared test main resets before every test: the first of these leaves state behind, the
// second must not see it (GoogleTest runs them in this order).
TEST(ApplicationState, ATestLeavesStateBehind) {
    GameStateManager::selectedLevel = Level::SNOW;
    SaveGameManager::saveLastSelectedCarNo(9);
}
TEST(ApplicationState, TheNextTestStartsFresh) {
    EXPECT_EQ(GameStateManager::selectedLevel, Level::SUBURB);
    EXPECT_EQ(SaveGameManager::getLastSelectedCarNo(), 0);
}

class RaceLeftBehind : public RaceFixture {};

TEST_F(RaceLeftBehind, NothingPointsIntoARaceAfterItsSceneIsReplaced) {
    GameStateManager::gameMode = GameMode::POLICE;
    buildRace();
    step(1.0);
    ASSERT_NE(GameStateManager::activeAICar, nullptr);
    ASSERT_NE(GameStateManager::activeAIMover, nullptr);
    for (GameObject* car : GameStateManager::aiCars) ASSERT_NE(car, nullptr);

    // The replacement scene holds one plain object and no race, so nothing in it can fill the
    // suspect pointers again and hide a stale one.
    engine().registerScene("elsewhere", [](Engine& e) { e.createObject("nothing here"); });
    ASSERT_TRUE(engine().loadScene("elsewhere"));
    // Gives the requested scene change frames to happen in; the assertion on the scene name
    // confirms it before the pointers are checked.
    step(0.1);
    ASSERT_EQ(engine().sceneName(), "elsewhere");
    EXPECT_EQ(GameStateManager::activeAICar, nullptr);
    EXPECT_EQ(GameStateManager::activeAIMover, nullptr);
    for (GameObject* car : GameStateManager::aiCars) EXPECT_EQ(car, nullptr);
}

}  // namespace
}  // namespace rl
