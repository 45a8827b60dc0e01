#include "content/RaceControls.h"

#include "content/UiLayouts.h"
#include "hud/ControlsLayout.h"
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
    // The layout (data/ui/race_controls.json) names its widgets with the names of RaceControlNames.h.
    UiLayout ui;
    if (addUiLayout(e, "race_controls", nullptr, ui)) {
        RaceControlObjects shown;
        if ((shown.gas = ui.find(controls::kGasButton))) shown.gas->addComponent<GasButton>();
        if ((shown.brake = ui.find(controls::kBrakeButton))) shown.brake->addComponent<BrakeButton>();
        GameObject* left = ui.find(controls::kLeftButton);
        GameObject* right = ui.find(controls::kRightButton);
        if (left && right) {
            left->addComponent<LeftButton>().rightButton = right;
            right->addComponent<RightButton>().leftButton = left;
        }
        shown.leftPanel = ui.find(controls::kLeftPanel);
        shown.rightPanel = ui.find(controls::kRightPanel);
        shown.wheel = ui.find(controls::kWheelSprite);
        GameObject* lights = ui.find(controls::kSelektorButton);
        if (lights) lights->addComponent<SelektorButton>();
        // Kept on screen and apart at every screen shape, from the places the layout gives them.
        if (GameObject* root = ui.find(controls::kRoot)) {
            ControlsLayout& layout = root->addComponent<ControlsLayout>();
            layout.addAnchored(shown.gas);
            layout.addAnchored(shown.brake);
            layout.addAnchored(shown.leftPanel, true);
            layout.addAnchored(shown.rightPanel, true);
            layout.addAnchored(lights);
        }
        // Shown for the current settings; the race HUD shows them again once it has read the saved ones.
        shown.show(GameStateManager::controllerMode, GameStateManager::accelerationMode);
    }
    e.createObject(SteeringController::kObjectName).addComponent<SteeringController>();
}

}  // namespace rl::content
