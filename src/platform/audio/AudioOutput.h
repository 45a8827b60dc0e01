#pragma once
#include <string>

namespace rl {
class Engine;
}

namespace rl::audio {

/// Where the engine's mixer sends its sound besides memory: a sound device that a backend opens
/// (platform/sdl/SdlAudioOutput.h) or a recording. The engine owns the one attached
/// (Engine::setAudioOutput) and destroys it before the mixer, so a device's callback has
/// stopped before the mixer goes.
class Output {
public:
    virtual ~Output() = default;
};

/// Starts recording what the mixer plays in a headless run; the engine's frames step the mixer
/// by each frame's real time, so the file has the run's length. False while a device is open.
bool startRecording(Engine& engine, const std::string& wavPath);
/// Writes the recording to the path given to startRecording (16-bit stereo WAV). False (and a log
/// line) when nothing was recording or the file cannot be written.
bool finishRecording(Engine& engine);

}  // namespace rl::audio
