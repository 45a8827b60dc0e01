#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "AudioTestClips.h"
#include "UnderNode.h"
#include "platform/audio/Mixer.h"

using rl::audio::Mixer;
namespace t = rl::test;

namespace {
constexpr int kRate = Mixer::kSampleRate;
constexpr int kFrame = kRate / 60;  // frames of one 60 Hz game frame
// One game frame's worth of mixing, as the engine does it.
std::vector<float> frameOf(Mixer& m) { return t::mixLeft(m, kFrame); }
// The steepest a sine of amplitude a at hz can move between two samples.
float sineSlope(float hz, float a) { return 2.0f * t::kPi * hz * a / static_cast<float>(kRate); }
}  // namespace

TEST(Mixer, PitchSweepStaysContinuousAndRisesInFrequency) {
    Mixer m;
    // 441 Hz, 100 frames per cycle, whole cycles per loop.
    auto clip = t::sineClip(kRate, 441);
    const auto v = m.play(clip, 1.0f, 0.5f, true);
    ASSERT_NE(v, 0u);
    std::vector<float> all;
    const int frames = 90;
    for (int f = 0; f < frames; ++f) {
        m.setPitch(v, 0.5f + 1.5f * static_cast<float>(f) / frames);  // a step every game frame
        auto out = frameOf(m);
        all.insert(all.end(), out.begin(), out.end());
    }
    const float amp = 0.5f * Mixer::kMasterHeadroom;
    EXPECT_LE(t::maxStep(all, 0.0f), sineSlope(441.0f * 2.0f, amp) * 1.05f);
    const std::size_t w = kRate / 10;
    const int early = t::zeroCrossings(all, 2000, 2000 + w);
    const int late = t::zeroCrossings(all, all.size() - w, all.size());
    EXPECT_GT(late, early * 3);  // about 0.55 → 1.98 times 441 Hz
}

TEST(Mixer, PausedVoiceIsSilentAndResumesWhereItStopped) {
    Mixer m;
    auto clip = t::sineClip(kRate, 441);
    const auto v = m.play(clip, 1.0f, 1.0f, true);
    auto before = frameOf(m);
    m.setPaused(v, true);
    (void)t::mixLeft(m, 2 * Mixer::kBlockFrames + 300);  // the fade to silence
    auto paused = t::mixLeft(m, kRate / 2);
    EXPECT_EQ(t::peak(paused), 0.0f);
    EXPECT_TRUE(m.isActive(v));
    m.setPaused(v, false);
    auto after = frameOf(m);
    EXPECT_GT(t::peak(after), 0.3f);
    EXPECT_LE(t::maxStep(after, 0.0f), sineSlope(441.0f, 0.4f) * 1.05f);  // no click coming back
}

TEST(Mixer, MasterPauseSilencesEverything) {
    Mixer m;
    m.play(t::sineClip(kRate, 441), 1.0f, 1.0f, true);
    m.play(t::dcClip(kRate, 0.3f), 1.0f, 1.0f, true);
    (void)frameOf(m);
    m.setMasterPaused(true);
    (void)t::mixLeft(m, 2 * Mixer::kBlockFrames + 300);
    EXPECT_EQ(t::peak(frameOf(m)), 0.0f);
}

TEST(Mixer, ManyLoudVoicesNeverReachFullScale) {
    Mixer m;
    auto loud = t::dcClip(kRate, 1.0f);
    auto loudSine = t::sineClip(kRate, 100, 1.0f);
    for (int i = 0; i < 40; ++i) m.play(i % 2 ? loud : loudSine, 1.0f, 1.0f + 0.01f * static_cast<float>(i), true);
    float worst = 0.0f;
    for (int f = 0; f < 30; ++f) worst = std::max(worst, t::peak(frameOf(m)));
    EXPECT_LT(worst, 1.0f);
    EXPECT_GT(worst, 0.9f);  // it is loud: the limiter bends, it does not mute
}

TEST(Mixer, LimiterIsContinuousAtItsKnee) {
    for (float x = -3.0f; x < 3.0f; x += 0.001f) {
        EXPECT_LE(std::fabs(rl::audio::softLimit(x + 0.001f) - rl::audio::softLimit(x)), 0.0011f) << x;
        EXPECT_LT(std::fabs(rl::audio::softLimit(x)), 1.0f);
    }
}

TEST(Mixer, LoopWrapsWithoutAClick) {
    Mixer m;
    // A short loop at an odd pitch: the read position crosses the end between samples again and again.
    auto clip = t::sineClip(1000, 7, 0.5f);
    m.play(clip, 1.0f, 1.37f, true);
    std::vector<float> all;
    for (int f = 0; f < 30; ++f) {
        auto out = frameOf(m);
        all.insert(all.end(), out.begin(), out.end());
    }
    const float hz = 7.0f * kRate / 1000.0f * 1.37f;
    EXPECT_LE(t::maxStep(all, 0.0f), sineSlope(hz, 0.4f) * 1.05f);
}

TEST(Mixer, OneShotEndsAndFreesItsVoice) {
    Mixer m;
    const auto v = m.play(t::sineClip(1000, 5), 1.0f, 1.0f, false);
    EXPECT_TRUE(m.isActive(v));
    (void)t::mixLeft(m, 999);
    EXPECT_TRUE(m.isActive(v));
    auto rest = t::mixLeft(m, 200);
    EXPECT_FALSE(m.isActive(v));
    EXPECT_EQ(rest.back(), 0.0f);
    EXPECT_EQ(m.activeVoiceCount(), 0);
}

TEST(Mixer, VolumeZeroGivesSilence) {
    Mixer m;
    const auto quiet = m.play(t::sineClip(kRate, 441), 0.0f, 1.0f, true);
    EXPECT_EQ(t::peak(frameOf(m)), 0.0f);
    // A voice turned down while playing is silent once its ramp is over.
    const auto loud = m.play(t::dcClip(kRate, 0.5f), 1.0f, 1.0f, true);
    (void)frameOf(m);
    m.setVolume(loud, 0.0f);
    (void)t::mixLeft(m, 2 * Mixer::kBlockFrames + 300);
    EXPECT_EQ(t::peak(frameOf(m)), 0.0f);
    EXPECT_TRUE(m.isActive(quiet));
}

TEST(Mixer, VolumeJumpsAreRampedNotStepped) {
    Mixer m;
    const auto v = m.play(t::dcClip(kRate, 1.0f), 0.0f, 1.0f, true);
    (void)frameOf(m);
    m.setVolume(v, 1.0f);  // a full-scale jump of a constant signal
    auto up = frameOf(m);
    m.stop(v);
    auto down = frameOf(m);
    const float rampStep = Mixer::kMasterHeadroom / (Mixer::kVolumeRampSeconds * kRate);
    EXPECT_LE(t::maxStep(up, 0.0f), rampStep * 1.1f);
    EXPECT_LE(t::maxStep(down, up.back()), rampStep * 1.1f);
    EXPECT_EQ(down.back(), 0.0f);
    EXPECT_FALSE(m.isActive(v));
}

namespace {

struct PanCase {
    const char* name;
    float pan;
    float left, right;  // each channel's level against a centred voice's
};

class MixerPan : public ::testing::TestWithParam<PanCase> {};

TEST_P(MixerPan, PutsTheVoiceOnItsSideAtEqualPower) {
    const PanCase& c = GetParam();
    Mixer centred, panned;
    auto clip = t::dcClip(kRate, 0.25f);
    centred.play(clip, 1.0f, 1.0f, true);
    panned.play(clip, 1.0f, 1.0f, true, c.pan);
    (void)t::mixStereo(centred, kFrame);  // past the start's ramp
    (void)t::mixStereo(panned, kFrame);
    const t::Stereo ref = t::mixStereo(centred, kFrame);
    const t::Stereo out = t::mixStereo(panned, kFrame);
    const float level = ref.left.back();
    ASSERT_GT(level, 0.19f);
    EXPECT_EQ(ref.left, ref.right) << "a centred voice is the same in both channels";
    EXPECT_NEAR(out.left.back() / level, c.left, 1e-4f);
    EXPECT_NEAR(out.right.back() / level, c.right, 1e-4f);
    // Equal power: the voice is as loud as at the centre wherever it is placed.
    const float power = out.left.back() * out.left.back() + out.right.back() * out.right.back();
    EXPECT_NEAR(power, 2.0f * level * level, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Pans, MixerPan,
                         ::testing::Values(PanCase{"HardLeft", -1.0f, 1.41421356f, 0.0f},
                                           PanCase{"HalfLeft", -0.5f, 1.30656296f, 0.54119610f},
                                           PanCase{"Centre", 0.0f, 1.0f, 1.0f},
                                           PanCase{"QuarterRight", 0.25f, 0.78569496f, 1.17587560f},
                                           PanCase{"HardRight", 1.0f, 0.0f, 1.41421356f},
                                           PanCase{"BeyondRightIsHardRight", 7.0f, 0.0f, 1.41421356f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(Mixer, AVoicePannedAwayAndBackIsBitForBitAsOneNeverPanned) {
    Mixer never, moved;
    auto clip = t::sineClip(kRate, 441);
    never.play(clip, 0.7f, 1.0f, true);
    const auto v = moved.play(clip, 0.7f, 1.0f, true, -0.6f);
    (void)t::mixStereo(never, kFrame);
    (void)t::mixStereo(moved, kFrame);
    moved.setPan(v, Mixer::kCentre);
    for (int f = 0; f < 3; ++f) {  // the glide back to the centre
        (void)t::mixStereo(never, kFrame);
        (void)t::mixStereo(moved, kFrame);
    }
    const t::Stereo a = t::mixStereo(never, kFrame);
    const t::Stereo b = t::mixStereo(moved, kFrame);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.left, a.right);
}

TEST(Mixer, PanJumpsGlideWithoutAClick) {
    Mixer m;
    const auto v = m.play(t::dcClip(kRate, 0.5f), 1.0f, 1.0f, true, -1.0f);
    const t::Stereo before = t::mixStereo(m, kFrame);
    m.setPan(v, 1.0f);  // hard left to hard right at once
    const t::Stereo after = t::mixStereo(m, 3 * kFrame);
    // The gains change fastest at the centre, by sqrt(2) * pi / 4 per unit of pan.
    const float level = before.left.back() / 1.41421356f;
    const float panPerSample = 2.0f / (Mixer::kPanRampSeconds * kRate);
    const float bound = level * 1.41421356f * t::kPi / 4.0f * panPerSample * 1.1f;
    EXPECT_LE(t::maxStep(after.left, before.left.back()), bound);
    EXPECT_LE(t::maxStep(after.right, before.right.back()), bound);
    // It gets there, and not before the glide's time.
    const auto glide = static_cast<std::size_t>(Mixer::kPanRampSeconds * kRate);
    EXPECT_GT(after.left[glide / 2], 0.5f * level);
    EXPECT_NEAR(after.left.back(), 0.0f, 1e-6f);
    EXPECT_NEAR(after.right.back(), level * 1.41421356f, 1e-4f);
}

TEST(Mixer, StaleHandleDoesNotTouchTheVoiceThatReusedItsSlot) {
    Mixer m;
    const auto first = m.play(t::dcClip(100, 0.5f), 1.0f, 1.0f, false);
    (void)t::mixLeft(m, 400);
    ASSERT_FALSE(m.isActive(first));
    const auto second = m.play(t::dcClip(kRate, 0.5f), 1.0f, 1.0f, true);
    m.setVolume(first, 0.0f);
    m.stop(first);
    (void)frameOf(m);
    EXPECT_TRUE(m.isActive(second));
    EXPECT_GT(t::peak(frameOf(m)), 0.3f);
}

TEST(Mixer, EmptyClipOrFullVoiceTableReturnsNoVoice) {
    Mixer m;
    EXPECT_EQ(m.play(nullptr, 1.0f, 1.0f, false), 0u);
    EXPECT_EQ(m.play(std::make_shared<rl::AudioClip>(), 1.0f, 1.0f, false), 0u);
    auto clip = t::dcClip(kRate, 0.01f);
    for (int i = 0; i < Mixer::kMaxVoices; ++i) EXPECT_NE(m.play(clip, 1.0f, 1.0f, true), 0u);
    EXPECT_EQ(m.play(clip, 1.0f, 1.0f, true), 0u);
    m.stopAll();
    (void)frameOf(m);
    EXPECT_NE(m.play(clip, 1.0f, 1.0f, true), 0u);
}

TEST(MixerThreads, AudioThreadAndGameThreadShareVoicesSafely) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    Mixer m;
    std::atomic<bool> run{true};
    std::thread audio([&] {
        std::vector<float> buf(512 * Mixer::kChannels);
        while (run.load()) m.mix(buf.data(), 512);
    });
    auto clip = t::sineClip(300, 3);
    std::vector<rl::audio::VoiceHandle> voices;
    for (int i = 0; i < 3000; ++i) {
        const auto v = m.play(clip, 0.5f, 1.0f + 0.001f * static_cast<float>(i % 100), i % 3 == 0);
        if (v) voices.push_back(v);
        if (i % 7 == 0 && !voices.empty()) {
            m.stop(voices.front());
            voices.erase(voices.begin());
        }
        for (auto h : voices) m.setVolume(h, 0.3f);
    }
    m.stopAll();
    // Every voice ends once the audio thread has caught up.
    for (int spin = 0; spin < 2000 && m.activeVoiceCount() > 0; ++spin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run.store(false);
    audio.join();
    EXPECT_EQ(m.activeVoiceCount(), 0);
}

namespace {

struct SilentCase {
    const char* name;
    float pitch;
    bool loop;
    int clipRate;
    int clipFrames;
};

class SilentAdvance : public ::testing::TestWithParam<SilentCase> {};

// With nobody listening the mixer makes no samples, yet every voice must end in the same game
// frame as it would when mixed: sounds that wait for another to finish rely on it.
TEST_P(SilentAdvance, VoicesEndInTheSameFrameAsWhenMixed) {
    const SilentCase& c = GetParam();
    Mixer heard, silent;
    heard.beginCapture(1.0);
    auto made = std::make_shared<rl::AudioClip>(*t::sineClip(c.clipFrames, 7));
    made->sampleRate = c.clipRate;
    const rl::ClipPtr clip = made;
    const double frame = 1.0 / 60.0;
    rl::audio::VoiceHandle hv = 0, sv = 0, hShort = 0, sShort = 0;
    int heardEnd = -1, silentEnd = -1;
    for (int f = 0; f < 900; ++f) {
        if (f == 3) {
            hv = heard.play(clip, 0.8f, c.pitch, c.loop);
            sv = silent.play(clip, 0.8f, c.pitch, c.loop);
        }
        // A second, short one-shot now and then, started on frames where the first one plays.
        if (f % 37 == 5) {
            hShort = heard.play(clip, 0.5f, 2.0f * c.pitch, false);
            sShort = silent.play(clip, 0.5f, 2.0f * c.pitch, false);
        }
        // The pitch follows something like an engine's revs.
        const float p = c.pitch * (1.0f + 0.3f * std::sin(0.05f * static_cast<float>(f)));
        heard.setPitch(hv, p);
        silent.setPitch(sv, p);
        if (f == 200) {  // a looping sound let go: it plays to the end of its clip
            heard.setLoop(hv, false);
            silent.setLoop(sv, false);
        }
        if (f == 300 || f == 312) {  // the whole output paused for a moment: every voice stands still
            heard.setMasterPaused(f == 300);
            silent.setMasterPaused(f == 300);
        }
        if (f == 620) {
            heard.stop(hShort);
            silent.stop(sShort);
        }
        if (f == 420) {
            heard.setPaused(hv, true);
            silent.setPaused(sv, true);
        }
        if (f == 440) {
            heard.setPaused(hv, false);
            silent.setPaused(sv, false);
        }
        heard.advance(frame);
        silent.advance(frame);
        ASSERT_EQ(heard.isActive(hv), silent.isActive(sv)) << "frame " << f;
        ASSERT_EQ(heard.isActive(hShort), silent.isActive(sShort)) << "frame " << f;
        ASSERT_EQ(heard.activeVoiceCount(), silent.activeVoiceCount()) << "frame " << f;
        if (f > 3 && heardEnd < 0 && !heard.isActive(hv)) heardEnd = f;
        if (f > 3 && silentEnd < 0 && !silent.isActive(sv)) silentEnd = f;
    }
    EXPECT_EQ(heardEnd, silentEnd);
    EXPECT_GT(heardEnd, 3) << "the voice should have ended within the run";
    EXPECT_FALSE(heard.endCapture().empty());
}

INSTANTIATE_TEST_SUITE_P(PitchesAndLoops, SilentAdvance,
                         ::testing::Values(SilentCase{"SlowOneShot", 0.05f, false, kRate, 3000},
                                           SilentCase{"HalfSpeedOneShot", 0.5f, false, kRate, kRate},
                                           SilentCase{"AsRecordedOneShot", 1.0f, false, kRate, kRate * 3},
                                           SilentCase{"OddPitchLowRateClip", 1.37f, false, 22050, 30000},
                                           SilentCase{"FastestOneShot", 4.0f, false, kRate, kRate * 9},
                                           SilentCase{"ShortLoopManyWrapsPerBlock", 3.3f, true, kRate, 50},
                                           SilentCase{"LoopAsRecorded", 1.0f, true, kRate, 10000},
                                           SilentCase{"SlowLoopHighRateClip", 0.7f, true, 48000, 4100}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Plays one scripted scene of voices on `m` (frame f of it): steady loops, one with engine-like
// revs, a one-shot, pan and volume moves, the master paused and turned down for a while.
void playScene(Mixer& m, int f, const rl::ClipPtr& clip, rl::audio::VoiceHandle (&v)[4]) {
    if (f == 0) {
        v[0] = m.play(clip, 0.6f, 1.0f, true);          // settles at once and stays so
        v[1] = m.play(clip, 0.4f, 1.37f, true, -0.5f);  // revs
        v[2] = m.play(clip, 0.7f, 0.9f, false, 0.3f);   // plays to its end
    }
    if (f == 40) v[3] = m.play(clip, 0.5f, 2.5f, true);
    m.setPitch(v[1], 1.37f * (1.0f + 0.3f * std::sin(0.05f * static_cast<float>(f))));
    if (f == 90) m.setPan(v[0], 0.8f);
    if (f == 120) m.setVolume(v[3], 0.1f);
    if (f == 150) m.setMasterVolume(0.5f);
    if (f == 170 || f == 180) m.setMasterPaused(f == 170);
    if (f == 260) m.stop(v[3]);
}

}  // namespace

// Moving the voices on without making samples leaves them exactly where mixing would: a capture
// started after a silent stretch is, bit for bit, the tail of one that heard everything.
TEST(Mixer, SilentStretchLeavesVoicesBitForBitWhereMixingWould) {
    auto made = std::make_shared<rl::AudioClip>(*t::sineClip(kRate / 2, 40));
    made->sampleRate = 32000;
    const rl::ClipPtr clip = made;
    const double frame = 1.0 / 60.0;
    constexpr int kFrames = 320;
    for (const int silentFrames : {1, 25, 95, 175, 230, 300}) {
        SCOPED_TRACE(silentFrames);
        Mixer heard, late;
        heard.beginCapture(10.0);
        rl::audio::VoiceHandle hv[4] = {}, lv[4] = {};
        for (int f = 0; f < kFrames; ++f) {
            if (f == silentFrames) late.beginCapture(10.0);
            playScene(heard, f, clip, hv);
            playScene(late, f, clip, lv);
            heard.advance(frame);
            late.advance(frame);
        }
        const std::vector<std::int16_t> all = heard.endCapture(), tail = late.endCapture();
        ASSERT_GT(tail.size(), 0u);
        ASSERT_LT(tail.size(), all.size());
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), all.end() - static_cast<std::ptrdiff_t>(tail.size())));
        EXPECT_EQ(heard.activeVoiceCount(), late.activeVoiceCount());
    }
}
