/*
 * Runs one race from the countdown to the exit: it counts distance, score, combos and cash,
 * decides when the run ends, and moves the panels that show all this. start() finds the scene's
 * objects, puts values and panels at rest and starts CountDown(), which sets the game state to
 * RUNNING at GO. From then on fixedUpdate() does the counting and the end checks, while update()
 * reads the back, pause and headlight keys. Slides, fades, bonuses and countdowns are routines
 * spread over frames, and flags such as runEnded_, paused and exitButtonReady keep them from
 * crossing. The pause menu's page is curMenu: -1 closed, 0 the buttons, 1 the options.
 */
#include "hud/HUDManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "audio/SoundManager.h"
#include "hud/DrivingPrompts.h"
#include "hud/HudLabels.h"
#include "hud/HudNames.h"
#include "hud/HudObjects.h"
#include "hud/PoliceChase.h"
#include "hud/ResultsScreen.h"
#include "menus/OptionsSliderManager.h"
#include "persistence/SaveGameManager.h"
#include "persistence/SecureSaveGameManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiSprite.h"
#include "state/GameStateManager.h"
#include "state/Globals.h"
#include "state/SceneNames.h"
#include "vehicle/CarMover.h"
#include "world/AmbulanceController.h"

namespace rl {

using namespace hudnames;

namespace {

// Changes one axis of a copied position and writes it back, so a slide along x leaves the object's
// y and z alone.
void setLocalX(GameObject& o, float x) {
    Vec3 p = o.localPosition();
    p.x = x;
    o.setLocalPosition(p);
}
void setLocalY(GameObject& o, float y) {
    Vec3 p = o.localPosition();
    p.y = y;
    o.setLocalPosition(p);
}

/// The label formats of the HUD: "f1", "f2", "f0" and "#" (a whole number, nothing for 0).
std::string fixed(float v, int decimals) { return fmt::format("{:.{}f}", v, decimals); }
// std::lround rounds halves away from zero, so 0.4 gives an empty text and 0.5 gives "1"; a
// standing car therefore shows no number.
std::string wholeOrEmpty(float v) {
    const long r = std::lround(v);
    return r == 0 ? std::string() : std::to_string(r);
}

// The modes for which fixedUpdate() calls scoringStep(). In the others curTopSpeedTimer stays 0
// after start(), so playWow() builds no combo there.
bool scoringMode() {
    return GameStateManager::gameMode == GameMode::SPRINT || GameStateManager::gameMode == GameMode::TIME_ATTACK;
}
// The modes in which curTime runs down and can end the run. refreshLabels() writes the clock and
// pausePressed() applies its late cut-off in these modes too, so a new timed mode belongs in this
// list.
bool timedMode() {
    const GameMode m = GameStateManager::gameMode;
    return m == GameMode::TIME_ATTACK || m == GameMode::DAILY || m == GameMode::POLICE;
}

}  // namespace

// Gives nullptr for None as well as for a value outside the enumerators, so a caller must test the
// result before using it as text.
const char* runEndName(RunEnd end) {
    switch (end) {
        case RunEnd::None: return nullptr;
        case RunEnd::Crash: return "crash";
        case RunEnd::Idle: return "idle";
        case RunEnd::Quit: return "quit";
        case RunEnd::Clock: return "clock";
        case RunEnd::Escape: return "escape";
    }
    return nullptr;
}

// Keeps x even when there is no object: slideHorizontalNew() works from x, so a slide still
// reaches its target and the indicator logic goes on in a scene without the panel.
void IndicatorPanel::setX(float v) {
    x = v;
    if (object) setLocalX(*object, v);
}

// The table is a function-local static: it is built at the first call, shared by the HUDManager
// objects, and the returned pointer stays valid afterwards. A handler that is to be reached by
// message needs its entry here.
const MessageTable* HUDManager::messages() const {
    static const MessageTable table = MessageTable()
                                          .on(kPausePressed, &HUDManager::pausePressed)
                                          .on(kPause, &HUDManager::pause)
                                          .on(kRestartPressed, &HUDManager::restartPressed)
                                          .on(kMainMenuPressed, &HUDManager::mainMenuPressed)
                                          .on(kGaragePressed, &HUDManager::garagePressed)
                                          .on(kOptionsPressed, &HUDManager::optionsPressed)
                                          .on(kOptionsOkPressed, &HUDManager::optionsOKPressed)
                                          .on(kSteeringTypePressed, &HUDManager::steeringTypePressed)
                                          .on(kAccelerationTypePressed, &HUDManager::accelerationTypePressed)
                                          .on(kSetNewScore, &HUDManager::setNewScore)
                                          .on(hud::kPlayGameOverScreenMessage, &HUDManager::playGameOverScreen)
                                          .on(kBreakCombo, &HUDManager::breakCombo)
                                          .on(hud::kLeftPressedMessage, &HUDManager::leftPressed)
                                          .on(hud::kRightPressedMessage, &HUDManager::rightPressed)
                                          .on(hud::kGasPressedMessage, &HUDManager::gasPressed)
                                          .on(hud::kBrakePressedMessage, &HUDManager::brakePressed)
                                          .on(hud::kSelektorPressedMessage, &HUDManager::selektorPressed)
                                          .on(kFadeBlackUpdate, &HUDManager::fadeBlackUpdate)
                                          .on(kSoundSliderChanged, &HUDManager::soundSliderChanged)
                                          .on(kMusicSliderChanged, &HUDManager::musicSliderChanged);
    return &table;
}

// Rounds to the nearest whole number, halves to the even neighbour: 2.5 gives 2, 3.5 gives 4.
// Since it starts from floor(), negatives work too: -2.5 has floor -3 and fraction 0.5, -3 is odd,
// so the result is -2.
int HUDManager::roundHalfToEven(double score) {
    const double r = std::floor(score);
    const double frac = score - r;
    double out = r;
    // std::fmod keeps the sign of its first argument, so an odd negative gives -1; comparing with
    // 0 rather than 1 catches odd numbers on both sides.
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) out = r + 1.0;
    // Converting a double outside int's range is undefined in C++, so a huge score is held at the
    // limits before the cast.
    if (out > 2147483647.0) return 2147483647;
    if (out < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(out);
}

// Set-up -----------------------------------------------------------------------------------------------

void HUDManager::findObjects() {
    // A scene may lack some of these objects and leave the pointer null. Code that uses one
    // therefore tests it first or hands it to setShown(), and new uses must do the same.
    Engine& e = engine();
    hudPanel_ = e.find(kHudPanel);
    scorePanel_ = e.find(kScorePanel);
    distancePanel_ = e.find(kDistancePanel);
    cashPanel_ = e.find(kCashPanel);
    freeRidePanel_ = e.find(kFreeRidePanel);
    moneyBackground_ = e.find(kMoneyBackgroundPanel);
    timeLeftPanel_ = e.find(kTimeLeftPanel);
    timeLeftText_ = e.findComponent<UiLabel>(kTimeLeftValue, Lookup::Optional);
    dailyCashText_ = e.findComponent<UiLabel>(kDailyCashValue, Lookup::Optional);
    soundSlider_ = e.findComponent<UiSlider>(kSoundSlider, Lookup::Optional);
    musicSlider_ = e.findComponent<UiSlider>(kMusicSlider, Lookup::Optional);
    hudLeft_ = e.find(kHudLeft);
    hudRight_ = e.find(kHudRight);
    buttonPause_ = e.find(kPauseButton);
    buttonsPanel_ = e.find(kButtonsPanel);
    optionsPanel_ = e.find(kOptionsPanel);
    gameOverPanel_ = e.find(kGameOverPanel);
    watchAndShareButton_ = e.find(kWatchAndShare);
    lensFlareCamera_ = e.find(kLensFlareCamera);
    scoreUp1_ = e.find(kScoreUp1);
    scoreUp2_ = e.find(kScoreUp2);
    scoreText_ = e.findComponent<UiLabel>(kScoreValue, Lookup::Optional);
    distanceText_ = e.findComponent<UiLabel>(kDistanceValue, Lookup::Optional);
    speedText_ = e.findComponent<UiLabel>(kSpeedValue, Lookup::Optional);
    oppositeTimerValue_ = e.findComponent<UiLabel>(kOppositeValue, Lookup::Optional);
    topSpeedTimerText_ = e.findComponent<UiLabel>(kTopSpeedValue, Lookup::Optional);
    comboTextValue_ = e.findComponent<UiLabel>(kComboValue, Lookup::Optional);
    comboBackground_ = e.findComponent<UiWidget>(kComboBackground, Lookup::Optional);
    countDownText_ = e.findComponent<UiLabel>(kCountdown, Lookup::Optional);
    finalScore_ = e.findComponent<UiLabel>(kFinalScore, Lookup::Optional);
    steeringCaption_ = e.findComponent<UiLabel>(kSteeringCaption, Lookup::Optional);
    accelerationCaption_ = e.findComponent<UiLabel>(kAccelerationCaption, Lookup::Optional);
    blackFader_ = e.findComponent<UiSprite>(kBlackFader, Lookup::Optional);
    dirtyLens_ = e.findComponent<UiWidget>(kDirtyLens, Lookup::Optional);
    whiteThunder_ = e.find(kWhiteThunder);
    buttonSelektor_ = e.find(kSelektorButton);
    buttonSiren_ = e.find(kSirenButton);
    brakeAutoAnalog_ = e.find(kBrakeAutoAnalog);
    brakeAutoDigital_ = e.find(kBrakeAutoDigital);
    digitalSteerPanel_ = e.find(kDigitalSteerPanel);
    digitalGasBrakePanel_ = e.find(kDigitalGasBrakePanel);
    digitalSteerAutoAccPanel_ = e.find(kDigitalSteerAutoAccPanel);
    analogSteerPanel_ = e.find(kAnalogSteerPanel);
    wheelSteerPanel_ = e.find(kWheelSteerPanel);
    oppositePanel.object = e.find(kOppositePanel);
    topSpeedPanel.object = e.find(kTopSpeedPanel);
    comboPanel.object = e.find(kComboPanel);

    // Fills a bonus slot with whichever parts the object has. A missing object leaves the slot
    // empty, and showBonus() then returns at once.
    auto bonus = [&](BonusItem& item, const char* name) {
        item.object = e.find(name);
        if (!item.object) return;
        item.label = item.object->getComponent<UiLabel>();
        item.widget = item.object->getComponent<UiWidget>();
    };
    // The four slots match the "% 4" in selectEmptyWowText(); the two numbers must change
    // together.
    for (int i = 0; i < 4; ++i) {
        bonus(wowTexts_[i], kWowTexts[i]);
        bonus(wowCash_[i], kWowCash[i]);
    }
    bonus(wowDouble_, kWowDouble);
    bonus(wowCashDouble_, kWowCashDouble);

    soundManager_ = e.findComponent<SoundManager>(SoundManager::kObjectName, Lookup::Optional);
    optionsSliderManager_ = e.findComponent<OptionsSliderManager>(kOptionsSliderManager, Lookup::Optional);
}

// The order matters: objects are found before they are used, the panels' built positions are read
// before the panels are moved aside, and the player's body is looked up before the siren button is
// decided on.
void HUDManager::start() {
    Engine& e = engine();
    if (lensFlareCamera_ == nullptr) lensFlareCamera_ = e.find(kLensFlareCamera);
    if (lensFlareCamera_) lensFlareCamera_->setActive(false);

    GameStateManager::crashedOnce = false;
    findObjects();
    // The three helper components may already stand on the HUD's object or are added here, so a
    // scene need not carry them.
    results_ = gameObject().getComponent<ResultsScreen>();
    if (!results_) results_ = &gameObject().addComponent<ResultsScreen>();
    police_ = gameObject().getComponent<PoliceChase>();
    if (!police_) police_ = &gameObject().addComponent<PoliceChase>();
    prompts_ = gameObject().getComponent<DrivingPrompts>();
    if (!prompts_) prompts_ = &gameObject().addComponent<DrivingPrompts>();
    DAILY_OVERTAKE_BONUS = kDailyOvertakeBonusBase * 2;
    if (GameStateManager::selectedLevel == Level::DESERT) yellowColorWow = Color{0.8f, 0.51f, 0.0f, 1.0f};
    setupSleepTimeout();
    // Without a tagged body carMover_ keeps its former value, and the control handlers and
    // readCar() test it for null.
    if (GameObject* body = e.findWithTag(kPlayerBodyTag)) {
        carMover_ = body->getComponent<CarMover>();
        ambulanceController_ = body->getComponent<AmbulanceController>();
    }
    if (GameObject* music = e.find(SoundManager::kMenuMusicObject); music && soundManager_)
        soundManager_->fadeoutAndDestroy(1.0f, music->getComponent<AudioSource>());
    showSelektorAndSiren();

    // The clock starts at 100 seconds of game time. fixedUpdate() takes time off it only while the
    // state is RUNNING, so the countdown costs the player nothing.
    curTime = 100;
    curScore = 0;
    curMiles = 0;
    curCloseOvertakes = 0;
    totalTimeAtTopSpeed = totalTimeAtOpposite = 0;
    curOppositeTimer = curTopSpeedTimer = 0;
    curOverTakeCombos = maxOverTakeCombos = 0;
    paused = false;
    exitButtonReady = true;
    closeDialogCallback.clear();
    // An indicator panel is in view at x 0 and hidden kPanelHideX to one side: the opposite-lane
    // and combo panels to the left, the top-speed panel to the right. The activation tests in
    // scoringStep() and playWow() expect exactly these resting places.
    oppositePanel.setX(-kPanelHideX);
    topSpeedPanel.setX(kPanelHideX);
    comboPanel.setX(-kPanelHideX);
    setShown(scoreUp1_, false);
    setShown(scoreUp2_, false);
    if (scoreText_) scoreText_->color = yellowColor;
    // Bonus items wait at kParkedX instead of being switched off; showBonus() brings one in and
    // moveWow() sends it back.
    for (BonusItem* item : {&wowTexts_[0], &wowTexts_[1], &wowTexts_[2], &wowTexts_[3], &wowCash_[0], &wowCash_[1],
                            &wowCash_[2], &wowCash_[3], &wowDouble_, &wowCashDouble_})
        if (item->object) setLocalX(*item->object, kParkedX);
    if (wowDouble_.label) wowDouble_.label->setText("+2500");
    // In the daily mode the amounts stand on labels of their own and do not change during the run,
    // so they are written once here and playWow() passes an empty text to showBonus().
    if (GameStateManager::gameMode == GameMode::DAILY) {
        for (const char* name : kWowCashTexts)
            if (UiLabel* l = e.findComponent<UiLabel>(name, Lookup::Optional))
                l->setText("+" + std::to_string(DAILY_OVERTAKE_BONUS));
        if (UiLabel* l = e.findComponent<UiLabel>(kWowCashDoubleText, Lookup::Optional))
            l->setText("+" + std::to_string(2 * DAILY_OVERTAKE_BONUS));
    }
    // The positions the scene was built with are the shown places of the two menu pages. Later
    // slides are worked out from these stored values, not from where a page happens to be.
    if (buttonsPanel_) buttonsShownX_ = buttonsPanel_->localPosition().x;
    if (optionsPanel_) optionsShownX_ = optionsPanel_->localPosition().x;
    // The button page waits menuDiff to the left of its place and the options page menuDiff to the
    // right, so changing page looks like one sideways move.
    if (buttonsPanel_) setLocalX(*buttonsPanel_, buttonsShownX_ - menuDiff);
    if (optionsPanel_) setLocalX(*optionsPanel_, optionsShownX_ + menuDiff);
    // Only high quality keeps the lens dirt. Otherwise its object is switched off, and
    // dirtyLensStep() returns early because the object is not active.
    if (dirtyLens_) {
        if (GameStateManager::gfxQuality == GfxQuality::HIGH)
            dirtyLens_->alpha = 0.001f;
        else
            dirtyLens_->gameObject().setActive(false);
    }
    setShown(whiteThunder_, false);
    // Gives the first fixedUpdate() a starting point; otherwise its realDeltaTime would cover the
    // time before this set-up as well.
    lastRealTime = static_cast<float>(time().realTime());

    startRoutine(CountDown());

    // An unknown saved steering text is taken as tilt, so the acceleration still applies.
    const std::string acc = SaveGameManager::getAccelerationMode();
    // An empty setting, with nothing saved yet, means manual; a text other than the manual one
    // means automatic.
    const AccelerationMode acceleration =
        acc.empty() || acc == SaveGameManager::ACCELERATION_MANUAL ? AccelerationMode::MANUAL : AccelerationMode::AUTO;
    const std::string steer = SaveGameManager::getSteeringMode();
    ControllerMode steering = ControllerMode::ANALOG;
    if (steer == SaveGameManager::STEERING_TOUCH)
        steering = ControllerMode::DIGITAL;
    else if (steer == SaveGameManager::STEERING_WHEEL)
        steering = ControllerMode::WHEEL;
    else if (!steer.empty() && steer != SaveGameManager::STEERING_TILT)
        log::warn("Unknown steering setting \"{}\"; steering by tilt", steer);
    // The modes must be set before prompts_->setUp(), which picks the brake reminder for the
    // controls in use.
    SwitchSteeringPanelTo(steering, acceleration);
    prompts_->setUp();

    // disablePanels
    setShown(gameOverPanel_, false);
    setShown(optionsPanel_, false);
    setShown(buttonsPanel_, false);
    // The two side parts stay hidden through the countdown; CountDown() shows them at GO.
    setShown(hudLeft_, false);
    setShown(hudRight_, false);
    setupHUDForGameMode();
    if (countDownText_) countDownText_->setText("");

    // Stored at set-up rather than at the run's end, so leaving the daily run early does not skip
    // it.
    if (GameStateManager::gameMode == GameMode::DAILY) SecureSaveGameManager::saveNextDailyDate();
}

// Keeps the screen on while driving. The ways out to the menu and the garage allow sleep again,
// and so does onApplicationPause() when the game goes to the background.
void HUDManager::setupSleepTimeout() { engine().screenSleepAllowed = false; }

void HUDManager::showSelektorAndSiren() {
    GameStateManager::selektorEnabled = true;
    GameStateManager::hornEnabled = true;
    setShown(buttonSelektor_, true);
    // Only a car with a siren has the button (the daily run's own car has none).
    setShown(buttonSiren_, ambulanceController_ != nullptr && GameStateManager::racesPoliceCar());
}

Routine HUDManager::CountDown() {
    GameStateManager::gameState = GameState::STARTING;
    while (!Globals::trafficWarmedUp) co_await WaitSeconds{kWarmUpPoll};
    // Time is taken after the traffic has warmed up, so a slow warm-up delays the count but does
    // not shorten it.
    const double t0 = time().gameTime();
    record_.trafficReadyAt = t0;
    if (lensFlareCamera_ && GameStateManager::canShowFlares()) lensFlareCamera_->setActive(true);
    fadeBlackOut(kFadeOutAtStart);
    setShown(countDownText_ ? &countDownText_->gameObject() : nullptr, true);

    const char* numbers[] = {"3", "2", "1"};
    // The numbers are due at fixed times counted from t0, not a wait after one another, so a
    // number that comes a frame late does not push the next ones back. After the loop "at" is the
    // time for GO.
    double at = t0 + kCountFirst;
    for (const char* n : numbers) {
        co_await untilGameTime(time().gameTime(), at);
        if (countDownText_) countDownText_->setText(n);
        at += kCountStep;
    }
    co_await untilGameTime(time().gameTime(), at);
    if (countDownText_) countDownText_->setText(hudLabel(kLabelGo));
    // From here fixedUpdate() counts and checks for an end, playWow() gives bonuses and the pause
    // button works.
    GameStateManager::gameState = GameState::RUNNING;
    record_.runningAt = time().gameTime();
    setShown(hudLeft_, true);
    setShown(hudRight_, true);
    setupHUDForGameMode();
    if (GameStateManager::gameMode == GameMode::POLICE && police_) police_->waitAndActivatePolice();

    co_await untilGameTime(time().gameTime(), at + kGoShown);
    if (countDownText_) {
        countDownText_->setText("");
        countDownText_->gameObject().setActive(false);
    }
    Globals::canHideFlares = true;
    // A run can end while GO is still showing; the runEnded_ test keeps the helper panels from
    // appearing over its end.
    if (prompts_ && !runEnded_) prompts_->runStarted();
}

void HUDManager::setupHUDForGameMode() {
    // Called at set-up, at GO and after a pause, so it sets the parts from the mode alone and may
    // be repeated freely.
    setShown(scoreUp1_, false);
    setShown(scoreUp2_, false);
    // Which parts of the driving HUD each mode shows: clock, score, distance, cash, score plate.
    struct Parts {
        bool clock, score, distance, cash, plate;
    };
    // These starting values equal those of SPRINT and count only for a mode that none of the cases
    // names.
    Parts p{false, true, true, false, true};
    switch (GameStateManager::gameMode) {
        case GameMode::SPRINT: p = {false, true, true, false, true}; break;
        case GameMode::TIME_ATTACK: p = {true, true, false, false, true}; break;
        case GameMode::RELAX: p = {false, false, false, false, true}; break;
        case GameMode::DAILY: p = {true, false, false, true, false}; break;
        case GameMode::POLICE: p = {true, true, false, false, true}; break;
    }
    setShown(timeLeftPanel_, p.clock);
    setShown(scorePanel_, p.score);
    setShown(distancePanel_, p.distance);
    setShown(cashPanel_, p.cash);
    // The plate stays in free ride: it names the mode rather than standing empty.
    setShown(freeRidePanel_, GameStateManager::gameMode == GameMode::RELAX);
    setShown(moneyBackground_, p.plate);
}

// The physics step ------------------------------------------------------------------------------------------

void HUDManager::fixedUpdate(float dt) {
    // Real time rather than dt, so realDeltaTime is not changed by the time scale of a pause.
    const float now = static_cast<float>(time().realTime());
    realDeltaTime = now - lastRealTime;
    // Texts are rewritten only on a step where more than kLabelInterval has gathered. The flag
    // holds for that single step and is shared with scoringStep() and the police chase, so it must
    // be set before them.
    canUpdateGUITextsTimer += dt;
    canUpdateGUITexts = canUpdateGUITextsTimer > kLabelInterval;
    if (canUpdateGUITexts) canUpdateGUITextsTimer = 0;
    dirtyLensStep(dt);
    const CarReading car = readCar();
    speed = car.speed;

    bool scored = false;
    if (GameStateManager::gameState == GameState::RUNNING) {
        // Only unbroken slowness ends a run: one step at kIdleSpeed or above sets the timer back
        // to 0.
        if (speed < kIdleSpeed) {
            noGasPressedTimer += dt;
            if (noGasPressedTimer > kIdleSeconds) {
                noGasPressedTimer = 0;
                endRun(RunEnd::Idle);
            }
        } else {
            noGasPressedTimer = 0;
        }
        // A crash ends the run in SPRINT alone, and not while leftExtraLife is set. The test is
        // repeated at each running step, so the run ends once that flag is cleared with the car
        // still crashed.
        if (GameStateManager::gameMode == GameMode::SPRINT && GameStateManager::carState == CarState::CRASHED &&
            !GameStateManager::leftExtraLife)
            endRun(RunEnd::Crash);
        // The run ends below 0, not at 0: with 0.01 left and a step of 0.02 the clock stands at
        // -0.01 and the run is over, while refreshLabels() still shows "0.0".
        if (timedMode()) {
            curTime -= dt;
            if (curTime < 0) endRun(RunEnd::Clock);
        }
        // The clock just above may have ended the run in this same step. Testing runEnded_ before
        // chaseStep() keeps the chase from moving on and reporting an escape after that.
        if (GameStateManager::gameMode == GameMode::POLICE && police_ && !runEnded_ &&
            police_->chaseStep(dt, speed, canUpdateGUITexts))
            endRun(RunEnd::Escape);
        if (scoringMode()) {
            scoringStep(dt);
            scored = true;
        }
    }
    // Outside the RUNNING test, so the labels also follow the values during the countdown and
    // after the end.
    if (canUpdateGUITexts) refreshLabels();
    if (police_) police_->arrowsStep();
    lastRealTime = now;

    // With no trace set, nothing is recorded. The swap hands this step's overtakes to the record
    // and leaves stepWows_ empty for the next step.
    if (trace) {
        ScoreStep s;
        s.dt = dt;
        s.speed = speed;
        s.carPosX = carPosX;
        s.crashed = GameStateManager::carState == CarState::CRASHED;
        s.scored = scored;
        s.wows.swap(stepWows_);
        s.scoreAfter = curScore;
        trace->push_back(std::move(s));
    }
}

// Gives an empty reading when there is no car, so the callers need no null test of their own.
HUDManager::CarReading HUDManager::readCar() const {
    if (!carMover_) return {};
    return {carMover_->getSpeed(), carMover_->getPosX()};
}

void HUDManager::endRun(RunEnd why) {
    // A run ends once: a later end check in the same step (or a later step) changes nothing.
    if (runEnded_) return;
    runEnded_ = true;
    record_.ended = why;
    record_.endedAt = time().gameTime();
    // With exitButtonReady off, update() does not pass the back key on to pausePressed(); it leads
    // out again once the results set lastButtonSetPlayed.
    exitButtonReady = false;
    setShown(buttonPause_, false);
    // After a crash the driving HUD stays up and the game-over panel comes after kGameOverDelay.
    // The other ends hide the HUD and show the panel at once.
    if (why == RunEnd::Crash) {
        startRoutine(waitAndOver());
        GameStateManager::gameState = GameState::FINISHED;
        return;
    }
    setShown(hudPanel_, false);
    playGameOverScreen();
    GameStateManager::gameState = GameState::FINISHED;
}

void HUDManager::scoringStep(float dt) {
    // Speed is per hour and dt in seconds, hence 3600: a speed of 180 held for 20 seconds adds 180
    // * 20 / 3600 = 1.
    curMiles += speed * dt / 3600.0f;
    const bool crashed = GameStateManager::carState == CarState::CRASHED;
    // Points grow with the cube of the speed: 100 gives 1 a step, 200 gives 8. This gain and the
    // two squared ones below are per physics step and not multiplied by dt, so the step length
    // decides how fast the score rises.
    if (!crashed && speed > kScoreMinSpeed) curScore += speed * speed * speed * 0.000001f;

    // playWow() winds comboTimer up again at each overtake made at top speed. When it runs out
    // with the combo panel fully in view, the count goes back to 0 and the panel leaves.
    if (comboTimer > 0) {
        comboTimer -= dt;
        if (comboTimer < 0 && comboIndicatorActive && comboPanel.restsAt(0)) {
            curOverTakeCombos = 0;
            decideSpriteComboBackgroundWidth();
            deactivateComboPanel();
        }
    }

    // Kept in the member because playWow() uses the same position to tell whether an overtake was
    // made on the oncoming side.
    carPosX = readCar().x;

    if (GameStateManager::gameMode == GameMode::SPRINT) {
        // The oncoming side changes with the traffic: beyond +kOppositeLaneX when it drives on the
        // left, beyond -kOppositeLaneX otherwise.
        const bool leftHand = GameStateManager::leftHandTrafficEnabled;
        const bool opposite = speed > kScoreMinSpeed && GameStateManager::difficultyMode == DifficultyMode::CIFT_YON &&
                              (leftHand ? carPosX > kOppositeLaneX : carPosX < -kOppositeLaneX);
        if (opposite) {
            curOppositeTimer += dt;
            totalTimeAtOpposite += dt;
            // Comes on top of the normal points: a speed of 90 gives 8100 / 900 = 9 more a step.
            curScore += speed * speed / 900.0f;
            if (canUpdateGUITexts && oppositeTimerValue_) oppositeTimerValue_->setText(fixed(curOppositeTimer, 1));
            // The panel and the score modifier change together, and only when the panel rests in
            // its hidden place. If it is still sliding out, a later step finds it at rest and does
            // both, so modifier steps up and down stay paired.
            if (!oppositeIndicatorActive && oppositePanel.restsAt(-kPanelHideX)) {
                activateOppositePanel();
                increaseScoreModifier();
            }
        } else {
            curOppositeTimer = 0;
            // Mirrors the activation: the modifier goes down only when a fully shown panel starts
            // to leave.
            if (oppositeIndicatorActive && oppositePanel.restsAt(0)) {
                deactivateOppositePanel();
                decreaseScoreModifier();
            }
        }
    }

    if (speed >= kTopSpeed && !crashed) {
        // A second squared gain, which can add to the oncoming one: for a speed of 150 the formula
        // gives 22500 / 3000 = 7.5 a step.
        curScore += speed * speed / 3000.0f;
        curTopSpeedTimer += dt;
        totalTimeAtTopSpeed += dt;
        if (canUpdateGUITexts && topSpeedTimerText_) topSpeedTimerText_->setText(fixed(curTopSpeedTimer, 1));
        if (!topSpeedIndicatorActive && topSpeedPanel.restsAt(kPanelHideX)) {
            activateTopSpeedPanel();
            increaseScoreModifier();
        }
    } else {
        // This timer is also the sign playWow() reads for "at top speed now": above 0 an overtake
        // joins the combo, at 0 it earns the plain bonus.
        curTopSpeedTimer = 0;
        if (topSpeedIndicatorActive && topSpeedPanel.restsAt(0)) {
            deactivateTopSpeedPanel();
            decreaseScoreModifier();
        }
        // A combo lives only while the car stays at top speed.
        curOverTakeCombos = 0;
        decideSpriteComboBackgroundWidth();
        if (comboIndicatorActive && comboPanel.restsAt(0)) deactivateComboPanel();
    }
}

void HUDManager::refreshLabels() {
    // The clock can stand just below 0 at the end of a run, so it is held at 0 for the label.
    if (timeLeftText_ && timedMode()) timeLeftText_->setText(fixed(std::max(curTime, 0.0f), 1));
    if (dailyCashText_) dailyCashText_->setText(std::to_string(dailyCash));
    if (scoreText_) scoreText_->setText(fixed(curScore, 0));
    if (speedText_) speedText_->setText(wholeOrEmpty(speed));
    if (distanceText_) distanceText_->setText(fixed(curMiles, 2));
}

void HUDManager::dirtyLensStep(float dt) {
    if (!dirtyLens_ || !dirtyLens_->gameObject().activeInHierarchy()) return;
    float& a = dirtyLens_->alpha;
    // The alpha drifts towards a random target and turns round once past it. The new target may
    // lie on the wrong side: turning down at 0.10 with a target of 0.15 counts as passed already,
    // so the next step turns again and draws another.
    if ((lensAlphaUp_ && a > newLensAlpha_) || (!lensAlphaUp_ && a < newLensAlpha_)) {
        lensAlphaUp_ = !lensAlphaUp_;
        newLensAlpha_ = random().range(0.001f, 0.175f);
        lensChangeSpeed_ = random().range(0.004f, 0.008f);
    }
    a += (lensAlphaUp_ ? 1.0f : -1.0f) * lensChangeSpeed_ * dt;
}

// Thunder ---------------------------------------------------------------------------------------------------

void HUDManager::animateThunder() {
    if (!whiteThunder_) return;
    // A flash over a flash starts again from the scene's own light.
    if (thunder_) {
        // The scene's light must be put back before it is read below; otherwise the raised light
        // of the running flash would become the base, and overlapping flashes would leave the
        // scene brighter.
        stopRoutine(thunder_);
        engine().renderSettings().ambient = thunderAmbient_;
    }
    thunderAmbient_ = engine().renderSettings().ambient;
    thunder_ = startRoutine(thunderRoutine());
}

Routine HUDManager::thunderRoutine() {
    UiWidget* flash = whiteThunder_->getComponent<UiWidget>();
    whiteThunder_->setActive(true);
    if (flash) flash->alpha = 0;
    // The ambient light rises with the flash from the scene's own (kThunderAmbient in a scene lit
    // like the original storm) and comes back to it.
    const Color base = thunderAmbient_;
    // A running level that starts at kThunderAmbient. setAmbient() adds only its distance from
    // that constant to the scene's own colour, so the same flash works on differently lit scenes.
    float ambient = kThunderAmbient;
    const float speed1 = random().range(6.0f, 9.0f), speed2 = random().range(6.0f, 9.0f);
    const float strength1 = random().range(0.3f, 0.55f), strength2 = random().range(0.3f, 0.5f);
    const bool twice = random().range(0, 1) == 0;
    auto setAmbient = [this, base](float a) {
        const float up = a - kThunderAmbient;
        engine().renderSettings().ambient = Color{base.r + up, base.g + up, base.b + up, base.a};
    };
    // The first of two flashes fades only to 0.05, so the second rises before the screen is quite
    // clear; the last one fades to 0.01.
    const struct {
        float rate, strength, end;
    } flashes[2] = {{speed1, strength1, twice ? 0.05f : 0.01f}, {speed2, strength2, 0.01f}};
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        const auto& f = flashes[i];
        float a = flash ? flash->alpha : 0.0f;
        // The flash rises at its rate and falls at a quarter of it. With rate 8 and strength 0.4
        // it takes about 0.05 seconds up and 0.2 seconds down.
        while (a <= f.strength) {
            const float dt = time().deltaTime();
            a += f.rate * dt;
            ambient += f.rate * 1.33f * dt;
            if (flash) flash->alpha = a;
            setAmbient(ambient);
            co_await NextFrame{};
        }
        while (a >= f.end) {
            const float dt = time().deltaTime();
            a -= f.rate * dt * 0.25f;
            ambient -= f.rate * 1.33f * dt * 0.25f;
            if (flash) flash->alpha = a;
            setAmbient(ambient);
            co_await NextFrame{};
        }
    }
    whiteThunder_->setActive(false);
    // The steps up and down do not cancel exactly, so the light is set once more with a difference
    // of 0, which is the stored base colour.
    setAmbient(kThunderAmbient);
    // Tells animateThunder() that no flash is running, so it does not try to stop a finished
    // routine.
    thunder_ = 0;
}

// Indicators ----------------------------------------------------------------------------------------------------

void HUDManager::increaseScoreModifier() {
    // Counts the score bonuses now running. The count is tested before it is raised: from 0 the
    // first mark appears, from 1 the second.
    if (curScoreModifier == 0) setShown(scoreUp1_, true);
    if (curScoreModifier == 1) setShown(scoreUp2_, true);
    ++curScoreModifier;
    if (scoreText_) scoreText_->color = greenColor;
}

void HUDManager::decreaseScoreModifier() {
    // Tested before the count is lowered, as the mirror of increaseScoreModifier(). The score
    // turns yellow again only when the last bonus goes, so calls up and down must be paired.
    if (curScoreModifier == 2) setShown(scoreUp2_, false);
    if (curScoreModifier == 1) {
        setShown(scoreUp1_, false);
        if (scoreText_) scoreText_->color = yellowColor;
    }
    --curScoreModifier;
}

// The flag turns at the start of the slide, but restsAt() holds only at its end. scoringStep()
// asks for both, so a slide under way is not turned back halfway.
void HUDManager::activateOppositePanel() {
    oppositeIndicatorActive = true;
    slidePanel(oppositePanel, kPanelHideX, kOppositeSlideSpeed);
}
void HUDManager::deactivateOppositePanel() {
    oppositeIndicatorActive = false;
    slidePanel(oppositePanel, -kPanelHideX, -kOppositeSlideSpeed);
}
// This panel is hidden on the right, so its amounts and speeds have the opposite signs to those of
// the other two.
void HUDManager::activateTopSpeedPanel() {
    topSpeedIndicatorActive = true;
    slidePanel(topSpeedPanel, -kPanelHideX, -kTopSpeedSlideSpeed);
}
void HUDManager::deactivateTopSpeedPanel() {
    topSpeedIndicatorActive = false;
    slidePanel(topSpeedPanel, kPanelHideX, kTopSpeedSlideSpeed);
}
void HUDManager::deactivateComboPanel() {
    comboIndicatorActive = false;
    slidePanel(comboPanel, -kPanelHideX, -kComboSlideSpeed);
}

// Moves the panel by an amount from where it is now, so it should be at rest when this is called;
// from a halfway place it would stop beside its resting place. Amount and speed need the same
// sign, or the panel runs away from its target.
void HUDManager::slidePanel(IndicatorPanel& panel, float amount, float slideSpeed) {
    if (panel.slide) stopRoutine(panel.slide);
    panel.slide = 0;
    panel.slide = startRoutine(slideHorizontalNew(&panel, amount, slideSpeed));
}

Routine HUDManager::slideHorizontalNew(IndicatorPanel* panel, float amount, float slideSpeed) {
    const float target = panel->x + amount;
    float remaining = amount;
    const bool right = amount > 0;
    for (;;) {
        // Eases out over the last 50 units by dividing the speed by 1.1 each frame: 600 becomes
        // about 545, then 496.
        if (right ? remaining < 50.0f : remaining > -50.0f) slideSpeed /= 1.1f;
        // The last 3 units are skipped by setting the exact target, which the restsAt() tests
        // need. A frame that carries the panel past the target ends here too, as what remains then
        // has the other sign.
        if (right ? remaining < 3.0f : remaining > -3.0f) {
            panel->setX(target);
            break;
        }
        panel->setX(panel->x + slideSpeed * time().deltaTime());
        remaining = target - panel->x;
        co_await NextFrame{};
    }
    panel->slide = 0;
}

void HUDManager::decideSpriteComboBackgroundWidth() {
    // One width for each number of digits: 7 takes the first, 42 the second, 100 the third. Later
    // lines overrule earlier ones, so the limits must stay in rising order.
    comboBackgroundWidth = SPRITE_COMBO_BACKGROUND_WIDTH_1;
    if (curOverTakeCombos >= 10) comboBackgroundWidth = SPRITE_COMBO_BACKGROUND_WIDTH_2;
    if (curOverTakeCombos >= 100) comboBackgroundWidth = SPRITE_COMBO_BACKGROUND_WIDTH_3;
    if (comboBackground_) comboBackground_->size.x = static_cast<float>(comboBackgroundWidth);
}

// Takes the slots in turn whether or not they are free: the fifth bonus reuses the first slot, and
// showBonus() stops what was still running there.
int HUDManager::selectEmptyWowText() { return curWowTextNo++ % 4; }

// Shows a text only; the caller has to add the points itself.
void HUDManager::showScoreBonus(float posX, const std::string& text) {
    showBonus(wowTexts_[static_cast<std::size_t>(selectEmptyWowText())], posX, kWowY, text, yellowColorWow);
}

void HUDManager::changeScoreModifier(bool up) {
    if (up)
        increaseScoreModifier();
    else
        decreaseScoreModifier();
}

// Close overtakes -----------------------------------------------------------------------------------------------

void HUDManager::playWow(float posX, float carSpeed) {
    // The score is final once the run has ended; the police chase gives nothing for overtakes.
    if (GameStateManager::gameState != GameState::RUNNING || GameStateManager::gameMode == GameMode::POLICE) return;
    ++curCloseOvertakes;
    float bonus = 100.0f;
    // At top speed the overtakes build a combo, and the panel slides in from the second one on.
    if (curTopSpeedTimer > 0) {
        comboTimer = kComboSeconds;
        ++curOverTakeCombos;
        if (comboTextValue_) comboTextValue_->setText(std::to_string(curOverTakeCombos));
        decideSpriteComboBackgroundWidth();
        maxOverTakeCombos = std::max(maxOverTakeCombos, curOverTakeCombos);
        if (curOverTakeCombos >= 2 && !comboIndicatorActive && comboPanel.restsAt(-kPanelHideX)) {
            slidePanel(comboPanel, kPanelHideX, kComboSlideSpeed);
            comboIndicatorActive = true;
        }
        const float comboBonus = static_cast<float>(curOverTakeCombos) * 100.0f;
        // Up to five in a row pay 100 each. Beyond that the speed caps the sum: the eighth at
        // speed 110 pays the lesser of 10 * 20 + 500 = 700 and 800, so 700; at 130 the cap is 1100
        // and it pays the full 800.
        bonus =
            curOverTakeCombos <= 5 ? comboBonus : std::min(std::floor(carSpeed - 100.0f) * 20.0f + 500.0f, comboBonus);
    }
    const int combo = curTopSpeedTimer > 0 ? curOverTakeCombos : 0;
    const int k = selectEmptyWowText();
    Color color = yellowColorWow;
    bool oncoming = false;
    const bool daily = GameStateManager::gameMode == GameMode::DAILY;
    const bool leftHand = GameStateManager::leftHandTrafficEnabled;
    if (GameStateManager::difficultyMode == DifficultyMode::CIFT_YON && !daily &&
        (leftHand ? carPosX > kOppositeWowX : carPosX < -kOppositeWowX)) {
        color = greenColor;
        // Tripled after the cap, so a combo bonus of 700 becomes 2100 on the oncoming side.
        bonus *= 3.0f;
        oncoming = true;
    }
    float scored = 0;
    if (daily) {
        showBonus(wowCash_[k], posX, kWowY, std::string(), color);
        dailyCash += DAILY_OVERTAKE_BONUS;
    } else {
        showBonus(wowTexts_[k], posX, kWowY, "+" + std::to_string(static_cast<long long>(bonus)), color);
        curScore += bonus;
        scored += bonus;
    }
    // True while the window of an earlier overtake is open, which makes this one a double. The
    // extra text appears midway between the two places.
    const bool isDouble = isWowing;
    if (isWowing) {
        const float mid = (curWowingPosX + posX) * 0.5f;
        ++record_.doubles;
        if (daily) {
            showBonus(wowCashDouble_, mid, kWowDoubleY, std::string(), greenColor);
            dailyCash += 2 * DAILY_OVERTAKE_BONUS;
        } else {
            curScore += kDoubleBonus;
            scored += kDoubleBonus;
            showBonus(wowDouble_, mid, kWowDoubleY, "+2500", greenColor);
        }
    }
    if (trace) stepWows_.push_back(ScoreWow{carSpeed, combo, oncoming, isDouble, scored});
    // Must come after the isWowing test above: started earlier, the overtake would open its own
    // window and count as its own double.
    startRoutine(wowStarted(posX));
}

Routine HUDManager::wowStarted(float posX) {
    isWowing = true;
    curWowingPosX = posX;
    co_await WaitSeconds{kDoubleWindow};
    // Each window clears the flag when it ends, so an earlier window can close a later one early.
    isWowing = false;
}

void HUDManager::breakCombo() {
    // Acts only when the panel is fully in view, with -0.01 as room for rounding.
    // deactivateComboPanel() moves by a fixed amount and would miss the hidden place from the
    // middle of a slide.
    if (comboIndicatorActive && comboPanel.x > -0.01f) {
        comboTimer = 0;
        curOverTakeCombos = 0;
        decideSpriteComboBackgroundWidth();
        deactivateComboPanel();
    }
}

// Bonus items ------------------------------------------------------------------------------------------------

void HUDManager::showBonus(BonusItem& item, float posX, float y, const std::string& text, Color color) {
    if (!item.object) return;
    // The slot may still be rising from an earlier bonus: its routine must not park the new one.
    if (item.routine) stopRoutine(item.routine);
    item.routine = 0;
    if (item.label) {
        // Setting the colour also brings back the opacity that moveWow() took from the label last
        // time.
        item.label->setText(text);
        item.label->color = color;
    } else if (item.widget) {
        item.widget->alpha = 1.0f;
    }
    if (item.widget) item.widget->alpha = 1.0f;
    // The position must be set before the routine starts, because moveWow() works out its target
    // from the item's y at that moment.
    setLocalY(*item.object, y);
    setLocalX(*item.object, posX);
    item.routine = startRoutine(moveWow(&item, kWowRise, kWowRiseSpeed));
}

Routine HUDManager::moveWow(BonusItem* item, float amount, float riseSpeed) {
    GameObject* o = item->object;
    const float target = o->localPosition().y + amount;
    float remaining = amount;
    const bool daily = GameStateManager::gameMode == GameMode::DAILY;
    for (;;) {
        // Slows the rise a little each frame over the last 10 units; within 2 units the item
        // counts as arrived.
        if (remaining < 10.0f) riseSpeed /= 1.02f;
        if (remaining < 2.0f) break;
        const float dt = time().deltaTime();
        setLocalY(*o, o->localPosition().y + riseSpeed * dt);
        remaining = target - o->localPosition().y;
        // The daily item fades as a whole widget, the others through the alpha of their label's
        // colour; showBonus() restores both.
        if (daily) {
            if (item->widget) item->widget->alpha -= kWowFadePerSecond * dt;
        } else if (item->label) {
            item->label->color.a -= kWowFadePerSecond * dt;
        }
        co_await NextFrame{};
    }
    setLocalX(*o, kParkedX);  // wowFinished
    item->routine = 0;
}

// Game over ------------------------------------------------------------------------------------------------

Routine HUDManager::waitAndOver() {
    co_await WaitSeconds{kGameOverDelay};
    playGameOverScreen();
}

void HUDManager::playGameOverScreen() {
    // Both endRun() and a message can lead here. The guard keeps the run from being counted as
    // played twice and the results from starting again.
    if (gameOverShown_) return;
    gameOverShown_ = true;
    SaveGameManager::incrementTimesPlayed();
    setShown(gameOverPanel_, true);
    setShown(watchAndShareButton_, false);
    fadeBlackIn(kGameOverSlide);
    // Rounded once here; setNewScore() hands this same number on, so the panel and the results
    // agree.
    finalizedScore = roundHalfToEven(curScore);
    if (finalScore_ && GameStateManager::gameMode != GameMode::DAILY)
        finalScore_->setText(std::to_string(finalizedScore));
    if (soundManager_) soundManager_->fadeOutAllSounds(kGameOverSlide);
    // The results begin when the panel has arrived; without a panel they begin at once.
    if (gameOverPanel_)
        startRoutine(slideToY(gameOverPanel_, kGameOverRestY, kGameOverSlide, [this] { setNewScore(); }));
    else
        setNewScore();
    setShown(hudPanel_, false);
}

void HUDManager::setNewScore() {
    // With no results to wait for, the back key may lead to the main menu straight away.
    if (!results_) {
        lastButtonSetPlayed = true;
        return;
    }
    RunFigures f;
    f.mode = GameStateManager::gameMode;
    f.direction = GameStateManager::difficultyMode;
    f.miles = curMiles;
    f.closeOvertakes = curCloseOvertakes;
    f.topSpeedSeconds = totalTimeAtTopSpeed;
    f.dailyCash = dailyCash;
    f.dailyOvertakeBonus = DAILY_OVERTAKE_BONUS;
    f.finalScore = finalizedScore;
    f.crashedOnce = GameStateManager::crashedOnce;
    if (police_) {
        f.suspectsStopped = police_->curNumNeutralizedSuspects;
        f.suspectCash = police_->totalMoneyFromSuspects;
        f.nextSuspectCash = police_->rates.MONEY_PER_NEUTRALIZED_SUSPECTS;
        f.closeChaseSeconds = police_->totalCloseChaseTime;
    }
    // From the end of the results the back key leaves for the main menu.
    results_->onFinished = [this] { lastButtonSetPlayed = true; };
    // The exits come back below the lines when the results have counted.
    for (const char* name : {kGameOverRestart, kGameOverMainMenu, kGameOverGarage})
        setShown(engine().find(name), false);
    // Comes last, since the figures and onFinished must be in place before the results start to
    // play.
    results_->play(f, MoneyRates::forLevel(GameStateManager::selectedLevel));
}

// Pause and resume ------------------------------------------------------------------------------------------

void HUDManager::setPaused(bool pause) {
    // A repeated call changes nothing, so timesPaused and the paused seconds count each pause
    // once.
    if (pause == paused) return;
    paused = pause;
    time().setTimeScale(pause ? kPausedTimeScale : 1.0f);
    if (pause) {
        // Lets the back key resume from the menu, after update() turned the flag off on the press
        // that opened it.
        exitButtonReady = true;
        ++record_.timesPaused;
        pausedAtGame_ = time().gameTime();
    } else {
        // Measures the game time that went by under kPausedTimeScale, not the real length of the
        // pause.
        record_.gameSecondsPaused += time().gameTime() - pausedAtGame_;
        record_.resumedAtReal = time().realTime();
    }
}

// Ignores its argument and pauses whatever is sent; the way back is setPaused(false) at the end of
// the resume countdown.
void HUDManager::pause(bool) { setPaused(true); }

void HUDManager::pausePressed() {
    // A press acts only on a running run, with no slide or resume countdown under way.
    if (runEnded_ || GameStateManager::gameState != GameState::RUNNING || menuBusy()) return;
    if (paused) {
        // Paused with no menu page open means that something else holds the game, such as the
        // resume countdown, so the press is ignored.
        if (curMenu != -1) moveOut();
        return;
    }
    if (curMenu != -1) return;
    // In a timed mode the last kTimedPauseCutoff seconds cannot be paused.
    if (timedMode() && curTime < kTimedPauseCutoff) return;
    moveIn();
}

void HUDManager::moveIn() {
    setShown(buttonsPanel_, true);
    if (soundManager_) soundManager_->fadeOutAll(kMenuSlide);
    fadeBlackIn(kMenuSlide);
    curMenu = 0;
    setShown(hudPanel_, false);
    // The run goes on during the slide and pauses when the menu arrives.
    menuSlide_ = startRoutine(slideTo(buttonsPanel_, buttonsShownX_, kMenuSlide, true, [this] { pause(true); }));
}

void HUDManager::moveInFast() {
    // Reaches the open and paused menu within one call, for a game going to the background where
    // no slide can be waited for. A running slide and fade are stopped first, or they would go on
    // moving what is set here.
    if (menuSlide_) stopRoutine(menuSlide_);
    menuSlide_ = 0;
    setShown(buttonsPanel_, true);
    if (faderTween_) stopRoutine(faderTween_);
    faderTween_ = 0;
    enableFader();
    fadeBlackUpdate(kFaderAlpha);
    if (buttonsPanel_) setLocalX(*buttonsPanel_, buttonsShownX_);
    if (optionsPanel_) {
        setLocalX(*optionsPanel_, optionsShownX_ + menuDiff);
        optionsPanel_->setActive(false);
    }
    setShown(hudPanel_, false);
    curMenu = 0;
    setPaused(true);
}

void HUDManager::moveOut() {
    // Resuming waits for the countdown; the fade and slide below run meanwhile in real time, as
    // the game is still paused. curMenu is read to choose the page to move and is closed last.
    resumeCountdown_ = startRoutine(CountDownAfterPause(true));
    fadeBlackOut(kMenuSlide);
    if (curMenu == 1) {
        menuSlide_ = startRoutine(slideTo(optionsPanel_, optionsShownX_ + menuDiff, kPageSlide, true, nullptr));
        SaveGameManager::saveSoundVolume(SoundManager::soundVolume);
        SaveGameManager::saveMusicVolume(SoundManager::musicVolume);
        // Options act at once when changed but are saved only here, on leaving the options page.
        const ControllerMode c = GameStateManager::controllerMode;
        SaveGameManager::saveSteeringMode(c == ControllerMode::ANALOG    ? SaveGameManager::STEERING_TILT
                                          : c == ControllerMode::DIGITAL ? SaveGameManager::STEERING_TOUCH
                                                                         : SaveGameManager::STEERING_WHEEL);
        SaveGameManager::saveAccelerationMode(GameStateManager::accelerationMode == AccelerationMode::AUTO
                                                  ? SaveGameManager::ACCELERATION_AUTO
                                                  : SaveGameManager::ACCELERATION_MANUAL);
        showSelektorAndSiren();
        setupSleepTimeout();
    } else if (curMenu == 0) {
        menuSlide_ = startRoutine(slideTo(buttonsPanel_, buttonsShownX_ - menuDiff, kPageSlide, true, nullptr));
    }
    curMenu = -1;
}

Routine HUDManager::CountDownAfterPause(bool fadeInMusic) {
    exitButtonReady = false;
    if (countDownText_) {
        countDownText_->gameObject().setActive(true);
        countDownText_->setText("3");
    }
    // Waits in real seconds, because the game still runs at the paused time scale until GO.
    co_await WaitRealSeconds{kCountStep};
    if (countDownText_) countDownText_->setText("2");
    // Hidden one step after the start, which gives the slide begun by moveOut() time to be seen.
    setShown(buttonsPanel_, false);
    setShown(optionsPanel_, false);
    co_await WaitRealSeconds{kCountStep};
    if (countDownText_) countDownText_->setText("1");
    co_await WaitRealSeconds{kCountStep};
    if (countDownText_) countDownText_->setText(hudLabel(kLabelGo));
    setPaused(false);
    reopenHUDAfterPause();
    if (soundManager_) {
        if (fadeInMusic)
            soundManager_->fadeInAll(kMenuSlide);
        else
            soundManager_->fadeInAllSounds(kMenuSlide);
    }
    co_await WaitRealSeconds{kGoShown};
    if (countDownText_) {
        countDownText_->setText("");
        countDownText_->gameObject().setActive(false);
    }
    exitButtonReady = true;
    // onApplicationPause() reads this handle to tell whether a resume countdown is running.
    resumeCountdown_ = 0;
}

void HUDManager::resumeWithCountdown(bool fadeInMusic) {
    // A countdown already running is replaced, so two cannot write the same label or resume the
    // game twice.
    if (resumeCountdown_) stopRoutine(resumeCountdown_);
    resumeCountdown_ = startRoutine(CountDownAfterPause(fadeInMusic));
}

void HUDManager::reopenHUDAfterPause() {
    setShown(hudPanel_, true);
    setupHUDForGameMode();
    // The modes are unchanged, so the helper panels stay; the call shows the layout again and lets
    // go of the brake, and of the gas with manual acceleration.
    SwitchSteeringPanelTo(GameStateManager::controllerMode, GameStateManager::accelerationMode);
}

void HUDManager::onApplicationPause(bool isPaused) {
    const bool running = GameStateManager::gameState == GameState::RUNNING && !runEnded_;
    // Going away during a running, unpaused run opens the menu at once. If the game is already
    // paused with no countdown, or no run is on, only the screen's sleep setting changes and the
    // sounds are left alone.
    if (running && !paused) {
        if (isPaused) moveInFast();
    } else if (running && isPaused && resumeCountdown_) {
        // Away during the resume countdown: the run must not go on in the background.
        stopRoutine(resumeCountdown_);
        resumeCountdown_ = 0;
        if (countDownText_) {
            countDownText_->setText("");
            countDownText_->gameObject().setActive(false);
        }
        moveInFast();
    } else {
        engine().screenSleepAllowed = isPaused;
        return;
    }
    if (soundManager_) {
        soundManager_->stopAllSounds();
        soundManager_->stopMusic();
    }
    engine().screenSleepAllowed = isPaused;
}

void HUDManager::update(float) {
    // The keyboard's headlight key works like the on-screen headlight button; not over the pause
    // pages and the game-over panel, where a controller's A presses the focused button instead.
    const bool lights = input().keyHeld(Key::Headlights) && curMenu < 0 && !gameOverShown_;
    // Passes on changes only, not each frame. Opening the menu with the key held makes "lights"
    // false and so sends a release.
    if (lights != headlightKeyHeld_) {
        headlightKeyHeld_ = lights;
        selektorPressed(lights);
    }
    const GameState s = GameStateManager::gameState;
    // A controller's Start pauses and resumes as the back key does, but never leaves the results.
    const bool back = input().keyDown(Key::Back) || (input().keyDown(Key::Pause) && !lastButtonSetPlayed);
    if ((s == GameState::RUNNING || s == GameState::FINISHED) && back) {
        // A back press serves one purpose, in this order: close an open dialog, leave finished
        // results, pause or resume.
        if (!closeDialogCallback.empty()) {
            // The name is taken out before it is sent, so a second press does not repeat it and
            // the handler may set a new one.
            const std::string name = std::exchange(closeDialogCallback, std::string());
            gameObject().sendMessage(name);
        } else if (lastButtonSetPlayed) {
            mainMenuPressed();
        } else if (exitButtonReady) {
            pausePressed();
            exitButtonReady = false;
        }
    }
}

// Exits ----------------------------------------------------------------------------------------------------

void HUDManager::leaveFor(const char* target) {
    // A run left early is recorded as Quit; one that has already ended keeps its own reason and
    // time.
    if (!runEnded_) {
        runEnded_ = true;
        record_.ended = RunEnd::Quit;
        record_.endedAt = time().gameTime();
    }
    setPaused(false);
    // setPaused() returns early when the game is not marked as paused, so the scale is set here in
    // any case and the next scene starts at normal speed.
    time().setTimeScale(1.0f);
    // Stored before the scene changes, so the target is still known once the loader scene has
    // replaced this one.
    GameStateManager::menuToLoad = target;
    Engine& e = engine();
    if (e.hasScene(kLoaderScene)) {
        e.loadScene(kLoaderScene);
    } else if (std::string_view(target) == scenes::kRestart) {
        e.loadScene(e.sceneName());
    } else if (e.hasScene(target)) {
        e.loadScene(target);
    } else {
        log::warn("No scene \"{}\" to go to; leaving the game", target);
        e.quit();
    }
}

void HUDManager::restartPressed() { leaveFor(scenes::kRestart); }

void HUDManager::mainMenuPressed() {
    GameStateManager::isBackFromGame = true;
    // Undoes setupSleepTimeout(). A restart has no such line, because the next start() keeps the
    // screen on anyway.
    engine().screenSleepAllowed = true;
    leaveFor(scenes::kMenu);
}

void HUDManager::garagePressed() {
    engine().screenSleepAllowed = true;
    leaveFor(scenes::kCarSelect);
}

// Fader and slides -------------------------------------------------------------------------------------------

void HUDManager::enableFader() {
    if (!blackFader_) return;
    blackFader_->gameObject().setActive(true);
    blackFader_->setEnabled(true);
    // While the fader is up it takes the touches, so they do not reach what lies under it.
    blackFader_->blocksTouches = true;
}

void HUDManager::disableFader() {
    if (!blackFader_) return;
    blackFader_->blocksTouches = false;
    blackFader_->gameObject().setActive(false);
}

void HUDManager::fadeBlackUpdate(float alpha) {
    if (blackFader_) blackFader_->color = Color{0, 0, 0, alpha};
}

void HUDManager::fadeBlackIn(float seconds) {
    enableFader();
    if (faderTween_) stopRoutine(faderTween_);
    // Runs in game time, since the game is still going when the screen darkens. fadeBlackOut()
    // uses real time instead, because it also runs while the game is paused.
    faderTween_ = startRoutine(fadeRoutine(0.0f, kFaderAlpha, seconds, false, false));
}

void HUDManager::fadeBlackOut(float seconds) {
    if (faderTween_) stopRoutine(faderTween_);
    // Starts from kFaderAlpha whatever a stopped fade had reached, and switches the fader off at
    // the end so touches get through again.
    faderTween_ = startRoutine(fadeRoutine(kFaderAlpha, 0.0f, seconds, true, true));
}

Routine HUDManager::fadeRoutine(float from, float to, float seconds, bool realTime, bool disableAtEnd) {
    float t = 0;
    fadeBlackUpdate(from);
    while (t < seconds) {
        co_await NextFrame{};
        t += realTime ? time().unscaledDeltaTime() : time().deltaTime();
        // Held at 1, so a long last frame lands on the end value instead of going past it.
        const float u = seconds > 0 ? std::min(1.0f, t / seconds) : 1.0f;
        fadeBlackUpdate(from + (to - from) * u);
    }
    if (disableAtEnd) disableFader();
    faderTween_ = 0;
}

Routine HUDManager::slideTo(GameObject* panel, float toX, float seconds, bool realTime, std::function<void()> done) {
    // Without a drawn panel the slide still takes its time, so the pause keeps its timing.
    const float fromX = panel ? panel->localPosition().x : toX;
    float t = 0;
    while (t < seconds) {
        co_await NextFrame{};
        t += realTime ? time().unscaledDeltaTime() : time().deltaTime();
        const float u = std::min(1.0f, t / seconds);
        // The squared share starts slowly and ends fast: halfway through the time, a slide from
        // -800 to 0 has covered a quarter of its way and stands at -600.
        if (panel) setLocalX(*panel, fromX + (toX - fromX) * u * u);
    }
    if (panel) setLocalX(*panel, toX);
    // Cleared before done() runs, so a slide started by done() keeps its own handle.
    menuSlide_ = 0;
    if (done) done();
}

// The same curve as slideTo(), but in game time and without a null test: the caller must pass a
// real panel.
Routine HUDManager::slideToY(GameObject* panel, float toY, float seconds, std::function<void()> done) {
    const float fromY = panel->localPosition().y;
    float t = 0;
    while (t < seconds) {
        co_await NextFrame{};
        t += time().deltaTime();
        const float u = std::min(1.0f, t / seconds);
        setLocalY(*panel, fromY + (toY - fromY) * u * u);
    }
    setLocalY(*panel, toY);
    if (done) done();
}

// Controls and options -------------------------------------------------------------------------------------

void HUDManager::SwitchSteeringPanelTo(ControllerMode steering, AccelerationMode acceleration) {
    // Hides the layouts first, so the switch below only has to show the parts its mode needs.
    for (GameObject* p :
         {digitalGasBrakePanel_, digitalSteerPanel_, digitalSteerAutoAccPanel_, analogSteerPanel_, wheelSteerPanel_})
        setShown(p, false);
    // The helpers stood by the old layout's controls.
    if (prompts_ &&
        (steering != GameStateManager::controllerMode || acceleration != GameStateManager::accelerationMode))
        prompts_->hideHelpers();
    // A steering switch lets go of every control held under the old layout.
    if (steering != GameStateManager::controllerMode) {
        leftPressed(false);
        rightPressed(false);
    }
    // Stored only now, because the tests above compare the new choice with the old one.
    GameStateManager::controllerMode = steering;
    GameStateManager::accelerationMode = acceleration;
    const bool manual = acceleration == AccelerationMode::MANUAL;
    if (steeringCaption_)
        steeringCaption_->setText(hudLabel(steering == ControllerMode::ANALOG    ? kLabelTilt
                                           : steering == ControllerMode::DIGITAL ? kLabelTouch
                                                                                 : kLabelWheel));
    if (accelerationCaption_) accelerationCaption_->setText(hudLabel(manual ? kLabelManual : kLabelAuto));
    switch (steering) {
        case ControllerMode::ANALOG:
            if (manual) {
                setShown(analogSteerPanel_, true);
            } else {
                setShown(brakeAutoAnalog_, true);
                setShown(brakeAutoDigital_, false);
            }
            break;
        case ControllerMode::DIGITAL:
            if (manual) {
                setShown(digitalSteerPanel_, true);
                setShown(digitalGasBrakePanel_, true);
            } else {
                setShown(digitalSteerAutoAccPanel_, true);
                setShown(brakeAutoDigital_, true);
                setShown(brakeAutoAnalog_, false);
            }
            break;
        case ControllerMode::WHEEL:
            setShown(wheelSteerPanel_, true);
            if (manual) {
                setShown(digitalGasBrakePanel_, true);
            } else {
                setShown(brakeAutoDigital_, true);
                setShown(brakeAutoAnalog_, false);
            }
            break;
    }
    if (manual) {
        setShown(brakeAutoAnalog_, false);
        setShown(brakeAutoDigital_, false);
        gasPressed(false);
    }
    // Lets go of a brake that was held on a layout now hidden. A release does not count in
    // timesBrakePressed.
    brakePressed(false);
}

// Goes round from tilt to touch to wheel and back to tilt. The change acts at once, but is saved
// when the options page is left.
void HUDManager::steeringTypePressed() {
    const ControllerMode c = GameStateManager::controllerMode;
    const ControllerMode next = c == ControllerMode::ANALOG    ? ControllerMode::DIGITAL
                                : c == ControllerMode::DIGITAL ? ControllerMode::WHEEL
                                                               : ControllerMode::ANALOG;
    SwitchSteeringPanelTo(next, GameStateManager::accelerationMode);
}

void HUDManager::accelerationTypePressed() {
    SwitchSteeringPanelTo(GameStateManager::controllerMode, GameStateManager::accelerationMode == AccelerationMode::AUTO
                                                                ? AccelerationMode::MANUAL
                                                                : AccelerationMode::AUTO);
}

void HUDManager::optionsPressed() {
    // Opens only from the button page and not during a slide, so two presses cannot start crossing
    // slides.
    if (curMenu != 0 || menuBusy()) return;
    curMenu = 1;
    setShown(optionsPanel_, true);
    if (optionsSliderManager_) {
        optionsSliderManager_->initSliders();
    } else {
        if (soundSlider_) soundSlider_->setValue(SoundManager::soundVolume);
        if (musicSlider_) musicSlider_->setValue(SoundManager::musicVolume);
    }
    // Both pages move together in real time, as the game is paused; menuSlide_ keeps the button
    // page's slide.
    if (optionsPanel_) startRoutine(slideTo(optionsPanel_, optionsShownX_, kPageSlide, true, nullptr));
    menuSlide_ = startRoutine(slideTo(buttonsPanel_, buttonsShownX_ - menuDiff, kPageSlide, true, nullptr));
}

void HUDManager::optionsOKPressed() {
    if (curMenu != 1 || menuBusy()) return;
    if (soundManager_) soundManager_->stopAllSounds();
    // curMenu is still 1 here, which makes moveOut() save the options and go straight back to the
    // run.
    moveOut();
}

void HUDManager::leftPressed(bool pressed) {
    if (carMover_) carMover_->setLeftPressed(pressed);
}
void HUDManager::rightPressed(bool pressed) {
    if (carMover_) carMover_->setRightPressed(pressed);
}
void HUDManager::gasPressed(bool pressed) {
    if (carMover_) carMover_->setGasPressed(pressed);
}
void HUDManager::brakePressed(bool pressed) {
    if (carMover_) carMover_->setBrakePressed(pressed);
    // Presses before GO or after the end do not count, so the brake reminder judges by braking
    // during runs.
    if (pressed && GameStateManager::gameState == GameState::RUNNING) ++GameStateManager::timesBrakePressed;
}
// Takes effect while the slider moves; moveOut() stores the volume later.
void HUDManager::soundSliderChanged(float volume) {
    if (soundManager_) soundManager_->setSoundVolume(volume);
}
void HUDManager::musicSliderChanged(float volume) {
    if (soundManager_) soundManager_->setMusicVolume(volume);
}
// Used by both the on-screen button and the headlight key in update(), with true while held and
// false on release.
void HUDManager::selektorPressed(bool pressed) {
    if (carMover_) carMover_->turnSelektorOn(pressed);
}

}  // namespace rl
