#pragma once

namespace rl {
class Engine;
}

namespace rl::content {

/// Registers the start-up scenes (the first scene, "primes"), the main menu "menu" and the loader
/// "menu_loader".
void registerMenuScenes(Engine& engine);

/// What every menu scene has: the camera that clears the screen, the sound controller and the
/// guard of the menus' buttons.
void addMenuSceneBasics(Engine& engine);

}  // namespace rl::content
