#include "vehicle/SteeringController.h"

#include <algorithm>

#include "platform/Engine.h"
#include "state/GameStateManager.h"
#include "vehicle/RaceControlNames.h"

namespace rl {

namespace {
constexpr float kUiHeight = 768.0f;
constexpr float kPanelScaleMin = 0.75f, kPanelScaleMax = 1.3f;
}  // namespace

void SteeringController::measureScreen() {
    const Screen& s = engine().screen();
    screenWidth = static_cast<float>(s.width);
    screenHeight = static_cast<float>(s.height);
    halfScreenWidth = 0.5f * screenWidth;
    halfScreenHeight = 0.4f * screenHeight;
    screenHeightDiff = kUiHeight * 0.5f;
    panoCoeff = kUiHeight / screenHeight;
    screenWidthDiff = screenWidth * kUiHeight / screenHeight * 0.5f;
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
    myMagicScalerTimesPanoCoeffLimited = clampf(myMagicScalerTimesPanoCoeff, kPanelScaleMin, kPanelScaleMax);
}

void SteeringController::awake() { measureScreen(); }

void SteeringController::start() {
    Engine& e = engine();
    button_brake = e.find(controls::kBrakeButton);
    button_gas = e.find(controls::kGasButton);
    panel_right_digital_buttons = e.find(controls::kRightPanel);
    panel_left_digital_buttons = e.find(controls::kLeftPanel);
    steeringObj = e.find(controls::kWheelSprite);
    if (steeringObj) {
        screenJoystickStartPoint = {kWheelCentreX, steeringObj->localPosition.y};
        steeringObj->localPosition.x = kWheelCentreX * panoCoeff - screenWidthDiff;
        steeringObj->localScale = Vec3(myMagicScalerTimesPanoCoeff, myMagicScalerTimesPanoCoeff, 1.0f);
    }
    for (GameObject* panel : {panel_right_digital_buttons, panel_left_digital_buttons})
        if (panel)
            panel->localScale = Vec3(myMagicScalerTimesPanoCoeffLimited, myMagicScalerTimesPanoCoeffLimited, 1.0f);
}

void SteeringController::update(float dt) {
    if (GameStateManager::controllerMode != ControllerMode::WHEEL) return;
    const float a = kGripRadius * myMagicScaler;
    bool held = false;
    for (const Touch& t : input().touches) {
        if (t.position.x < halfScreenWidth && t.position.y < halfScreenHeight) {
            xDiff = t.position.x - (kWheelCentreX + a);
            horizontalAxis = clampf(xDiff / a, -1.0f, 1.0f);
            held = true;
        }
    }
    if (!held) horizontalAxis += (0.0f - horizontalAxis) * std::min(1.0f, std::max(0.0f, dt * returnDamping));
}

}  // namespace rl
