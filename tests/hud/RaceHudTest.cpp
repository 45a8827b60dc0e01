// The full race HUD in a real race scene: a driven run's score recomputed from its trace, the
// control panels per setting, the bonus items, the exits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/SoundManager.h"
#include "content/Content.h"
#include "content/RaceScenes.h"
#include "hud/DrivingPrompts.h"
#include "hud/HUDManager.h"
#include "hud/HudNames.h"
#include "hud/ModeHudNames.h"
#include "hud/ResultsScreen.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UiLabel.h"
#include "state/GameStateManager.h"
#include "state/Globals.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarMover.h"
#include "vehicle/ScriptedDriver.h"

namespace rl::testing {
namespace {

// Each test loads the real race scene and drives it frame by frame. The game's statics, the saved
// settings and the choice of HUD outlive an engine, so SetUp() and TearDown() reset them, while a
// second build() inside a test keeps them.
class RaceHud : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        GameStateManager::resetStatics();
        Globals::reset();
        Prefs::reset();
        quietLog_ = log::setSink([](log::Level, std::string_view) {});
        content::setRaceHud(content::RaceHud::Full);
        // A player who has seen the speed tip: the runs go on from GO.
        SaveGameManager::savePlayedSpeedTutorial(true);
    }
    void TearDown() override {
        // The engine goes first, while the quiet log and the statics its objects may use are still
        // in place.
        engine_.reset();
        content::setRaceHud(content::RaceHud::Reduced);
        log::setSink(std::move(quietLog_));
        GameStateManager::resetStatics();
        Globals::reset();
        Prefs::reset();
    }
    void build(std::uint64_t seed = 5) {
        engine_.reset();
        // gameState is a static and may still hold the end of an earlier run in the same test.
        // Mode, crashes and difficulty are left alone, so a test sets them before it calls
        // build().
        GameStateManager::gameState = GameState::MAIN_MENU;
        engine_ = std::make_unique<Engine>(seed);
        std::string error;
        ASSERT_TRUE(content::registerAll(*engine_, error)) << error;
        ASSERT_TRUE(engine_->loadSceneNow(GameStateManager::getSelectedLevelName()));
        hud_ = engine_->findComponent<HUDManager>(hud::kObjectName);
        ASSERT_NE(hud_, nullptr);
    }
    void step(double seconds) {
        // Rounds to whole frames. kFrame is a float slightly above 1/60, so 0.1 / kFrame comes out
        // just under 6 and cutting it off would lose a frame; adding 0.5 first gives 6.
        const auto n = static_cast<long long>(seconds / kFrame + 0.5);
        for (long long i = 0; i < n; ++i) engine_->frame(kFrame);
    }
    bool shown(const char* name) {
        // Both the object and its parents must be active. A name that is not in the scene counts
        // as not shown, so false does not prove that the object exists.
        GameObject* o = engine_->find(name);
        return o && o->activeInHierarchy();
    }

    std::unique_ptr<Engine> engine_;
    // Points into engine_'s scene and goes stale when the engine or the scene is replaced. build()
    // fetches it again, a restart from the HUD does not.
    HUDManager* hud_ = nullptr;
    // Holds the sink that was in use before, as returned by setSink(), not the silent one;
    // TearDown() puts it back.
    log::Sink quietLog_;
};

/// The bonus of a close overtake from the rules: 100, or the combo's; times 3 when oncoming;
/// plus 2500 for a double.
float wowBonus(const ScoreWow& w) {
    float bonus = 100.0f;
    if (w.combo > 0) {
        const float byCombo = static_cast<float>(w.combo) * 100.0f;
        // From combo 6 on, speed sets a cap. Combo 8 at speed 110.6 gives min(10 * 20 + 500, 800)
        // = 700; at 130 the cap is 1100 and the full 800 counts.
        bonus = w.combo <= 5 ? byCombo : std::min(std::floor(w.carSpeed - 100.0f) * 20.0f + 500.0f, byCombo);
    }
    // Tripled before the double is added: combo 3, oncoming and double, is 300 * 3 + 2500 = 3400,
    // not 8400.
    if (w.oncoming) bonus *= 3.0f;
    return bonus + (w.isDouble ? 2500.0f : 0.0f);
}

TEST_F(RaceHud, ADrivenRunsScoreIsTheSumOfItsStepsAndOvertakes) {
    GameStateManager::difficultyMode = DifficultyMode::CIFT_YON;
    build();
    AutopilotDriver::engage(*engine_);
    std::vector<ScoreStep> trace;
    // The HUD keeps this address and fills the vector while frames run, so the vector has to
    // outlive the last frame of the test.
    hud_->trace = &trace;
    // A spare life for every crash, so that the run lasts and crashes show in the trace.
    for (int f = 0; f < 150 * 60; ++f) {
        // Granted again before each frame, since a crash may use the life up and the next one
        // would then end the run.
        GameStateManager::leftExtraLife = true;
        engine_->frame(kFrame);
    }
    ASSERT_GT(trace.size(), 5000u);

    double score = 0;
    int wows = 0, scoredSteps = 0;
    bool sawTopSpeed = false;
    for (const ScoreStep& s : trace) {
        // Overtakes count whether or not the step itself is scored, so they are added outside the
        // check on scored.
        for (const ScoreWow& w : s.wows) {
            EXPECT_FLOAT_EQ(w.added, wowBonus(w));
            score += w.added;
            ++wows;
        }
        if (s.scored) {
            ++scoredSteps;
            const double v = s.speed;
            // Up to three parts per step: v^3 / 10^6 above 60, v^2 / 900 above 60 at x below
            // -5.45, and v^2 / 3000 from 100 up. At 120 with all three that is 1.728 + 16 + 4.8 =
            // 22.528. A crash takes away the first and the last, but not the middle one.
            if (!s.crashed && v > 60.0) score += v * v * v * 0.000001;
            if (v > 60.0 && s.carPosX < -5.45f) score += v * v / 900.0;
            if (v >= 100.0 && !s.crashed) {
                score += v * v / 3000.0;
                sawTopSpeed = true;
            }
        }
        // Compares the running total, so the first wrong step stops the test. The slack grows with
        // the score to absorb float rounding: 5.01 at a score of 50000.
        ASSERT_NEAR(s.scoreAfter, score, 1e-4 * std::max(1.0, score) + 0.01);
    }
    // Without these checks the loop above would also pass on a run that hardly scored, overtook
    // nobody or stayed below 100.
    EXPECT_GT(scoredSteps, 5000);
    EXPECT_GT(wows, 0);
    EXPECT_TRUE(sawTopSpeed);
    EXPECT_EQ(wows, hud_->curCloseOvertakes);
}

TEST_F(RaceHud, EachSteeringAndAccelerationShowsItsControls) {
    build();
    step(0.1);
    struct Case {
        ControllerMode steering;
        AccelerationMode acceleration;
        std::vector<const char*> shownPanels;
    } cases[] = {
        {ControllerMode::ANALOG, AccelerationMode::MANUAL, {hudnames::kAnalogSteerPanel}},
        {ControllerMode::ANALOG, AccelerationMode::AUTO, {hudnames::kBrakeAutoAnalog}},
        {ControllerMode::DIGITAL,
         AccelerationMode::MANUAL,
         {hudnames::kDigitalSteerPanel, hudnames::kDigitalGasBrakePanel}},
        {ControllerMode::DIGITAL,
         AccelerationMode::AUTO,
         {hudnames::kDigitalSteerAutoAccPanel, hudnames::kBrakeAutoDigital}},
        {ControllerMode::WHEEL,
         AccelerationMode::MANUAL,
         {hudnames::kWheelSteerPanel, hudnames::kDigitalGasBrakePanel}},
        {ControllerMode::WHEEL, AccelerationMode::AUTO, {hudnames::kWheelSteerPanel, hudnames::kBrakeAutoDigital}},
    };
    // The list of panels to look at, so that each case also checks that the others are off.
    // DIGITAL with AUTO has a steering panel of its own, while WHEEL keeps one steering panel and
    // shares the gas and brake panels with DIGITAL.
    const char* all[] = {hudnames::kAnalogSteerPanel,         hudnames::kBrakeAutoAnalog,
                         hudnames::kDigitalSteerPanel,        hudnames::kDigitalGasBrakePanel,
                         hudnames::kDigitalSteerAutoAccPanel, hudnames::kBrakeAutoDigital,
                         hudnames::kWheelSteerPanel};
    for (const Case& c : cases) {
        hud_->SwitchSteeringPanelTo(c.steering, c.acceleration);
        for (const char* name : all) {
            const bool expected =
                std::find(c.shownPanels.begin(), c.shownPanels.end(), std::string_view(name)) != c.shownPanels.end();
            // The HUD halves are hidden during the countdown; look at the panel's own switch.
            EXPECT_EQ(engine_->find(name)->activeSelf(), expected)
                << name << " steering " << static_cast<int>(c.steering) << " acc " << static_cast<int>(c.acceleration);
        }
    }
}

TEST_F(RaceHud, SwitchingTheSteeringLetsGoOfAllFourControls) {
    build();
    CarMover* car = engine_->findComponentWithTag<CarMover>(kPlayerBodyTag);
    hud_->SwitchSteeringPanelTo(ControllerMode::DIGITAL, AccelerationMode::MANUAL);
    hud_->leftPressed(true);
    hud_->rightPressed(true);
    hud_->gasPressed(true);
    hud_->brakePressed(true);
    // The press moves on from DIGITAL to WHEEL while the buttons are held. A button that is hidden
    // under the finger may send no release, so the switch itself has to clear the car's flags.
    hud_->steeringTypePressed();
    EXPECT_EQ(GameStateManager::controllerMode, ControllerMode::WHEEL);
    EXPECT_FALSE(car->leftPressed);
    EXPECT_FALSE(car->rightPressed);
    EXPECT_FALSE(car->gasPressed);
    EXPECT_FALSE(car->brakePressed);
}

TEST_F(RaceHud, AFifthBonusTakesOverTheOldestSlotAndRisesItsFullWay) {
    build();
    Globals::trafficWarmedUp = true;
    step(2.5);
    ASSERT_EQ(GameStateManager::gameState, GameState::RUNNING);
    for (int i = 0; i < 4; ++i) hud_->playWow(static_cast<float>(i) * 50.0f, 90.0f);
    step(0.9);  // the first four are near the top of their rise
    // Four slots are taken, so this one reuses slot 0, whose rise began 0.9 s ago at x 0. The new
    // x of -100 tells the two apart: it must still be there after 0.3 s, and after 1.8 s the slot
    // has to be parked at the top of a full rise.
    hud_->playWow(-100.0f, 90.0f);
    const GameObject* slot0 = hud_->wowItems()[0].object;
    ASSERT_NE(slot0, nullptr);
    EXPECT_EQ(hud_->wowItems()[0].label->text(), "+100");
    // The old rise would have ended within 0.3 s and parked the new text: it must not.
    step(0.3);
    EXPECT_FLOAT_EQ(slot0->localPosition().x, -100.0f);
    step(1.5);
    EXPECT_FLOAT_EQ(slot0->localPosition().x, HUDManager::kParkedX);
    EXPECT_NEAR(slot0->localPosition().y, HUDManager::kWowY + HUDManager::kWowRise, 2.0f);
}

TEST_F(RaceHud, ThePauseMenuSlidesInAndTheGameOverPanelComesDownToItsPlace) {
    build();
    Globals::trafficWarmedUp = true;
    step(2.5);
    hud_->pausePressed();
    step(0.5);
    ASSERT_TRUE(hud_->paused);
    EXPECT_FLOAT_EQ(hud_->buttonsPanel()->localPosition().x, hud_->buttonsShownX());
    EXPECT_FALSE(hud_->hudPanel()->activeSelf());
    hud_->optionsPressed();
    step(0.5);
    EXPECT_FLOAT_EQ(hud_->optionsPanel()->localPosition().x, hud_->optionsShownX());
    hud_->optionsOKPressed();
    step(2.5);
    EXPECT_FALSE(hud_->paused);
    EXPECT_TRUE(hud_->hudPanel()->activeSelf());

    // The 2 s cover the 0.9 s wait and the panel's way down, but not the counting of the results:
    // lastButtonSetPlayed is still false then and turns true within the next 3 s.
    GameStateManager::carState = CarState::CRASHED;
    step(2.0);
    ASSERT_TRUE(hud_->gameOverShown());
    EXPECT_FLOAT_EQ(hud_->gameOverPanel()->localPosition().y, HUDManager::kGameOverRestY);
    // The back key leaves for the main menu once the results have counted.
    EXPECT_FALSE(hud_->lastButtonSetPlayed);
    step(3.0);
    EXPECT_TRUE(hud_->results()->record().finished);
    EXPECT_TRUE(hud_->lastButtonSetPlayed);
    EXPECT_EQ(engine_->findComponent<UiLabel>(hudnames::kFinalScore)->text(), std::to_string(hud_->finalizedScore));
}

TEST_F(RaceHud, AControllersStartPausesAndResumesAndItsAHonksOnlyWhileDriving) {
    build();
    Globals::trafficWarmedUp = true;
    step(2.5);
    // Each change of the key is followed by six frames, so a held key must act on being pressed
    // and not once per frame.
    auto press = [this](Key k, bool held) {
        engine_->input().setKey(k, held);
        step(0.1);
    };
    SoundManager* sound = engine_->findComponent<SoundManager>(SoundManager::kObjectName);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->audioCarHorn, nullptr);
    press(Key::Headlights, true);
    EXPECT_TRUE(sound->audioCarHorn->isPlaying());
    press(Key::Headlights, false);

    press(Key::Pause, true);
    press(Key::Pause, false);
    step(0.5);
    ASSERT_TRUE(hud_->paused);
    EXPECT_EQ(hud_->curMenu, 0);
    // Over the pause menu, A (which is also the headlight key) presses the focused button only.
    press(Key::Headlights, true);
    EXPECT_FALSE(sound->audioCarHorn->isPlaying());
    press(Key::Headlights, false);

    press(Key::Pause, true);
    press(Key::Pause, false);
    step(4.0);  // the 3-2-1 countdown
    EXPECT_FALSE(hud_->paused);
    EXPECT_EQ(hud_->curMenu, -1);
}

TEST_F(RaceHud, EveryFinishedRunAddsOneToTimesPlayedAndRestartRunsTheRaceAgain) {
    build();
    Globals::trafficWarmedUp = true;
    const int played = SaveGameManager::getTimesPlayed();
    for (int run = 1; run <= 2; ++run) {
        step(2.5);
        GameStateManager::carState = CarState::CRASHED;
        step(2.0);
        // Looked up each time because the restart loads the scene again, and hud_ still points at
        // the HUD of the first build.
        ASSERT_TRUE(engine_->findComponent<HUDManager>(hud::kObjectName)->gameOverShown());
        engine_->findComponent<HUDManager>(hud::kObjectName)->restartPressed();
        EXPECT_EQ(GameStateManager::menuToLoad, "restart");
        // carState is a static and survives the reload; left at CRASHED it could end the new race
        // as well.
        GameStateManager::carState = CarState::GOING;
        step(0.1);
        EXPECT_EQ(SaveGameManager::getTimesPlayed(), played + run);
    }
    // A run left from the pause menu is not a finished one.
    step(2.5);
    HUDManager* hud = engine_->findComponent<HUDManager>(hud::kObjectName);
    hud->pausePressed();
    step(0.5);
    hud->mainMenuPressed();
    EXPECT_EQ(hud->record().ended, RunEnd::Quit);
    EXPECT_EQ(SaveGameManager::getTimesPlayed(), played + 2);
    // Leaving from the pause must undo the slowed time, or what follows would run at the paused
    // scale.
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
}

TEST_F(RaceHud, TheSpeedTipWaitsForThePlayerInTheFirstRunOfTheScoringModesAndThenNeverAgain) {
    const struct {
        GameMode mode;
        bool tip;
    } cases[] = {{GameMode::SPRINT, true},
                 {GameMode::TIME_ATTACK, true},
                 {GameMode::RELAX, false},
                 {GameMode::DAILY, false},
                 {GameMode::POLICE, false}};
    for (const auto& c : cases) {
        GameStateManager::resetStatics();
        GameStateManager::gameMode = c.mode;
        SaveGameManager::savePlayedSpeedTutorial(false);
        build();
        step(5.0);
        ASSERT_EQ(GameStateManager::gameState, GameState::RUNNING);
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(shown(modenames::kTutorialSpeedPanel), c.tip);
        EXPECT_EQ(hud_->paused, c.tip);
        if (!c.tip) continue;
        // The run waits behind the tip, the driving HUD hidden; the back key answers it too.
        EXPECT_FALSE(hud_->hudPanel()->activeSelf());
        EXPECT_EQ(HUDManager::closeDialogCallback, modenames::kTutorialSpeedContinuePressed);
        const double waiting = engine_->time().gameTime();
        step(3.0);
        EXPECT_LT(engine_->time().gameTime() - waiting, 0.01);
        // The message is the one named in closeDialogCallback, so this takes the same path as the
        // back key. The 1.5 s resume countdown is still running after 1 s and over after 2.
        engine_->find(hud::kObjectName)->sendMessage(modenames::kTutorialSpeedContinuePressed);
        EXPECT_FALSE(shown(modenames::kTutorialSpeedPanel));
        EXPECT_TRUE(SaveGameManager::getPlayedSpeedTutorial());
        EXPECT_TRUE(HUDManager::closeDialogCallback.empty());
        step(1.0);
        EXPECT_TRUE(hud_->paused) << "the resume countdown runs";
        step(1.0);
        EXPECT_FALSE(hud_->paused);
        EXPECT_TRUE(hud_->hudPanel()->activeSelf());
        // Seen once: the next run goes on from GO.
        build();
        // Mode and statics are as the last run left them, so the saved flag is what keeps the tip
        // away now.
        step(5.0);
        EXPECT_FALSE(shown(modenames::kTutorialSpeedPanel));
        EXPECT_FALSE(hud_->paused);
    }
}

TEST_F(RaceHud, TheBrakeReminderComesToPlayersWhoCrashWithoutBrakingAndBlinksBesideTheirBrake) {
    // The rows fit crashes % frequency == 1 with fewer than five crashes and no brake press. 3 % 2
    // and 4 % 3 leave 1 and are due, 3 % 3 leaves 0 and is not; 5 % 4 and 9 % 8 leave 1 too, but
    // have too many crashes.
    const struct {
        int crashes, brakes, frequency;
        bool due;
    } rules[] = {{0, 0, 2, false}, {1, 0, 2, true}, {1, 0, 7, true},  {2, 0, 2, false}, {3, 0, 2, true},
                 {3, 0, 3, false}, {4, 0, 3, true}, {5, 0, 4, false}, {1, 1, 2, false}, {9, 0, 8, false}};
    for (const auto& r : rules)
        EXPECT_EQ(DrivingPrompts::brakeReminderDue(r.crashes, r.brakes, r.frequency), r.due)
            << r.crashes << " crashes, " << r.brakes << " brakes, frequency " << r.frequency;

    const struct {
        std::string_view steering;
        std::string_view acceleration;
        const char* reminder;
    } layouts[] = {
        {SaveGameManager::STEERING_TOUCH, SaveGameManager::ACCELERATION_MANUAL, modenames::kDontForgetBrakesRight},
        {SaveGameManager::STEERING_WHEEL, SaveGameManager::ACCELERATION_MANUAL, modenames::kDontForgetBrakesRight},
        {SaveGameManager::STEERING_TILT, SaveGameManager::ACCELERATION_MANUAL, modenames::kDontForgetBrakesLeft},
        {SaveGameManager::STEERING_TOUCH, SaveGameManager::ACCELERATION_AUTO, modenames::kDontForgetBrakesMiddle},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(std::string(l.steering) + " " + std::string(l.acceleration));
        GameStateManager::resetStatics();
        GameStateManager::timesCrashed = 1;
        SaveGameManager::saveSteeringMode(l.steering);
        SaveGameManager::saveAccelerationMode(l.acceleration);
        build();
        step(5.0);
        const DrivingPrompts& prompts = *hud_->prompts();
        ASSERT_NE(prompts.reminder(), nullptr);
        EXPECT_EQ(prompts.reminder()->name(), l.reminder);
        // Showing the reminder raises this value. resetStatics() at the top of the round sets it
        // back, so it reads 3 for each layout instead of climbing.
        EXPECT_EQ(GameStateManager::BRAKE_REMINDER_FREQUENCY, 3);
        // After 0.5 s: shown 0.6, hidden 0.1, shown 0.8, hidden 0.1, shown 2.1, then gone.
        const std::pair<double, bool> blink[] = {{0.5, true},  {1.1, false}, {1.2, true},
                                                 {2.0, false}, {2.1, true},  {4.2, false}};
        // The entries are pairs of seconds and shown. Adding up the intervals gives the times: 0.5
        // + 0.6 = 1.1, + 0.1 = 1.2, + 0.8 = 2.0 and so on to 4.2. The size is asserted first
        // because the loop indexes by it.
        ASSERT_EQ(prompts.reminderChanges().size(), std::size(blink));
        for (std::size_t i = 0; i < std::size(blink); ++i) {
            EXPECT_NEAR(prompts.reminderChanges()[i].first, blink[i].first, 1.5 * kFrame) << i;
            EXPECT_EQ(prompts.reminderChanges()[i].second, blink[i].second) << i;
        }
        EXPECT_FALSE(shown(l.reminder));
    }
    // With the frequency grown to 3, one crash still reminds; a brake press ends it for good.
    GameStateManager::timesBrakePressed = 1;
    // No resetStatics() here: timesCrashed is still 1, and 1 % 3 = 1 would be due, so the missing
    // reminder is down to the brake press.
    build();
    step(1.0);
    EXPECT_EQ(hud_->prompts()->reminder(), nullptr);
}

TEST_F(RaceHud, TheHelpersShowBesideTheControlsInAFirstRaceAndGoWithTheirControlATapOrTime) {
    SaveGameManager::saveSteeringMode(SaveGameManager::STEERING_TOUCH);
    SaveGameManager::saveAccelerationMode(SaveGameManager::ACCELERATION_MANUAL);
    build();
    step(3.0);  // just after GO
    ASSERT_EQ(GameStateManager::gameState, GameState::RUNNING);
    EXPECT_TRUE(shown(modenames::kGasHelperPanel));
    EXPECT_TRUE(shown(modenames::kBrakeHelperPanel));
    EXPECT_FALSE(shown(modenames::kAutoAccHelperPanel));
    hud_->gasPressed(true);
    step(0.1);
    EXPECT_FALSE(shown(modenames::kGasHelperPanel)) << "used";
    EXPECT_TRUE(shown(modenames::kBrakeHelperPanel));
    engine_->find(hud::kObjectName)->sendMessage(modenames::kBrakeHelperPressed);
    EXPECT_FALSE(shown(modenames::kBrakeHelperPanel)) << "tapped";

    // Tilt steering: the same two, by the marks of the screen halves instead of the buttons.
    const Vec3 byButton = engine_->find(modenames::kGasHelperPanel)->localPosition();
    GameStateManager::resetStatics();
    SaveGameManager::saveSteeringMode(SaveGameManager::STEERING_TILT);
    build();
    step(3.0);
    EXPECT_TRUE(shown(modenames::kGasHelperPanel));
    EXPECT_TRUE(shown(modenames::kBrakeHelperPanel));
    // Being shown would not tell that the helper moved, as it is shown in both layouts; the
    // changed height does.
    EXPECT_NE(engine_->find(modenames::kGasHelperPanel)->localPosition().y, byButton.y);

    // Automatic acceleration: its own helper, gone after a while untouched.
    GameStateManager::resetStatics();
    SaveGameManager::saveAccelerationMode(SaveGameManager::ACCELERATION_AUTO);
    build();
    step(3.0);
    EXPECT_TRUE(shown(modenames::kAutoAccHelperPanel));
    EXPECT_FALSE(shown(modenames::kGasHelperPanel));
    step(DrivingPrompts::kHelperSeconds + 0.5);
    EXPECT_FALSE(shown(modenames::kAutoAccHelperPanel));

    // After a finished race, none.
    SaveGameManager::incrementTimesPlayed();
    build();
    step(3.0);
    for (const char* helper :
         {modenames::kGasHelperPanel, modenames::kBrakeHelperPanel, modenames::kAutoAccHelperPanel})
        EXPECT_FALSE(shown(helper)) << helper;
}

}  // namespace
}  // namespace rl::testing
