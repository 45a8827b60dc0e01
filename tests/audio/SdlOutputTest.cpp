#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "AudioTestClips.h"
#include "UnderNode.h"
#include "platform/Engine.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/sdl/SdlAudioOutput.h"

// SDL's disk driver plays through our audio callback into a file, in real time: the whole
// device path (callback, format, the game thread handing voices over) without a sound card.
TEST(SdlOutputThreads, DiskDriverReceivesTheMixedSound) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    const std::string raw = ::testing::TempDir() + "sdl_disk_audio.raw";
    std::remove(raw.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    {
        rl::Engine engine;
        ASSERT_TRUE(rl::audio::openSdlAudioOutput(engine));
        EXPECT_TRUE(engine.audio().deviceDriven());
        auto& source = engine.createObject("emitter").addComponent<rl::AudioSource>();
        source.setClip(rl::test::sineClip(44100, 441, 0.5f));
        source.setLoop(true);
        source.play();
        for (int i = 0; i < 20; ++i) {
            engine.frame(1.0f / 60.0f);  // the headless twin stands aside: the device pulls
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        rl::audio::closeSdlAudioOutput(engine);
        EXPECT_FALSE(engine.audio().deviceDriven());
    }
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8192u);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 1.0f);
}

TEST(SdlOutputThreads, HeadlessRecordingIsRefusedWhileADeviceDrivesTheMixer) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    rl::Engine engine;
    ASSERT_TRUE(rl::audio::openSdlAudioOutput(engine));
    EXPECT_FALSE(rl::audio::startRecording(engine, ::testing::TempDir() + "x.wav"));
    // The engine closes the device itself when it goes.
}
