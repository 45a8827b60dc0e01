#include "content/RaceControls.h"

#include "content/UiLayouts.h"
#include "platform/Engine.h"
#include "state/GameStateManager.h"
#include "vehicle/BrakeButton.h"
#include "vehicle/GasButton.h"
#include "vehicle/LeftButton.h"
#include "vehicle/RaceControlNames.h"
#include "vehicle/RightButton.h"
#include "vehicle/SelektorButton.h"
#include "vehicle/SteeringController.h"

namespace rl::content {

void addRaceControls(Engine& e) {
    const ControllerMode steering = GameStateManager::controllerMode;
    const bool manual = GameStateManager::accelerationMode == AccelerationMode::MANUAL;

    // The layout (data/ui/race_controls.json) names its widgets with the names of RaceControlNames.h.
    UiLayout ui;
    if (addUiLayout(e, "race_controls", nullptr, ui)) {
        if (GameObject* gas = ui.find(controls::kGasButton)) {
            gas->addComponent<GasButton>();
            gas->setActive(manual && steering != ControllerMode::ANALOG);
        }
        if (GameObject* brake = ui.find(controls::kBrakeButton)) {
            brake->addComponent<BrakeButton>();
            brake->setActive(!(manual && steering == ControllerMode::ANALOG));
        }
        GameObject* left = ui.find(controls::kLeftButton);
        GameObject* right = ui.find(controls::kRightButton);
        if (left && right) {
            left->addComponent<LeftButton>().rightButton = right;
            right->addComponent<RightButton>().leftButton = left;
        }
        for (const char* panel : {controls::kLeftPanel, controls::kRightPanel})
            if (GameObject* p = ui.find(panel)) p->setActive(steering == ControllerMode::DIGITAL);
        if (GameObject* wheel = ui.find(controls::kWheelSprite)) wheel->setActive(steering == ControllerMode::WHEEL);
        if (GameObject* lights = ui.find(controls::kSelektorButton)) lights->addComponent<SelektorButton>();
    }
    e.createObject(SteeringController::kObjectName).addComponent<SteeringController>();
}

}  // namespace rl::content
