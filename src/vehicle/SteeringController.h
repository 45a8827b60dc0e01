#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "state/GameEnums.h"

namespace rl {

class Engine;
class GameObject;

/// The race's on-screen controls that change with the steering and acceleration settings.
struct RaceControlObjects {
    GameObject* gas = nullptr;
    GameObject* brake = nullptr;
    GameObject* leftPanel = nullptr;
    GameObject* rightPanel = nullptr;
    GameObject* wheel = nullptr;

    /// Looks them up by name (at set-up, not per frame).
    static RaceControlObjects find(const Engine& engine);
    /// Shows the controls of a steering and acceleration and hides the others: the gas button
    /// with manual gas unless tilting (the tilt's gas is the screen's right half), the brake
    /// unless tilting with manual gas (the left half), the arrow buttons for touch steering and the
    /// wheel for wheel steering.
    void show(ControllerMode steering, AccelerationMode acceleration) const;
};

/// The drawn steering wheel of the on-screen wheel steering: a touch in the lower left of the
/// screen sets the steering value by its distance from the wheel's grip point; released, the wheel
/// returns to centre. Also sizes the wheel picture and the left/right button panels for the
/// screen's density. On the object "SteeringController".
class SteeringController : public Component {
public:
    SteeringController() : Component(kFrameTick) {}

    /// The object the controller lives on.
    static constexpr const char* kObjectName = "SteeringController";

    GameObject* button_brake = nullptr;
    GameObject* button_gas = nullptr;
    GameObject* panel_right_digital_buttons = nullptr;
    GameObject* panel_left_digital_buttons = nullptr;
    /// The wheel picture "Sprite_Wheel".
    GameObject* steeringObj = nullptr;
    /// Wheel centre: x in screen pixels, y the picture's local y.
    Vec2 screenJoystickStartPoint{50.0f, 0.0f};
    float joystickSize = 0.125f;
    /// The wheel's steering value, -1 .. +1.
    float horizontalAxis = 0;
    /// Rate at which a released wheel returns to centre, per second.
    float returnDamping = 7;
    float sensitivity = 3;
    float screenWidth = 0, screenHeight = 0;
    /// The wheel's touch zone: left half, lower 40 % of the screen.
    float halfScreenWidth = 0, halfScreenHeight = 0;
    float xDiff = 0, yDiff = 0;
    float screenWidthDiff = 0, screenHeightDiff = 384;
    /// UI units per screen pixel (pano: the panel, here the UI canvas).
    float panoCoeff = 1;
    float myMagicScaler = 1;
    float myMagicScalerTimesPanoCoeff = 1;
    float myMagicScalerTimesPanoCoeffLimited = 1;

    /// Screen x of the wheel's grip point, pixels.
    static constexpr float kWheelCentreX = 50.0f;
    /// Room kept between the drawn wheel and the screen's edges, UI units.
    static constexpr float kWheelEdgeMargin = 8.0f;
    /// Grip radius per unit of the density scaler, pixels.
    static constexpr float kGripRadius = 110.0f;

    float getHorizontal() const { return horizontalAxis; }
    /// Where (screen pixels) a finger held in the wheel's zone sets the steering value to
    /// `steering` (-1 .. +1), for drivers that play through the wheel.
    Vec2 touchPointFor(float steering) const;

    /// Sizes from the screen (size and density); run at creation and again when the screen changes.
    void measureScreen();
    /// Places and sizes the wheel picture and the button panels from the last measure.
    void layOut();

protected:
    void awake() override;
    void start() override;
    void update(float dt) override;

private:
    int measuredWidth_ = 0, measuredHeight_ = 0;
    float measuredDpi_ = 0.0f;
};

}  // namespace rl
