/*
 * Drives sound sources through a real engine and checks them from two sides: the voice count and
 * playing state for lifetimes, and mixed samples for levels. Sounds are set up on a source, frames
 * are run so that the changes take effect, and only then is a buffer mixed and measured.
 * Constant-level clips make the expected sample a plain product of the gains.
 */
#include <gtest/gtest.h>

#include "AudioTestClips.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The engine is declared first because the source is a reference to a component the engine owns;
// swapping the two would use the engine before it is built.
struct AudioSourceTest : ::testing::Test {
    rl::Engine engine;
    rl::AudioSource& source = engine.createObject("emitter").addComponent<rl::AudioSource>();
    // Advances game and sound together in 60ths of a second, rounded up to whole frames; 0.2 s is
    // about twelve.
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt) engine.frame(kDt);
    }
};

TEST_F(AudioSourceTest, OneShotPlaysOverTheLoopAndEndsByItself) {
    source.setClip(rl::test::sineClip(44100, 300));
    source.setLoop(true);
    source.play();
    source.playOneShot(rl::test::dcClip(4410, 0.2f));  // 0.1 s
    EXPECT_EQ(engine.audio().activeVoiceCount(), 2);
    run(0.2f);
    EXPECT_EQ(engine.audio().activeVoiceCount(), 1);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, OneShotAloneCountsAsPlayingUntilItEnds) {
    source.playOneShot(rl::test::dcClip(4410, 0.2f));
    // No clip was set, so the one-shot alone makes the source count as playing.
    EXPECT_TRUE(source.isPlaying());
    run(0.2f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, StopPauseAndDisableActOnEverySound) {
    source.setClip(rl::test::sineClip(44100, 300));
    source.setLoop(true);
    source.play();
    source.playOneShot(rl::test::sineClip(44100, 200));
    source.pause();
    EXPECT_FALSE(source.isPlaying());
    run(0.1f);
    EXPECT_EQ(engine.audio().activeVoiceCount(), 2);  // held, not ended
    source.play();                                    // resumes rather than restarts
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    // The count is read after a few frames, so a stopped sound has time to leave the mixer.
    run(0.05f);
    EXPECT_EQ(engine.audio().activeVoiceCount(), 0);
    source.play();
    source.setEnabled(false);
    run(0.05f);
    EXPECT_EQ(engine.audio().activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, TooManyOneShotsReplaceTheOldest) {
    // These clips last a whole second, so none ends by itself within the 0.05 s below and the
    // count shows the limit alone.
    for (int i = 0; i < rl::AudioSource::kMaxOneShots + 4; ++i) source.playOneShot(rl::test::sineClip(44100, 100));
    run(0.05f);
    EXPECT_EQ(engine.audio().activeVoiceCount(), rl::AudioSource::kMaxOneShots);
}

TEST_F(AudioSourceTest, PanMovesTheOwnClipAndItsOneShotsButNotAPlacedOne) {
    // Three constant levels, so that each sound's share of a channel can be told apart.
    source.setClip(rl::test::dcClip(44100, 0.1f));
    source.setLoop(true);
    source.play();
    source.playOneShot(rl::test::dcClip(44100, 0.2f));
    source.playOneShot(rl::test::dcClip(44100, 0.4f), 1.0f, -1.0f);  // placed hard left
    source.setPan(1.0f);
    EXPECT_FLOAT_EQ(source.pan(), 1.0f);
    run(0.1f);
    // Interleaved stereo: the last of 256 frames lies at 510 (left) and 511 (right), as far as
    // possible from any gain change at the start.
    std::vector<float> out(2 * 256);
    engine.audio().mix(out.data(), 256);
    // A centred sound has gain 1 per channel; panned hard to one side it gets the square root of 2
    // there and nothing on the other.
    const float unit = rl::audio::Mixer::kMasterHeadroom * 1.41421356f;  // hard to one side
    EXPECT_NEAR(out[510], 0.4f * unit, 1e-3f);                           // left: the placed one-shot alone
    EXPECT_NEAR(out[511], (0.1f + 0.2f) * unit, 1e-3f);                  // right: the own clip and the other one-shot
    source.setPan(-5.0f);
    EXPECT_FLOAT_EQ(source.pan(), -1.0f);
}

TEST_F(AudioSourceTest, DistanceGainScalesWhatIsHeardButNotTheVolume) {
    source.setClip(rl::test::dcClip(44100, 0.5f));
    source.setLoop(true);
    source.setVolume(0.8f);
    source.play();
    source.setDistanceGain(0.25f);
    run(0.1f);
    std::vector<float> out(2 * 256);
    engine.audio().mix(out.data(), 256);
    // 0.5 * 0.8 * 0.25 gives 0.1 before the headroom; halving the volume below gives 0.05.
    EXPECT_NEAR(out[510], 0.5f * 0.8f * 0.25f * rl::audio::Mixer::kMasterHeadroom, 1e-3f);
    EXPECT_FLOAT_EQ(source.volume(), 0.8f);
    source.setVolume(0.4f);  // a fade or the volume setting keeps the distance's share
    run(0.05f);
    engine.audio().mix(out.data(), 256);
    EXPECT_NEAR(out[510], 0.5f * 0.4f * 0.25f * rl::audio::Mixer::kMasterHeadroom, 1e-3f);
}

TEST_F(AudioSourceTest, VolumeOutsideZeroToOneIsClamped) {
    source.setVolume(1.28f);
    EXPECT_FLOAT_EQ(source.volume(), 1.0f);
    source.setVolume(-0.5f);
    EXPECT_FLOAT_EQ(source.volume(), 0.0f);
}

}  // namespace

namespace {

TEST(ApplicationPause, SilencesTheSoundUntilTheGameComesBack) {
    rl::Engine engine;
    auto& source = engine.createObject("emitter").addComponent<rl::AudioSource>();
    source.setClip(rl::test::dcClip(44100, 0.5f));
    source.setLoop(true);
    source.play();
    engine.frame(kDt);
    engine.sendApplicationPause(true);
    engine.frame(kDt);  // the fade to silence
    std::vector<float> out(2 * 512);
    engine.audio().mix(out.data(), 512);
    // Exactly zero, not merely quiet: the fade has finished within the frame before the mix.
    EXPECT_EQ(rl::test::peak(out), 0.0f);
    engine.sendApplicationPause(false);
    engine.frame(kDt);
    engine.audio().mix(out.data(), 512);
    EXPECT_GT(rl::test::peak(out), 0.3f);
    // The source plays on without another play(), so the pause held it and did not stop it.
    EXPECT_TRUE(source.isPlaying());
}

}  // namespace
