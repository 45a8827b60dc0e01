#pragma once
#include "audio/SoundManager.h"
#include "content/audio/ClipRecipes.h"

namespace rl {
class Engine;
class GameObject;
}  // namespace rl

namespace rl::content {

/// Makes the engine's resources get their sounds from the process's sound bank (see
/// content/audio/ClipRecipes.h for the paths) and starts making every effect in the background;
/// a clip loaded before it is made is made (or waited for) on the spot. Music is made in the
/// background when first asked for through Resources::clipReady.
void registerSounds(Engine& engine);

/// Starts making every sound effect in the background now (registerSounds does it too), e.g.
/// while a window opens. Nothing is made twice.
void startMakingSounds();

/// Whether a race being built waits for its sound effects (headless runs and replays, whose
/// results must not hang on timing: the default) or takes each one once it is made (the window
/// game, so that its first frame does not wait for the sounds; an effect asked for before it is
/// made stays silent that once).
void setSoundsWhenMade(bool on);

/// Whether every sound asked for so far is made: the hook a loading screen waits on.
bool soundsReady();

/// Blocks until every sound the game knows, music included, is made (tools, recordings that
/// must not depend on timing).
void waitForSounds();

/// Adds the race's sound controller to `host` (the object "SoundManager"): one child emitter
/// per effect, the race music and the rain, and every clip family.
void addRaceSoundManager(Engine& engine, GameObject& host);

/// Adds a menu scene's sound controller to `host`: the interface sounds; the menu music object
/// is made (or found) by the controller itself.
void addMenuSoundManager(Engine& engine, GameObject& host);

}  // namespace rl::content
