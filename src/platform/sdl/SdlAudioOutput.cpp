/*
 * Connects the engine's mixer to an SDL audio device. Opening starts SDL's audio subsystem if
 * nobody has, opens the device with the mixer as callback data, and hands the engine an SdlOutput
 * that owns the device. From then on SDL pulls sound through the callback, and destroying the
 * SdlOutput undoes it all.
 */
#include "platform/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"

namespace rl::audio {
namespace {

/// Frames SDL asks for per callback (about 23 ms at 44.1 kHz).
constexpr int kDeviceBufferFrames = 1024;

// SDL calls this on its own audio thread. It converts the byte count to frames: with two channels
// of 4-byte floats, 8192 bytes would be 1024 frames.
void callback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(user);
    mixer->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * Mixer::kChannels));
}

/// An open device; closing it waits for a running callback to return.
class SdlOutput : public Output {
public:
    SdlOutput(Mixer& mixer, SDL_AudioDeviceID device, bool initedSubsystem)
        : mixer_(mixer), device_(device), initedSubsystem_(initedSubsystem) {
        // SDL opens devices paused, so the mixer is marked as device-driven before the first
        // callback can run.
        mixer_.setDeviceDriven(true);
        SDL_PauseAudioDevice(device_, 0);
    }
    ~SdlOutput() override {
        // The device closes first, so no callback can still be using the mixer when it is handed
        // back below.
        SDL_CloseAudioDevice(device_);
        if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixer_.setDeviceDriven(false);
    }
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

private:
    Mixer& mixer_;
    SDL_AudioDeviceID device_;
    bool initedSubsystem_;
};

}  // namespace

bool openSdlAudioOutput(Engine& engine) {
    if (dynamic_cast<SdlOutput*>(engine.audioOutput())) return true;
    bool initedSubsystem = false;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::warn("No sound: SDL audio does not start ({})", SDL_GetError());
            return false;
        }
        // Remembered so that only a subsystem started here is shut down again, not one that was
        // already running.
        initedSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = kDeviceBufferFrames;
    want.callback = callback;
    want.userdata = &engine.audio();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the device's format behind our back.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        log::warn("No sound: no audio device opens ({})", SDL_GetError());
        if (initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    engine.setAudioOutput(std::make_unique<SdlOutput>(engine.audio(), device, initedSubsystem));
    return true;
}

void closeSdlAudioOutput(Engine& engine) {
    if (dynamic_cast<SdlOutput*>(engine.audioOutput())) engine.setAudioOutput(nullptr);
}

}  // namespace rl::audio
