#pragma once
// The SDL sound device as the engine's audio output.

namespace rl {
class Engine;
}

namespace rl::audio {

/// Attaches SDL's audio device to the engine's mixer: from then on SDL's audio callback pulls
/// the sound and Mixer::advance() stands aside. Initialises SDL's audio subsystem if needed.
/// Returns false (and logs) when no device opens; the game then runs silent. The engine closes
/// the device when it goes (before its mixer).
bool openSdlAudioOutput(Engine& engine);
/// Closes the device again (the mixer returns to the headless twin). Safe to call when none is open.
void closeSdlAudioOutput(Engine& engine);

}  // namespace rl::audio
