/*
 * Turns touches in the lower left of the screen into a steering value and fits the on-screen
 * controls to the screen's size and density. measureScreen() derives the scale factors, and
 * layOut() applies them to the wheel picture and button panels. update() repeats both when the
 * screen changes, then reads the touches if wheel steering is selected. Measuring has to come
 * before layout, which works only from the stored numbers.
 */
#include "vehicle/SteeringController.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/UiWidget.h"
#include "state/GameStateManager.h"
#include "vehicle/RaceControlNames.h"

namespace rl {

namespace {
constexpr float kUiHeight = 768.0f;
constexpr float kPanelScaleMin = 0.75f, kPanelScaleMax = 1.3f;
}  // namespace

RaceControlObjects RaceControlObjects::find(const Engine& e) {
    RaceControlObjects c;
    c.gas = e.find(controls::kGasButton);
    c.brake = e.find(controls::kBrakeButton);
    c.leftPanel = e.find(controls::kLeftPanel);
    c.rightPanel = e.find(controls::kRightPanel);
    c.wheel = e.find(controls::kWheelSprite);
    return c;
}

void RaceControlObjects::show(ControllerMode steering, AccelerationMode acceleration) const {
    const bool manual = acceleration == AccelerationMode::MANUAL;
    const bool tilt = steering == ControllerMode::ANALOG;
    if (gas) gas->setActive(manual && !tilt);
    if (brake) brake->setActive(!(manual && tilt));
    if (leftPanel) leftPanel->setActive(steering == ControllerMode::DIGITAL);
    if (rightPanel) rightPanel->setActive(steering == ControllerMode::DIGITAL);
    if (wheel) wheel->setActive(steering == ControllerMode::WHEEL);
}

void SteeringController::measureScreen() {
    const Screen& s = engine().screen();
    measuredWidth_ = s.width;
    measuredHeight_ = s.height;
    measuredDpi_ = s.dpi;
    screenWidth = static_cast<float>(s.width);
    screenHeight = static_cast<float>(s.height);
    halfScreenWidth = 0.5f * screenWidth;
    halfScreenHeight = 0.4f * screenHeight;
    screenHeightDiff = kUiHeight * 0.5f;
    // Divides by the screen height, which must not be zero. A screen 1536 pixels high gives 0.5 UI
    // units per pixel.
    panoCoeff = kUiHeight / screenHeight;
    screenWidthDiff = screenWidth * kUiHeight / screenHeight * 0.5f;
    // A density of 0 or less falls back to steps by screen height. Every branch keeps the scaler
    // at five times joystickSize: 256 dpi gives 0.2 and 1.0.
    if (s.dpi > 0) {
        joystickSize = s.dpi * 0.6f / kUiHeight;
        myMagicScaler = 5.0f * joystickSize;
    } else if (screenHeight < 500) {
        myMagicScaler = 0.85f;
        joystickSize = 0.17f;
    } else if (screenHeight < 800) {
        myMagicScaler = 1.3f;
        joystickSize = 0.26f;
    } else {
        myMagicScaler = 1.7f;
        joystickSize = 0.34f;
    }
    myMagicScalerTimesPanoCoeff = myMagicScaler * panoCoeff;
    // Only the button panels use the limited scale; the wheel takes the unlimited one. A product
    // of 0.5 leaves the panels at 0.75.
    myMagicScalerTimesPanoCoeffLimited = clampf(myMagicScalerTimesPanoCoeff, kPanelScaleMin, kPanelScaleMax);
}

// Inverts the formula in update(). With a scaler of 1 the radius is 110, so steering 0.5 gives x =
// 50 + 110 + 55 = 215, which update() reads back as 55 / 110.
Vec2 SteeringController::touchPointFor(float steering) const {
    const float a = kGripRadius * myMagicScaler;
    return {kWheelCentreX + a + std::clamp(steering, -1.0f, 1.0f) * a, 0.5f * halfScreenHeight};
}

void SteeringController::awake() { measureScreen(); }

void SteeringController::start() {
    Engine& e = engine();
    const RaceControlObjects controls = RaceControlObjects::find(e);
    button_brake = controls.brake;
    button_gas = controls.gas;
    panel_right_digital_buttons = controls.rightPanel;
    panel_left_digital_buttons = controls.leftPanel;
    steeringObj = controls.wheel;
    // The wheel's y is saved before layOut() moves it, so each later layout starts from the
    // original height and corrections do not add up.
    if (steeringObj) screenJoystickStartPoint = {kWheelCentreX, steeringObj->localPosition().y};
    layOut();
}

void SteeringController::layOut() {
    if (steeringObj) {
        // Converts pixels from the left edge to UI units from the centre: on a 2048 x 1536 screen,
        // 50 * 0.5 - 512 = -487.
        Vec3 at(kWheelCentreX * panoCoeff - screenWidthDiff, screenJoystickStartPoint.y, 0.0f);
        at.z = steeringObj->localPosition().z;
        // The whole wheel stays on screen, however big the screen's density draws it.
        if (const auto* w = steeringObj->getComponent<UiWidget>()) {
            const float halfWidth = 0.5f * w->size.x * myMagicScalerTimesPanoCoeff;
            const float halfHeight = 0.5f * w->size.y * myMagicScalerTimesPanoCoeff;
            at.x = std::max(at.x, -screenWidthDiff + halfWidth + kWheelEdgeMargin);
            at.y = std::max(at.y, -screenHeightDiff + halfHeight + kWheelEdgeMargin);
        }
        steeringObj->setLocalPosition(at);
        steeringObj->setLocalScale(Vec3(myMagicScalerTimesPanoCoeff, myMagicScalerTimesPanoCoeff, 1.0f));
    }
    for (GameObject* panel : {panel_right_digital_buttons, panel_left_digital_buttons})
        if (panel)
            panel->setLocalScale(Vec3(myMagicScalerTimesPanoCoeffLimited, myMagicScalerTimesPanoCoeffLimited, 1.0f));
}

void SteeringController::update(float dt) {
    // A resized window or a turned device: the wheel's zone, size and place follow the screen.
    if (const Screen& s = engine().screen();
        s.width != measuredWidth_ || s.height != measuredHeight_ || s.dpi != measuredDpi_) {
        measureScreen();
        layOut();
    }
    if (GameStateManager::controllerMode != ControllerMode::WHEEL) return;
    const float a = kGripRadius * myMagicScaler;
    bool held = false;
    for (const Touch& t : input().touches) {
        // When several touches lie in the zone, the last one in the list sets the value.
        if (t.position.x < halfScreenWidth && t.position.y < halfScreenHeight) {
            xDiff = t.position.x - (kWheelCentreX + a);
            horizontalAxis = clampf(xDiff / a, -1.0f, 1.0f);
            held = true;
        }
    }
    // The fraction is capped at 1 so a long frame lands on centre instead of overshooting. At 0.02
    // s it is 0.14, taking 1.0 to 0.86.
    if (!held) horizontalAxis += (0.0f - horizontalAxis) * std::min(1.0f, std::max(0.0f, dt * returnDamping));
}

}  // namespace rl
