#include "platform/audio/AudioOutput.h"

#include <SDL.h>

#include <unordered_map>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavWriter.h"

namespace rl::audio {
namespace {

/// Frames SDL asks for per callback (about 23 ms at 44.1 kHz).
constexpr int kDeviceBufferFrames = 1024;

struct Open {
    SDL_AudioDeviceID device = 0;
    bool initedSubsystem = false;
};
// One entry per engine with an open device or a running recording (main thread only).
std::unordered_map<const Engine*, Open>& devices() {
    static std::unordered_map<const Engine*, Open> d;
    return d;
}
std::unordered_map<const Engine*, std::string>& recordings() {
    static std::unordered_map<const Engine*, std::string> r;
    return r;
}

void callback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(user);
    mixer->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * Mixer::kChannels));
}

}  // namespace

bool openSdlAudioOutput(Engine& engine) {
    if (devices().count(&engine)) return true;
    Open open;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::warn("No sound: SDL audio does not start ({})", SDL_GetError());
            return false;
        }
        open.initedSubsystem = true;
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
    open.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (open.device == 0) {
        log::warn("No sound: no audio device opens ({})", SDL_GetError());
        if (open.initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    engine.audio().setDeviceDriven(true);
    devices()[&engine] = open;
    SDL_PauseAudioDevice(open.device, 0);
    return true;
}

void closeSdlAudioOutput(Engine& engine) {
    auto it = devices().find(&engine);
    if (it == devices().end()) return;
    SDL_CloseAudioDevice(it->second.device);  // waits for a running callback to return
    if (it->second.initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    devices().erase(it);
    engine.audio().setDeviceDriven(false);
}

bool startRecording(Engine& engine, const std::string& wavPath) {
    if (engine.audio().deviceDriven()) {
        log::warn("Sound recording needs the headless run; \"{}\" is not recorded", wavPath);
        return false;
    }
    recordings()[&engine] = wavPath;
    engine.audio().beginCapture();
    return true;
}

bool finishRecording(Engine& engine) {
    auto it = recordings().find(&engine);
    if (it == recordings().end()) {
        log::warn("No sound recording is running");
        return false;
    }
    const std::string path = it->second;
    recordings().erase(it);
    const std::vector<std::int16_t> data = engine.audio().endCapture();
    return writeWav(path, data, Mixer::kChannels, Mixer::kSampleRate);
}

}  // namespace rl::audio
