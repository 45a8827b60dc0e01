#pragma once
// The steering and acceleration settings between their saved texts and the game state.
#include <string_view>

#include "state/GameEnums.h"

namespace rl {

/// The steering method a saved text names: "TOUCH" the buttons, "WHEEL" the drawn wheel, anything
/// else (also "TILT" and nothing saved) tilt.
ControllerMode controllerModeFromSaved(std::string_view text);
/// The text the save holds for a steering method ("TILT", "TOUCH", "WHEEL").
std::string_view savedTextOf(ControllerMode mode);
/// "AUTO" is automatic gas; anything else (also nothing saved) manual.
AccelerationMode accelerationModeFromSaved(std::string_view text);
std::string_view savedTextOf(AccelerationMode mode);

/// Sets GameStateManager::controllerMode and accelerationMode from the save.
void loadControlSettings();
/// Saves GameStateManager::controllerMode and accelerationMode.
void saveControlSettings();

}  // namespace rl
