#pragma once
#include <string>

namespace rl {
class Engine;
}

namespace rl::audio {

/// Attaches SDL's audio device to the engine's mixer: from then on SDL's audio callback pulls
/// the sound and Mixer::advance() stands aside. Initialises SDL's audio subsystem if needed.
/// Returns false (and logs) when no device opens; the game then runs silent.
bool openSdlAudioOutput(Engine& engine);
/// Closes the device again (the mixer returns to the headless twin). Safe to call when none is open.
void closeSdlAudioOutput(Engine& engine);

/// Starts recording what the mixer plays in a headless run; the engine's frames step the mixer
/// by each frame's real time, so the file has the run's length. False while an SDL device is open.
bool startRecording(Engine& engine, const std::string& wavPath);
/// Writes the recording to the path given to startRecording (16-bit stereo WAV). False (and a log
/// line) when nothing was recording or the file cannot be written.
bool finishRecording(Engine& engine);

}  // namespace rl::audio
