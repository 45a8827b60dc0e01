#pragma once
#include "platform/Component.h"
#include "state/GameEnums.h"
#include "vehicle/SteeringController.h"

namespace rl {

class CarMover;
class SoundManager;

/// The race HUD of a scene without interface: starts the run at once, applies the saved control
/// settings (showing the on-screen controls they call for), relays gas, brake and the headlight
/// flash, ends an endless run on a crash without a spare life, stands the run still while the
/// application is away, and quits the application on the back key. Lives on the object "HUDManager" in place of the
/// full HUD.
class HUDManagerNoUI : public Component {
public:
    HUDManagerNoUI() : Component(kFrameTick) {}

    /// Seconds between the end of the run and the game-over screen.
    static constexpr float kGameOverDelay = 0.9f;
    static constexpr float kGameOverFade = 0.35f;
    static constexpr float kMenuMusicFade = 2.0f;

    /// With automatic gas the screen never sleeps; with manual gas it follows the system.
    void setupSleepTimeout();
    /// Starts the run at once: there is no countdown.
    void CountDown();
    void playGameOverScreen();
    void SwitchSteeringPanelTo(ControllerMode steering, AccelerationMode acceleration);
    void gasPressed(bool pressed);
    void brakePressed(bool pressed);
    /// The steering buttons and the high beam, relayed to the car as the full HUD does.
    void leftPressed(bool pressed);
    void rightPressed(bool pressed);
    void selektorPressed(bool pressed);

    const MessageTable* messages() const override;

    /// Whether this HUD has ended the run (and why), for statistics.
    bool runEnded() const { return runEnded_; }

protected:
    void start() override;
    void update(float dt) override;
    void onApplicationPause(bool paused) override;

private:
    Routine waitAndOver();

    CarMover* carMover_ = nullptr;
    SoundManager* soundManager_ = nullptr;
    bool runEnded_ = false;
    bool headlightKeyHeld_ = false;
    /// The run stands still because the application went away.
    bool pausedAway_ = false;
    RaceControlObjects controls_;
};

}  // namespace rl
