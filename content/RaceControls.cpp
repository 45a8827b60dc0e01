#include "content/RaceControls.h"

#include "content/UiLayouts.h"
#include "platform/Engine.h"
#include "state/GameStateManager.h"
#include "vehicle/BrakeButton.h"
#include "vehicle/GasButton.h"
#include "vehicle/LeftButton.h"
#include "vehicle/SelektorButton.h"
#include "vehicle/SteeringController.h"

namespace rl::content {

void addRaceControls(Engine& e) {
    const ControllerMode steering = GameStateManager::controllerMode;
    const bool manual = GameStateManager::accelerationMode == AccelerationMode::MANUAL;

    UiLayout ui;
    if (addUiLayout(e, "race_controls", nullptr, ui)) {
        if (GameObject* gas = ui.find("Button_GAS")) {
            gas->addComponent<GasButton>();
            gas->setActive(manual && steering != ControllerMode::ANALOG);
        }
        if (GameObject* brake = ui.find("Button_BRAKE")) {
            brake->addComponent<BrakeButton>();
            brake->setActive(!(manual && steering == ControllerMode::ANALOG));
        }
        GameObject* left = ui.find("Button_LEFT");
        GameObject* right = ui.find("Button_RIGHT");
        if (left && right) {
            left->addComponent<LeftButton>().rightButton = right;
            right->addComponent<RightButton>().leftButton = left;
        }
        for (const char* panel : {"Panel_Left_Digital_Buttons", "Panel_Right_Digital_Buttons"})
            if (GameObject* p = ui.find(panel)) p->setActive(steering == ControllerMode::DIGITAL);
        if (GameObject* wheel = ui.find("Sprite_Wheel")) wheel->setActive(steering == ControllerMode::WHEEL);
        if (GameObject* lights = ui.find("Button_SELEKTOR")) lights->addComponent<SelektorButton>();
    }
    e.createObject("SteeringController").addComponent<SteeringController>();
}

}  // namespace rl::content
