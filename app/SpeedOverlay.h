#pragma once
#include "platform/Component.h"

namespace rl {
class CarMover;
class GameObject;
class UiCanvas;
class UiLabel;
}  // namespace rl

namespace rl::app {

/// A small corner readout of the player's speed, gear and rpm, shown in a window run until the
/// race HUD exists. It builds its own canvas and labels under its object and finds the
/// player's CarMover (on the object tagged "body") once at start.
class SpeedOverlay : public Component {
public:
    /// Name of the object the overlay lives on.
    static constexpr const char* kObjectName = "SpeedOverlay";

    SpeedOverlay() : Component(kFrameTick) {}

    /// Adds the overlay object (with its canvas) to the scene being built.
    static SpeedOverlay& create(Engine& engine);

protected:
    void start() override;
    void update(float dt) override;

private:
    CarMover* car_ = nullptr;
    UiCanvas* canvas_ = nullptr;
    GameObject* panel_ = nullptr;
    UiLabel* speed_ = nullptr;
    UiLabel* detail_ = nullptr;
    int shownSpeed_ = -1, shownGear_ = -1, shownRpm_ = -1;
};

}  // namespace rl::app
