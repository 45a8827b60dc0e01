#pragma once

namespace rl {
class Engine;
class GameObject;
}

namespace rl::content {

/// Registers the game's audio clips (made at load time) with the engine's resources.
void registerSounds(Engine& engine);

/// Adds the race's sound controller to `host` (the object "SoundManager") with its clips set.
void addRaceSoundManager(Engine& engine, GameObject& host);

}  // namespace rl::content
