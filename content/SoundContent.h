#pragma once
#include "audio/SoundManager.h"
#include "content/audio/ClipRecipes.h"

namespace rl {
class Engine;
class GameObject;
}

namespace rl::content {

/// Makes the engine's resources synthesise every game sound on its first load (see
/// content/audio/ClipRecipes.h for the paths); later loads get the cached clip.
void registerSounds(Engine& engine);

/// Adds the race's sound controller to `host` (the object "SoundManager"): one child emitter
/// per effect, the race music and the rain, and every clip family.
void addRaceSoundManager(Engine& engine, GameObject& host);

/// Adds a menu scene's sound controller to `host`: the interface sounds; the menu music object
/// is made (or found) by the controller itself.
void addMenuSoundManager(Engine& engine, GameObject& host);

}  // namespace rl::content
