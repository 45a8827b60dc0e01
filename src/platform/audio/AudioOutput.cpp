/*
 * Records a headless run to a WAV file. The samples gather in the mixer; the attached output only
 * marks that a recording runs and remembers its path until finishRecording() collects and writes
 * them.
 */
#include "platform/audio/AudioOutput.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavWriter.h"

namespace rl::audio {
namespace {

/// A running recording: the mixer captures, the path waits for finishRecording.
class Recording : public Output {
public:
    explicit Recording(std::string path) : path(std::move(path)) {}
    std::string path;
};

}  // namespace

bool startRecording(Engine& engine, const std::string& wavPath) {
    if (engine.audio().deviceDriven()) {
        log::warn("Sound recording needs the headless run; \"{}\" is not recorded", wavPath);
        return false;
    }
    engine.setAudioOutput(std::make_unique<Recording>(wavPath));
    engine.audio().beginCapture();
    return true;
}

bool finishRecording(Engine& engine) {
    // Null when no output is attached or when it is something other than a recording.
    auto* recording = dynamic_cast<Recording*>(engine.audioOutput());
    if (!recording) {
        log::warn("No sound recording is running");
        return false;
    }
    // Copied first, because detaching the output destroys the recording that holds the path.
    const std::string path = recording->path;
    engine.setAudioOutput(nullptr);
    const std::vector<std::int16_t> data = engine.audio().endCapture();
    return writeWav(path, data, Mixer::kChannels, Mixer::kSampleRate);
}

}  // namespace rl::audio
