#include "content/RaceControls.h"

#include <string>

#include "platform/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "state/GameStateManager.h"
#include "vehicle/BrakeButton.h"
#include "vehicle/GasButton.h"
#include "vehicle/LeftButton.h"
#include "vehicle/RaceControlNames.h"
#include "vehicle/RightButton.h"
#include "vehicle/SelektorButton.h"
#include "vehicle/SteeringController.h"

namespace rl::content {

namespace {
constexpr float kHalfHeight = 384.0f;
constexpr float kButtonSize = 150.0f;
constexpr int kControlsDepth = 50;

UiButton& button(Engine& e, GameObject& parent, const char* name, Vec3 pos, Vec2 size, Color color,
                 const char* label) {
    GameObject& o = e.createObject(name, &parent);
    o.localPosition = pos;
    UiButton& b = o.addComponent<UiButton>();
    b.size = size;
    b.color = color;
    b.depth = kControlsDepth;
    GameObject& text = e.createObject(std::string(name) + "_Label", &o);
    UiLabel& l = text.addComponent<UiLabel>();
    l.setText(label);
    l.size = size;
    l.fontSize = 30.0f;
    l.depth = kControlsDepth + 1;
    return b;
}
}  // namespace

void addRaceControls(Engine& e) {
    const Screen& screen = e.screen();
    const float halfWidth = static_cast<float>(screen.width) / static_cast<float>(screen.height) * kHalfHeight;
    const ControllerMode steering = GameStateManager::controllerMode;
    const bool manual = GameStateManager::accelerationMode == AccelerationMode::MANUAL;

    GameObject& root = e.createObject(controls::kRoot);
    root.addComponent<UiCanvas>();
    const Color gas{0.2f, 0.75f, 0.3f, 0.45f}, brake{0.85f, 0.2f, 0.2f, 0.45f}, neutral{1, 1, 1, 0.3f};

    UiButton& gasButton = button(e, root, controls::kGasButton, {halfWidth - 110.0f, -kHalfHeight + 120.0f, 0},
                                 {kButtonSize, kButtonSize * 1.3f}, gas, "GAS");
    gasButton.gameObject().addComponent<GasButton>();
    gasButton.gameObject().setActive(manual && steering != ControllerMode::ANALOG);

    UiButton& brakeButton = button(e, root, controls::kBrakeButton, {halfWidth - 290.0f, -kHalfHeight + 100.0f, 0},
                                   {kButtonSize, kButtonSize}, brake, "BRAKE");
    brakeButton.gameObject().addComponent<BrakeButton>();
    brakeButton.gameObject().setActive(!(manual && steering == ControllerMode::ANALOG));

    GameObject& leftPanel = e.createObject(controls::kLeftPanel, &root);
    leftPanel.localPosition = {-halfWidth + 120.0f, -kHalfHeight + 120.0f, 0};
    leftPanel.addComponent<UiPanel>().size = {kButtonSize + 20.0f, kButtonSize + 20.0f};
    GameObject& rightPanel = e.createObject(controls::kRightPanel, &root);
    rightPanel.localPosition = {-halfWidth + 310.0f, -kHalfHeight + 120.0f, 0};
    rightPanel.addComponent<UiPanel>().size = {kButtonSize + 20.0f, kButtonSize + 20.0f};
    UiButton& left = button(e, leftPanel, controls::kLeftButton, {0, 0, 0}, {kButtonSize, kButtonSize}, neutral, "<");
    UiButton& right = button(e, rightPanel, controls::kRightButton, {0, 0, 0}, {kButtonSize, kButtonSize}, neutral, ">");
    LeftButton& l = left.gameObject().addComponent<LeftButton>();
    RightButton& r = right.gameObject().addComponent<RightButton>();
    l.rightButton = &right.gameObject();
    r.leftButton = &left.gameObject();
    leftPanel.setActive(steering == ControllerMode::DIGITAL);
    rightPanel.setActive(steering == ControllerMode::DIGITAL);

    GameObject& wheel = e.createObject(controls::kWheelSprite, &root);
    wheel.localPosition = {0, -kHalfHeight + 150.0f, 0};
    UiSprite& wheelSprite = wheel.addComponent<UiSprite>();
    wheelSprite.sprite = "wheel";
    wheelSprite.size = {220.0f, 220.0f};
    wheelSprite.color = Color{1, 1, 1, 0.6f};
    wheelSprite.depth = kControlsDepth;
    wheel.setActive(steering == ControllerMode::WHEEL);

    UiButton& lights = button(e, root, controls::kSelektorButton, {halfWidth - 110.0f, 60.0f, 0}, {120.0f, 90.0f}, neutral,
                              "LIGHTS");
    lights.gameObject().addComponent<SelektorButton>();

    e.createObject(SteeringController::kObjectName).addComponent<SteeringController>();
}

}  // namespace rl::content
