/*
 * Runs a race without a HUD of its own: button messages arrive through the message table and are
 * relayed to the car, while the run's progress is kept in the shared GameStateManager. At start
 * the saved control settings are applied first, then the sleep rule that reads them, and last the
 * state becomes RUNNING. From then on update watches each frame for a crash that ends a SPRINT
 * run, and a delayed routine closes it by counting the game and fading the sounds. The car and the
 * sound manager are checked for null before use.
 */
#include "hud/HUDManagerNoUI.h"

#include "audio/SoundManager.h"
#include "hud/HudNames.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"
#include "vehicle/SteeringController.h"

namespace rl {

const MessageTable* HUDManagerNoUI::messages() const {
    // Built on the first call and shared by every instance, which works because the entries are
    // member function pointers and hold no object.
    static const MessageTable table = MessageTable()
                                          .on(hud::kGasPressedMessage, &HUDManagerNoUI::gasPressed)
                                          .on(hud::kBrakePressedMessage, &HUDManagerNoUI::brakePressed)
                                          .on(hud::kLeftPressedMessage, &HUDManagerNoUI::leftPressed)
                                          .on(hud::kRightPressedMessage, &HUDManagerNoUI::rightPressed)
                                          .on(hud::kSelektorPressedMessage, &HUDManagerNoUI::selektorPressed)
                                          .on(hud::kCountDownMessage, &HUDManagerNoUI::CountDown)
                                          .on(hud::kPlayGameOverScreenMessage, &HUDManagerNoUI::playGameOverScreen);
    return &table;
}

void HUDManagerNoUI::start() {
    Engine& e = engine();
    soundManager_ = e.findComponent<SoundManager>(SoundManager::kObjectName);
    carMover_ = e.findComponentWithTag<CarMover>(kPlayerBodyTag);
    controls_ = RaceControlObjects::find(e);

    // The saved control settings come first: the on-screen controls and the sleep rule follow them.
    const std::string acc = SaveGameManager::getAccelerationMode();
    // An empty setting counts as manual; any other text than the manual constant gives AUTO.
    const AccelerationMode acceleration =
        acc.empty() || acc == SaveGameManager::ACCELERATION_MANUAL ? AccelerationMode::MANUAL : AccelerationMode::AUTO;
    const std::string steer = SaveGameManager::getSteeringMode();
    // Tilt, or nothing saved, selects ANALOG; every other value selects DIGITAL.
    const ControllerMode steering =
        steer.empty() || steer == SaveGameManager::STEERING_TILT ? ControllerMode::ANALOG : ControllerMode::DIGITAL;
    SwitchSteeringPanelTo(steering, acceleration);
    // Must follow the switch above, since it reads the acceleration mode stored there.
    setupSleepTimeout();

    // The headlight flash and the horn work here as with the full HUD.
    GameStateManager::selektorEnabled = true;
    GameStateManager::hornEnabled = true;

    // The menu music plays on into the race only when the race was started from the menus.
    if (auto* music = e.findComponent<AudioSource>(SoundManager::kMenuMusicObject, Lookup::Optional);
        music && soundManager_)
        soundManager_->fadeoutAndDestroy(kMenuMusicFade, music);
    CountDown();
}

void HUDManagerNoUI::onApplicationPause(bool paused) {
    // No pause menu here: the run stands still while the game is away and goes on when it is back.
    if (paused && !pausedAway_) {
        // The flag pairs each stop with one restart: a repeated pause does nothing, and a resume
        // with no pause before it leaves the time scale alone.
        pausedAway_ = true;
        time().setTimeScale(Time::kPausedScale);
    } else if (!paused && pausedAway_) {
        pausedAway_ = false;
        time().setTimeScale(1.0f);
    }
}

void HUDManagerNoUI::setupSleepTimeout() {
    engine().screenSleepAllowed = GameStateManager::accelerationMode != AccelerationMode::AUTO;
}

void HUDManagerNoUI::CountDown() { GameStateManager::gameState = GameState::RUNNING; }

void HUDManagerNoUI::update(float) {
    if (input().keyDown(Key::Back)) engine().quit();
    // The keyboard's headlight key works like the on-screen headlight button.
    const bool lights = input().keyHeld(Key::Headlights);
    // Only a change of the key is passed on. Held for 60 frames, it sends one true and later one
    // false, so an idle key does not switch off a flash from the on-screen button every frame.
    if (lights != headlightKeyHeld_) {
        headlightKeyHeld_ = lights;
        selektorPressed(lights);
    }
    if (GameStateManager::gameState == GameState::RUNNING && GameStateManager::gameMode == GameMode::SPRINT &&
        GameStateManager::carState == CarState::CRASHED && !GameStateManager::leftExtraLife) {
        // The routine must start only once per crash. Setting FINISHED makes the condition false
        // from the next frame on, though the car stays CRASHED.
        startRoutine(waitAndOver());
        GameStateManager::gameState = GameState::FINISHED;
        runEnded_ = true;
    }
}

Routine HUDManagerNoUI::waitAndOver() {
    // Suspends for 0.9 seconds without blocking the frame, then resumes on this object.
    co_await WaitSeconds{kGameOverDelay};
    playGameOverScreen();
}

void HUDManagerNoUI::playGameOverScreen() {
    SaveGameManager::incrementTimesPlayed();
    if (soundManager_) soundManager_->fadeOutAllSounds(kGameOverFade);
}

void HUDManagerNoUI::SwitchSteeringPanelTo(ControllerMode steering, AccelerationMode acceleration) {
    // Any other steering value keeps the stored mode, and the controls below are shown for that
    // stored mode, not for the argument.
    if (steering == ControllerMode::ANALOG || steering == ControllerMode::DIGITAL)
        GameStateManager::controllerMode = steering;
    if (acceleration == AccelerationMode::MANUAL) {
        GameStateManager::accelerationMode = AccelerationMode::MANUAL;
        gasPressed(false);
    } else {
        GameStateManager::accelerationMode = AccelerationMode::AUTO;
    }
    controls_.show(GameStateManager::controllerMode, GameStateManager::accelerationMode);
    // Releases the brake so that a press held on the old controls does not carry over; a release
    // never adds to the brake count.
    brakePressed(false);
}

void HUDManagerNoUI::gasPressed(bool pressed) {
    if (carMover_) carMover_->setGasPressed(pressed);
}

void HUDManagerNoUI::brakePressed(bool pressed) {
    if (carMover_) carMover_->setBrakePressed(pressed);
    // Counts presses, not releases, and only during the run; this happens even when no car was
    // found.
    if (pressed && GameStateManager::gameState == GameState::RUNNING) ++GameStateManager::timesBrakePressed;
}

void HUDManagerNoUI::leftPressed(bool pressed) {
    if (carMover_) carMover_->setLeftPressed(pressed);
}

void HUDManagerNoUI::rightPressed(bool pressed) {
    if (carMover_) carMover_->setRightPressed(pressed);
}

void HUDManagerNoUI::selektorPressed(bool pressed) {
    if (carMover_) carMover_->turnSelektorOn(pressed);
}

}  // namespace rl
