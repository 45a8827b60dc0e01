// The life of a run: countdown, ends, pause and resume, the back key, the background.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "persistence/SaveGameManager.h"
#include "platform/Input.h"

namespace rl::testing {
namespace {

class RaceFlow : public HudFixture {
protected:
    void pressBack() {
        engine_->input().setKey(Key::Back, true);
        engine_->frame(kFrame);
        engine_->input().setKey(Key::Back, false);
    }
};

TEST_F(RaceFlow, TheCountdownWaitsForTheTrafficAndGoesOneSevenSecondsAfterIt) {
    build(false);
    // Three seconds without traffic is longer than the 1.7 s countdown, so STARTING shows that the
    // countdown has not begun, rather than not finished.
    step(3.0);
    EXPECT_EQ(GameStateManager::gameState, GameState::STARTING);
    Globals::trafficWarmedUp = true;
    runUntilRunning();
    const RunRecord& r = hud_->record();
    EXPECT_GE(r.trafficReadyAt, 3.0);
    EXPECT_LE(r.trafficReadyAt, 3.0 + HUDManager::kWarmUpPoll + kFrame);
    EXPECT_NEAR(r.runningAt - r.trafficReadyAt, 1.7, kFrame + 1e-6);
}

TEST_F(RaceFlow, StandingStillForThreeMinutesEndsAnyRunOnce) {
    // Both modes run without a clock; a timed mode would be over after 100 s, before the idle end.
    for (GameMode mode : {GameMode::SPRINT, GameMode::RELAX}) {
        GameStateManager::gameMode = mode;
        build();
        const int played = SaveGameManager::getTimesPlayed();
        drive(25.9f);
        // 25.9 counts as standing still. Without the moment at 26 these 100 s would carry over,
        // and the run would end about 80 s into the last stretch instead of 180.
        step(100.0);
        drive(26.0f);  // any moment at 26 starts the count again
        step(0.1);
        drive(0.0f);
        const double from = gameTime();
        step(181.0);
        const RunRecord& r = hud_->record();
        ASSERT_EQ(r.ended, RunEnd::Idle);
        EXPECT_NEAR(r.endedAt - from, 180.0, 0.05);
        EXPECT_EQ(GameStateManager::gameState, GameState::FINISHED);
        EXPECT_EQ(SaveGameManager::getTimesPlayed(), played + 1);
        EXPECT_TRUE(hud_->gameOverShown());
    }
}

TEST_F(RaceFlow, ACrashInTheEndlessModeEndsTheRunOnceEvenWhenTheIdleEndFallsInTheSameStep) {
    build();
    const int played = SaveGameManager::getTimesPlayed();
    drive(0.0f);
    // One millisecond short of the limit: the first frame, about 17 ms, takes the timer over it
    // while the car is already crashed. Idle wins, and 2 s is long enough for a crash end to show
    // up as a second count.
    hud_->noGasPressedTimer = HUDManager::kIdleSeconds - 0.001f;
    GameStateManager::carState = CarState::CRASHED;
    step(2.0);
    EXPECT_EQ(hud_->record().ended, RunEnd::Idle);
    EXPECT_EQ(SaveGameManager::getTimesPlayed(), played + 1);
}

TEST_F(RaceFlow, ACrashWithASpareLifeGoesOnAndWithoutOneShowsGameOverAfterNineTenths) {
    build();
    drive(80.0f);
    GameStateManager::leftExtraLife = true;
    GameStateManager::carState = CarState::CRASHED;
    step(1.0);
    EXPECT_EQ(GameStateManager::gameState, GameState::RUNNING);
    // The test does not crash the car again: with the life gone the same crash ends the run. The
    // panel must be away at 0.02 + 0.85 = 0.87 s and there at 0.97 s, which brackets its 0.9 s
    // delay.
    GameStateManager::leftExtraLife = false;
    step(0.02);
    EXPECT_EQ(GameStateManager::gameState, GameState::FINISHED);
    EXPECT_FALSE(hud_->gameOverShown());
    step(0.85);
    EXPECT_FALSE(hud_->gameOverShown());
    step(0.1);
    EXPECT_TRUE(hud_->gameOverShown());
    EXPECT_EQ(hud_->record().ended, RunEnd::Crash);
}

TEST_F(RaceFlow, PauseStopsGameTimeAndTheRunGoesOnAfterTheRealTimeCountdown) {
    build();
    drive(90.0f);
    step(1.0);
    pressBack();
    step(0.5);  // the pause menu slides in (0.35 s) while the run goes on
    ASSERT_TRUE(hud_->paused);
    EXPECT_EQ(hud_->curMenu, 0);
    const double pausedGame = gameTime();
    // Game time may creep while paused, but by less than 0.01 s in 5 s, which is under 1/500 of
    // full speed.
    step(5.0);
    EXPECT_LT(gameTime() - pausedGame, 0.01);

    pressBack();  // in the pause menu: starts the resume countdown
    const double resumeReal = realTime();
    EXPECT_TRUE(hud_->resumeCountdownRunning());
    pressBack();  // ignored during the countdown
    // The ignored press has used one frame, so this ends near 1.42 s, short of the 1.5 s
    // countdown; the next 0.2 s goes past it.
    step(1.4);
    EXPECT_TRUE(hud_->paused);
    step(0.2);
    EXPECT_FALSE(hud_->paused);
    EXPECT_NEAR(hud_->record().resumedAtReal - resumeReal, 1.5, 2 * kFrame);
    EXPECT_EQ(hud_->record().timesPaused, 1);
    EXPECT_LT(hud_->record().gameSecondsPaused, 0.01);
    step(1.0);
    EXPECT_TRUE(hud_->exitButtonReady);
}

TEST_F(RaceFlow, TwoPausePressesDuringTheSlidePauseOnce) {
    build();
    drive(90.0f);
    // The presses fall at 0, 0.1 and 0.2 s, all within the 0.35 s slide. If a later one counted,
    // it would raise timesPaused or start the resume countdown.
    hud_->pausePressed();
    step(0.1);
    hud_->pausePressed();
    step(0.1);
    hud_->pausePressed();
    step(0.5);
    EXPECT_TRUE(hud_->paused);
    EXPECT_EQ(hud_->curMenu, 0);
    EXPECT_EQ(hud_->record().timesPaused, 1);
    EXPECT_EQ(engine_->time().timeScale(), HUDManager::kPausedTimeScale);
}

TEST_F(RaceFlow, GoingToTheBackgroundDuringTheSlideOrTheResumeCountdownStaysPaused) {
    build();
    drive(90.0f);
    hud_->pausePressed();
    step(0.1);
    // The pause takes effect inside this call. The slide already under way must then add nothing,
    // so timesPaused stays 1.
    engine_->sendApplicationPause(true);
    EXPECT_TRUE(hud_->paused);
    step(1.0);
    engine_->sendApplicationPause(false);
    step(1.0);
    EXPECT_TRUE(hud_->paused);
    EXPECT_EQ(hud_->curMenu, 0);
    EXPECT_EQ(hud_->record().timesPaused, 1);

    hud_->pausePressed();  // resume countdown
    step(0.8);
    // Leaving at 0.8 s of 1.5 s cancels the countdown for good; the 3 s after the return show that
    // it does not pick up where it stopped.
    engine_->sendApplicationPause(true);
    EXPECT_FALSE(hud_->resumeCountdownRunning());
    step(3.0);
    engine_->sendApplicationPause(false);
    step(3.0);
    EXPECT_TRUE(hud_->paused);
    EXPECT_EQ(hud_->curMenu, 0);
}

TEST_F(RaceFlow, GoingToTheBackgroundWhileRunningOpensThePauseMenuAtOnce) {
    build();
    drive(90.0f);
    // No frame runs between this call and the checks, so the pause cannot wait for the menu to
    // slide in. Coming back withdraws the permission to sleep but does not resume the run.
    engine_->sendApplicationPause(true);
    EXPECT_TRUE(hud_->paused);
    EXPECT_EQ(hud_->curMenu, 0);
    EXPECT_TRUE(engine_->screenSleepAllowed);
    engine_->sendApplicationPause(false);
    EXPECT_FALSE(engine_->screenSleepAllowed);
    step(2.0);
    EXPECT_TRUE(hud_->paused);
}

TEST_F(RaceFlow, AfterTheRunEndsThePauseIsDisabled) {
    build();
    drive(0.0f);
    hud_->noGasPressedTimer = HUDManager::kIdleSeconds;
    step(0.05);
    ASSERT_EQ(hud_->record().ended, RunEnd::Idle);
    // The back key, the button and, further down, the background must each leave a finished run
    // alone.
    pressBack();
    hud_->pausePressed();
    step(1.0);
    EXPECT_FALSE(hud_->paused);
    EXPECT_EQ(hud_->curMenu, -1);
    engine_->sendApplicationPause(true);
    EXPECT_FALSE(hud_->paused);
}

TEST_F(RaceFlow, InATimedModeThePauseButtonDoesNothingInTheLastSecond) {
    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    build();
    hud_->curTime = 0.9f;
    hud_->pausePressed();
    step(0.5);
    EXPECT_FALSE(hud_->paused);
    // Exactly 1.0 is enough. The limit applies to the press alone: by the end of the slide about
    // 0.65 s is left, and the pause still takes hold.
    hud_->curTime = 1.0f;
    hud_->pausePressed();
    step(0.5);
    EXPECT_TRUE(hud_->paused);
}

// curMenu is -1 with no menu open, 0 in the pause menu and 1 in the options. OK leads from the
// options straight into the resume countdown, not back to the pause menu, so the run goes on
// within 2 s.
TEST_F(RaceFlow, TheOptionsPageOpensOnlyFromThePauseMenu) {
    build();
    hud_->optionsPressed();
    EXPECT_EQ(hud_->curMenu, -1);
    hud_->pausePressed();
    step(0.5);
    hud_->optionsPressed();
    EXPECT_EQ(hud_->curMenu, 1);
    step(0.5);
    hud_->optionsPressed();
    EXPECT_EQ(hud_->curMenu, 1);
    hud_->steeringTypePressed();
    hud_->accelerationTypePressed();
    hud_->optionsOKPressed();
    EXPECT_EQ(hud_->curMenu, -1);
    EXPECT_EQ(SaveGameManager::getSteeringMode(), "TOUCH");
    EXPECT_EQ(SaveGameManager::getAccelerationMode(), "AUTO");
    step(2.0);
    EXPECT_FALSE(hud_->paused);
}

TEST_F(RaceFlow, TheSavedControlSettingsApplyAndAnUnknownSteeringIsTilt) {
    const struct {
        const char* steering;
        const char* acceleration;
        ControllerMode mode;
        AccelerationMode acc;
    } cases[] = {{"", "", ControllerMode::ANALOG, AccelerationMode::MANUAL},
                 {"TOUCH", "AUTO", ControllerMode::DIGITAL, AccelerationMode::AUTO},
                 {"WHEEL", "MANUAL", ControllerMode::WHEEL, AccelerationMode::MANUAL},
                 {"JOYSTICK", "AUTO", ControllerMode::ANALOG, AccelerationMode::AUTO}};
    for (const auto& c : cases) {
        SaveGameManager::saveSteeringMode(c.steering);
        SaveGameManager::saveAccelerationMode(c.acceleration);
        // Preset to WHEEL so that ANALOG, the answer for an unknown name, must have been set by
        // build() and is not just what was there before.
        GameStateManager::controllerMode = ControllerMode::WHEEL;
        GameStateManager::accelerationMode = AccelerationMode::MANUAL;
        build();
        EXPECT_EQ(GameStateManager::controllerMode, c.mode) << c.steering;
        EXPECT_EQ(GameStateManager::accelerationMode, c.acc) << c.steering;
    }
}

}  // namespace
}  // namespace rl::testing

namespace rl::testing {
namespace {

TEST_F(HudFixture, TheTimedModesEndWhenTheClockRunsOutAndTheOthersHaveNoClock) {
    const struct {
        GameMode mode;
        RunEnd ended;
    } cases[] = {{GameMode::TIME_ATTACK, RunEnd::Clock},
                 {GameMode::DAILY, RunEnd::Clock},
                 {GameMode::POLICE, RunEnd::Clock},
                 {GameMode::SPRINT, RunEnd::None},
                 {GameMode::RELAX, RunEnd::None}};
    for (const auto& c : cases) {
        GameStateManager::gameMode = c.mode;
        build();
        drive(90.0f);
        const double from = hud_->record().runningAt;
        // The two steps lie one second either side of the 100 s clock: still running at 99 s, over
        // by 101 s in the three timed modes.
        step(99.0);
        EXPECT_EQ(hud_->record().ended, RunEnd::None);
        step(2.0);
        EXPECT_EQ(hud_->record().ended, c.ended) << static_cast<int>(c.mode);
        if (c.ended == RunEnd::Clock) {
            EXPECT_NEAR(hud_->record().endedAt - from, 100.0, 2.0 / 60.0);
        }
    }
}

}  // namespace
}  // namespace rl::testing
