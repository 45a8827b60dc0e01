#pragma once
// The garage camera: a finger dragged across the screen turns it around the shown car.
#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

class UiCanvas;

/// On the garage's main camera. A touch that starts off the interface and moves turns the
/// camera around `pivot` (yaw follows x, pitch follows y, pitch held to a range); without
/// touches the camera drifts slowly round the car. Disabling the component (an open dialog)
/// stops both.
class GarageOrbitCamera : public Component {
public:
    /// Degrees of turn per screen pixel dragged.
    static constexpr float kDegreesPerPixel = 0.25f;
    /// Pitch range in degrees (looking down on the car).
    static constexpr float kMinPitch = 4.0f;
    static constexpr float kMaxPitch = 40.0f;
    /// Degrees per second of the idle drift.
    static constexpr float kDriftDegreesPerSecond = 6.0f;
    /// Seconds after a drag before the drift resumes.
    static constexpr float kDriftDelay = 3.0f;

    GarageOrbitCamera() : Component(kLateTick) {}

    Vec3 pivot{0.0f, 7.0f, 0.0f};
    float distance = 82.0f;
    float yaw = 145.0f;
    float pitch = 12.0f;
    /// The interface whose widgets keep their touches (may be absent).
    UiCanvas* canvas = nullptr;

    /// Turns the view by a drag of `pixels` (tests and the scripted player use it too).
    void drag(Vec2 pixels);
    /// Places the camera on its orbit now.
    void place();

protected:
    void start() override { place(); }
    void lateUpdate(float dt) override;

private:
    int touchId_ = -1;
    Vec2 last_{0.0f};
    float sinceDrag_ = kDriftDelay;
};

}  // namespace rl
