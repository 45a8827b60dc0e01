/*
 * Translates the two control settings between saved texts and enums, and copies them between the
 * save and GameStateManager's statics. Reading accepts any text and falls back to tilt or manual,
 * while writing produces one of the known texts. Loading an unknown text and then saving therefore
 * replaces it with the fallback's text.
 */
#include "state/ControlSettings.h"

#include "persistence/SaveGameManager.h"
#include "state/GameStateManager.h"

namespace rl {

ControllerMode controllerModeFromSaved(std::string_view text) {
    if (text == SaveGameManager::STEERING_TOUCH) return ControllerMode::DIGITAL;
    if (text == SaveGameManager::STEERING_WHEEL) return ControllerMode::WHEEL;
    return ControllerMode::ANALOG;
}

std::string_view savedTextOf(ControllerMode mode) {
    switch (mode) {
        case ControllerMode::DIGITAL: return SaveGameManager::STEERING_TOUCH;
        case ControllerMode::WHEEL: return SaveGameManager::STEERING_WHEEL;
        // Covers ANALOG and any value outside the enum, so every path returns a text.
        default: return SaveGameManager::STEERING_TILT;
    }
}

AccelerationMode accelerationModeFromSaved(std::string_view text) {
    return text == SaveGameManager::ACCELERATION_AUTO ? AccelerationMode::AUTO : AccelerationMode::MANUAL;
}

std::string_view savedTextOf(AccelerationMode mode) {
    return mode == AccelerationMode::AUTO ? SaveGameManager::ACCELERATION_AUTO : SaveGameManager::ACCELERATION_MANUAL;
}

void loadControlSettings() {
    GameStateManager::controllerMode = controllerModeFromSaved(SaveGameManager::getSteeringMode());
    GameStateManager::accelerationMode = accelerationModeFromSaved(SaveGameManager::getAccelerationMode());
}

// Writes both settings together. Call it after loadControlSettings(), or the start-up defaults
// replace the player's saved choice.
void saveControlSettings() {
    SaveGameManager::saveSteeringMode(savedTextOf(GameStateManager::controllerMode));
    SaveGameManager::saveAccelerationMode(savedTextOf(GameStateManager::accelerationMode));
}

}  // namespace rl
