/*
 * Drives a real Engine in fixed 1/60 s frames and checks the volumes, clips, voices and fades that
 * a SoundManager leaves on its audio sources. The fixture clears the saved data, the manager's
 * statics and the game state before a test body runs, and most tests then build a race through the
 * content code, which picks and starts the race music straight away. State that a race reads while
 * it is built, such as saved volumes, the last track or the level, therefore has to be set before
 * that call. Fades advance only while frames run, so a check on a finished fade follows a run
 * longer than the fade.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "AudioTestClips.h"
#include "audio/SoundManager.h"
#include "content/SoundContent.h"
#include "persistence/Persistence.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "state/GameStateManager.h"

using rl::AudioSource;
using rl::SoundManager;

namespace {

// A fade can be observed only at frame boundaries, so the tolerances below are given in multiples
// of this step.
constexpr float kDt = 1.0f / 60.0f;

/// A race's sound controller over tiny stand-in clips (one second of sine per path), so that
/// the tests do not wait for the synthesiser.
class SoundManagerTest : public ::testing::Test {
protected:
    // Statics outlive any one engine, so they are cleared here rather than trusted to be fresh.
    // The clip provider has to be in place before a race is built, and it names each clip after
    // its path, which is what trackOf() parses.
    SoundManagerTest() {
        rl::Persistence::reset();
        SoundManager::resetStatics();
        rl::GameStateManager::resetStatics();
        engine.resources().setClipProvider([](std::string_view path) {
            return rl::test::sineClip(rl::audio::Mixer::kSampleRate, 300, 0.3f, std::string(path));
        });
    }
    // This body runs before the engine member is destroyed, so the saved data and the game state
    // are reset while the engine's objects still exist.
    ~SoundManagerTest() override {
        rl::Persistence::reset();
        rl::GameStateManager::resetStatics();
    }

    // The returned reference belongs to the host object inside the engine and is valid until that
    // object is destroyed. A null component is reported with EXPECT because the ASSERT macros
    // return without a value and so cannot be used in a function that returns one.
    SoundManager& race() {
        rl::GameObject& host = engine.createObject(std::string(SoundManager::kObjectName));
        rl::content::addRaceSoundManager(engine, host);
        SoundManager* sm = host.getComponent<SoundManager>();
        EXPECT_NE(sm, nullptr);
        return *sm;
    }
    // Steps whole frames, so a partial frame at the end counts as a full one; run(kDt) gives
    // exactly one frame.
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt) engine.frame(kDt);
    }
    // Reads the number that follows the music prefix in the clip's name. The source must already
    // have a clip, and std::stoi throws if no digit follows the prefix.
    static int trackOf(const AudioSource& music) {
        const std::string& name = music.clip()->name;
        return std::stoi(name.substr(SoundManager::kRaceMusicPrefix.size()));
    }

    rl::Engine engine{7};
};

// Nothing has been saved yet, so building the race must both write 0.75 to the save and apply it.
// An emitter with a share of its own gets the product: the hits end at 0.7 * 0.75 = 0.525.
TEST_F(SoundManagerTest, FirstStartSavesThreeQuarterVolumesAndAppliesThem) {
    ASSERT_FALSE(rl::SaveGameManager::getPlayedOnce());
    SoundManager& sm = race();
    EXPECT_TRUE(rl::SaveGameManager::getPlayedOnce());
    EXPECT_FLOAT_EQ(rl::SaveGameManager::getSoundVolume(), 0.75f);
    EXPECT_FLOAT_EQ(rl::SaveGameManager::getMusicVolume(), 0.75f);
    EXPECT_FLOAT_EQ(SoundManager::soundVolume, 0.75f);
    EXPECT_FLOAT_EQ(SoundManager::musicVolume, 0.75f);
    EXPECT_FLOAT_EQ(sm.audioCrash->volume(), 0.75f);
    EXPECT_FLOAT_EQ(sm.audioHits->volume(), 0.7f * 0.75f);
    run(2.0f);  // the race music has faded in to the music volume
    // The tolerance is what a full-scale fade rises in one frame, plus a little for rounding; with
    // a 1.5 s fade-in that is about 0.011.
    EXPECT_NEAR(sm.audioSourceInGameMusic->volume(), 0.75f, kDt / SoundManager::kRaceMusicFadeIn + 1e-4f);
    EXPECT_TRUE(sm.audioSourceInGameMusic->isPlaying());
}

// The flag and both volumes are written before race(), because the manager reads them while it is
// set up. The saved sound volume must still be 0.4 afterwards, which shows that the first-start
// value was not written over it.
TEST_F(SoundManagerTest, LaterStartsUseTheSavedVolumes) {
    rl::SaveGameManager::savePlayedOnce(true);
    rl::SaveGameManager::saveSoundVolume(0.4f);
    rl::SaveGameManager::saveMusicVolume(0.2f);
    SoundManager& sm = race();
    EXPECT_FLOAT_EQ(rl::SaveGameManager::getSoundVolume(), 0.4f);
    EXPECT_FLOAT_EQ(sm.audioCrash->volume(), 0.4f);
    EXPECT_FLOAT_EQ(SoundManager::musicVolume, 0.2f);
}

TEST_F(SoundManagerTest, VolumeRuleGivesEachEmitterItsShare) {
    SoundManager& sm = race();
    AudioSource siren;  // stand-ins for the emitters other objects hand over
    rl::GameObject& traffic = engine.createObject("ambulance");
    rl::GameObject& suspect = engine.createObject("suspect");
    sm.setAudioAmbulanceSiren(&traffic.addComponent<AudioSource>());
    sm.setAudioAICarEngine(&suspect.addComponent<AudioSource>());
    sm.audioSourceMainMenuMusic = &engine.createObject("menuMusic").addComponent<AudioSource>();
    // The engine has a level of its own that is multiplied into its share, so here it ends at 0.4
    // * 0.5 * 0.6 = 0.12. The false selects the player's engine rather than the suspect's.
    sm.setCarEngineVolume(0.5f, false);
    // The music volume has to be set before the sound volume, because the blow-off takes the music
    // volume into account only when the sound volume is applied. Here that gives 0.6 * (0.16 * 0.5
    // + 0.12) = 0.12.
    sm.setMusicVolume(0.5f);
    sm.setSoundVolume(0.6f);
    const float sv = 0.6f, mv = 0.5f;
    // The emitter is held as a pointer to member, so one loop can read whichever source the
    // manager holds in that field at the time of the check.
    struct Row {
        const char* name;
        AudioSource* SoundManager::*emitter;
        float expected;
    };
    // The largest product is 1.28 * 0.6 = 0.768, so no expected value passes 1 and the table says
    // nothing about how volumes above 1 are treated.
    const Row rows[] = {
        {"our siren", &SoundManager::audioOurAmbulanceSiren, 0.7f * sv},
        {"traffic siren", &SoundManager::audioAmbulanceSiren, 1.28f * sv},
        {"car horn", &SoundManager::audioCarHorn, 0.78f * sv},
        {"engine", &SoundManager::audioCarEngine, 0.4f * 0.5f * sv},
        {"suspect engine", &SoundManager::audioAICarEngine, 1.25f * sv},
        {"crash", &SoundManager::audioCrash, sv},
        {"coin", &SoundManager::audioGUICoin, sv},
        {"pass", &SoundManager::audioTrafficPass, sv},
        {"radio", &SoundManager::audioPoliceRadio, sv},
        {"rain", &SoundManager::audioRain, sv},
        {"traffic horns", &SoundManager::audioHorns, 0.9f * sv},
        {"skid", &SoundManager::audioSkid, 0.9f * sv},
        {"hits", &SoundManager::audioHits, 0.7f * sv},
        {"whoosh", &SoundManager::audioGUIFuuyt, 0.22f * sv},
        {"backfire", &SoundManager::audioBackFire, 0.5f * sv},
        {"blow-off", &SoundManager::audioBlowOff, sv * (0.16f * mv + 0.12f)},
        {"thunder", &SoundManager::audioThunder, 1.25f * sv},
        {"menu music", &SoundManager::audioSourceMainMenuMusic, 0.75f * mv},
        {"race music", &SoundManager::audioSourceInGameMusic, 1.0f * mv},
    };
    for (const Row& r : rows) {
        ASSERT_NE(sm.*r.emitter, nullptr) << r.name;
        EXPECT_NEAR((sm.*r.emitter)->volume(), r.expected, 1e-5f) << r.name;
    }
}

// With sound at 1 and music at its first-start 0.75, the blow-off begins at 0.16 * 0.75 + 0.12 =
// 0.24. Setting the music to 0 leaves it there, and only the next setSoundVolume() brings it down
// to 0.12.
TEST_F(SoundManagerTest, MusicSliderChangesTheBlowOffOnlyAtTheNextSoundVolume) {
    SoundManager& sm = race();
    sm.setSoundVolume(1.0f);
    const float before = sm.audioBlowOff->volume();
    sm.setMusicVolume(0.0f);
    EXPECT_FLOAT_EQ(sm.audioBlowOff->volume(), before);
    sm.setSoundVolume(1.0f);
    EXPECT_FLOAT_EQ(sm.audioBlowOff->volume(), 0.12f);
}

TEST_F(SoundManagerTest, HornTypeChoosesItsFamilyAndOthersPlayNothing) {
    SoundManager& sm = race();
    auto car = rl::test::dcClip(1000, 0.1f, "car"), bus = rl::test::dcClip(1000, 0.1f, "bus"),
         truck = rl::test::dcClip(1000, 0.1f, "truck");
    // Each family is cut down to one clip, so the random pick has a single outcome and the clip's
    // name tells which family was used.
    sm.carHornSounds = {car};
    sm.minibusHornSounds = {bus};
    sm.truckHornSounds = {truck};
    struct Row {
        int type;
        const char* clip;  // nullptr: silence
    };
    const Row rows[] = {{1, "car"},   {2, "bus"},    {3, "truck"},  {0, nullptr},
                        {4, nullptr}, {-1, nullptr}, {100, nullptr}};
    for (const Row& r : rows) {
        // The horn of the previous row is ended first, so isPlaying() can only reflect this row's
        // call. The voice count is taken after that, since the race music may hold voices too and
        // the count need not be zero.
        sm.audioHorns->stop();
        const int voices = engine.audio().activeVoiceCount();
        sm.playRandomHornType(r.type);
        if (r.clip) {
            ASSERT_TRUE(sm.audioHorns->isPlaying()) << r.type;
            EXPECT_EQ(sm.audioHorns->lastOneShot()->name, r.clip) << r.type;
        } else {
            EXPECT_FALSE(sm.audioHorns->isPlaying()) << r.type;
            EXPECT_EQ(engine.audio().activeVoiceCount(), voices) << r.type;
        }
    }
}

TEST_F(SoundManagerTest, PanFollowsWhereASourceIsAroundThePlayersCar) {
    struct Row {
        float x, z, pan;
    };
    const float full = SoundManager::kPanFullOffset, most = SoundManager::kMaxPan;
    // The rows fit x divided by the larger of the distance and kPanFullOffset, times kMaxPan. For
    // (3, 4) in units of the full offset the distance is 5, so the pan is 3 / 5 = 0.6 of the
    // maximum. A NaN position must give the centre instead of passing NaN on to the mixer.
    const Row rows[] = {
        {0.0f, 0.0f, 0.0f},
        {-0.5f * full, 0.0f, -0.5f * most},  // beside the car: by how far across
        {0.25f * full, 0.0f, 0.25f * most},
        {-full, 0.0f, -most},
        {10.0f * full, 0.0f, most},               // never more than kMaxPan
        {3.0f * full, 4.0f * full, 0.6f * most},  // far ahead: by its bearing
        {-3.0f * full, -4.0f * full, -0.6f * most},
        {std::nanf(""), 0.0f, 0.0f},
    };
    for (const Row& r : rows) EXPECT_FLOAT_EQ(SoundManager::panFor(r.x, r.z), r.pan) << r.x << ", " << r.z;
    // Up to this distance the gain stays at 1, and beyond it the gain is the full-volume distance
    // divided by the actual one: twice as far gives 0.5, ten times as far 0.1.
    const float d = SoundManager::kFullVolumeDistance;
    EXPECT_FLOAT_EQ(SoundManager::distanceGainFor(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(SoundManager::distanceGainFor(d), 1.0f);
    EXPECT_FLOAT_EQ(SoundManager::distanceGainFor(2.0f * d), 0.5f);
    EXPECT_FLOAT_EQ(SoundManager::distanceGainFor(10.0f * d), 0.1f);
}

TEST_F(SoundManagerTest, TheSirenAndTheSuspectsEngineArePlacedBesideThePlayersCarEveryFrame) {
    rl::GameObject& body = engine.createObject("body");
    // The tag marks this object as the player's car, from which the offsets of the other sources
    // are measured.
    body.setTag(rl::kPlayerBodyTag);
    body.setPosition({12.5f, 0.0f, 0.0f});
    SoundManager& sm = race();
    rl::GameObject& ambulance = engine.createObject("ambulance");
    rl::GameObject& suspect = engine.createObject("suspect");
    // Relative to the car at 12.5, the ambulance is -25 - 12.5 = -37.5 across and 300 ahead, and
    // the suspect is 25 - 12.5 = 12.5 across and 80 ahead. These are the arguments in the checks
    // below.
    ambulance.setPosition({-25.0f, 0.0f, 300.0f});
    suspect.setPosition({25.0f, 0.0f, 80.0f});
    AudioSource& siren = ambulance.addComponent<AudioSource>();
    AudioSource& aiEngine = suspect.addComponent<AudioSource>();
    sm.setAudioAmbulanceSiren(&siren);
    sm.setAudioAICarEngine(&aiEngine);
    // Set after the hand-over and before the frame, so the later check shows that placing the
    // source changes its pan and distance gain but leaves this value alone.
    siren.setVolume(0.8f);
    engine.frame(kDt);
    EXPECT_FLOAT_EQ(siren.pan(), SoundManager::panFor(-37.5f, 300.0f));
    EXPECT_LT(siren.pan(), 0.0f);
    EXPECT_FLOAT_EQ(siren.distanceGain(), SoundManager::distanceGainFor(std::hypot(37.5f, 300.0f)));
    EXPECT_LT(siren.distanceGain(), 0.25f);
    EXPECT_FLOAT_EQ(siren.volume(), 0.8f) << "the volume rule's share stays the emitter's volume";
    EXPECT_FLOAT_EQ(aiEngine.pan(), SoundManager::panFor(12.5f, 80.0f));
    EXPECT_GT(aiEngine.pan(), 0.0f);
    // The offset across becomes 12.5 - 12.5 = 0, which centres the sound, and 20 units lies within
    // the full-volume distance, so the gain is back at exactly 1.
    suspect.setPosition({12.5f, 0.0f, 20.0f});  // right in front now, and near
    engine.frame(kDt);
    EXPECT_FLOAT_EQ(aiEngine.pan(), 0.0f);
    EXPECT_FLOAT_EQ(aiEngine.distanceGain(), 1.0f);

    // The next suspect takes over the engine sound; the one left behind falls silent.
    aiEngine.setClip(rl::test::sineClip(1000, 10));
    // Looped, so the short clip running out cannot be what ends the playback; only the hand-over
    // can.
    aiEngine.setLoop(true);
    aiEngine.play();
    AudioSource& nextEngine = engine.createObject("next suspect").addComponent<AudioSource>();
    sm.setAudioAICarEngine(&nextEngine);
    EXPECT_FALSE(aiEngine.isPlaying());
    EXPECT_EQ(sm.audioAICarEngine, &nextEngine);
}

TEST_F(SoundManagerTest, EmptyFamilyPlaysNothing) {
    SoundManager& sm = race();
    // Each case pairs the family to empty with a call that would draw from it. The skid family
    // appears twice because the normal and the launch skid choose their clips in different ways.
    const std::pair<std::vector<rl::ClipPtr> SoundManager::*, std::function<void()>> cases[] = {
        {&SoundManager::crashSounds, [&] { sm.playCrashAudio(10.0f); }},
        {&SoundManager::skidSounds, [&] { sm.playSkidAudio(); }},
        {&SoundManager::skidSounds, [&] { sm.playLaunchSkidAudio(); }},
        {&SoundManager::blowOffSounds, [&] { sm.playBlowOff(); }},
        {&SoundManager::thunderSounds, [&] { sm.playRandomThunder(); }},
        {&SoundManager::trafficPassSounds, [&] { sm.playTrafficPass(); }},
    };
    for (const auto& [family, play] : cases) {
        (sm.*family).clear();
        // The race music may already be using voices, so silence means an unchanged count rather
        // than a count of zero.
        const int voices = engine.audio().activeVoiceCount();
        play();
        EXPECT_EQ(engine.audio().activeVoiceCount(), voices);
    }
}

TEST_F(SoundManagerTest, LaunchSkidPicksAmongTheFirstTwoClipsOrTheOnlyOne) {
    SoundManager& sm = race();
    auto a = rl::test::dcClip(100, 0.1f, "a"), b = rl::test::dcClip(100, 0.1f, "b"),
         c = rl::test::dcClip(100, 0.1f, "c");
    sm.skidSounds = {a, b, c};
    std::map<std::string, int> seen;
    // With an even choice each of the two clips is expected about 100 times in 200, with a
    // standard deviation near 7, so the floor of 60 leaves a wide margin.
    for (int i = 0; i < 200; ++i) {
        sm.playLaunchSkidAudio();
        ++seen[sm.audioSkid->lastOneShot()->name];
        engine.frame(kDt);
    }
    EXPECT_EQ(seen.count("c"), 0u);
    EXPECT_GT(seen["a"], 60);
    EXPECT_GT(seen["b"], 60);
    // A family with one clip has no second one to choose, so the pick must fall back to the first
    // instead of indexing past the end.
    sm.skidSounds = {c};
    // The source is silenced and frames run on, so that the check below can pass only because of
    // the new call.
    sm.audioSkid->stop();
    run(0.1f);
    sm.playLaunchSkidAudio();
    EXPECT_TRUE(sm.audioSkid->isPlaying());
    EXPECT_EQ(sm.audioSkid->lastOneShot()->name, "c");
}

TEST_F(SoundManagerTest, RaceTrackIsNeverTheLastOneAndTheOthersAreEquallyLikely) {
    SoundManager& sm = race();
    int last = trackOf(*sm.audioSourceInGameMusic);
    // Each start both avoids the track stored in lastPlayedMusicNo and stores its own choice
    // there, so the value from one round is what the next round must avoid.
    for (int i = 0; i < 200; ++i) {
        sm.audioSourceInGameMusic->stop();
        sm.startInGameMusic();
        const int now = trackOf(*sm.audioSourceInGameMusic);
        ASSERT_NE(now, last);
        ASSERT_GE(now, 1);
        ASSERT_LE(now, SoundManager::kRaceTrackCount);
        EXPECT_EQ(rl::GameStateManager::lastPlayedMusicNo, now);
        last = now;
    }
    std::map<int, int> count;
    for (int i = 0; i < 900; ++i) {
        // Put back in every round because startInGameMusic() overwrites it. With 2 always
        // excluded, 900 picks over three tracks give about 300 each with a standard deviation near
        // 14, so the bounds of 240 and 360 are more than four deviations away.
        rl::GameStateManager::lastPlayedMusicNo = 2;
        sm.audioSourceInGameMusic->stop();
        sm.startInGameMusic();
        ++count[trackOf(*sm.audioSourceInGameMusic)];
    }
    EXPECT_EQ(count[2], 0);
    // This list stands for the tracks other than 2 when there are four; it has to follow
    // kRaceTrackCount if that changes.
    for (int track : {1, 3, 4}) {
        EXPECT_GT(count[track], 240) << track;
        EXPECT_LT(count[track], 360) << track;
    }
}

TEST_F(SoundManagerTest, TheNextRaceAvoidsTheTrackOfTheRaceBefore) {
    // Plays the part of the earlier race: the number lives in a static, so it carries over from
    // one manager to the next.
    rl::GameStateManager::lastPlayedMusicNo = 3;
    SoundManager& sm = race();
    EXPECT_NE(trackOf(*sm.audioSourceInGameMusic), 3);
    EXPECT_EQ(rl::GameStateManager::lastPlayedMusicNo, trackOf(*sm.audioSourceInGameMusic));
}

TEST_F(SoundManagerTest, StopSkidAudioDuringItsFadeStartsNoSecondFade) {
    SoundManager& sm = race();
    run(2.0f);  // the race music's fade-in is over
    sm.playSkidAudio();
    const float full = sm.audioSkid->volume();
    sm.stopSkidAudio();
    EXPECT_TRUE(sm.fadingOut);
    run(0.5f);
    const float mid = sm.audioSkid->volume();
    sm.stopSkidAudio();  // must not start a second fade, which would fall twice as fast
    run(0.3f);
    const float later = sm.audioSkid->volume();
    // The fade falls at a fixed rate per second. In 0.3 s a single fade drops the volume by 0.3
    // times this rate and two at once would drop it by 0.6 times, which the two-frame tolerance
    // can tell apart as long as the fade lasts well over a frame.
    const float perSecond = 1.0f / SoundManager::kSkidFadeOut;
    EXPECT_NEAR(mid - later, 0.3f * perSecond, 2.0f * kDt * perSecond);
    run(1.5f);
    EXPECT_FALSE(sm.fadingOut);
    EXPECT_FALSE(sm.audioSkid->isPlaying());
    // The one fade restores the volume it found; a second would have restored a half-faded one.
    EXPECT_FLOAT_EQ(sm.audioSkid->volume(), full);
}

TEST_F(SoundManagerTest, StopSkidAudioOnASilentSkidDoesNothing) {
    SoundManager& sm = race();
    run(2.0f);
    // No skid is sounding, so no fade may begin and the flag must stay down; a raised flag would
    // have no fade to lower it again.
    sm.stopSkidAudio();
    EXPECT_FALSE(sm.fadingOut);
}

TEST_F(SoundManagerTest, SwitchedOffTrafficSirenOnlyGetsItsVolumeBack) {
    SoundManager& sm = race();
    AudioSource& siren = engine.createObject("ambulance").addComponent<AudioSource>();
    siren.setClip(rl::test::sineClip(44100, 300));
    sm.setAudioAmbulanceSiren(&siren);
    siren.setVolume(0.0f);
    // A source that is switched off gets its rule volume at once, 1.28 * 0.75 = 0.96, with no
    // tween and no playback, so it is at the right level when something switches it on again.
    siren.setEnabled(false);
    sm.fadeInAmbulanceSiren(0.35f);
    EXPECT_FLOAT_EQ(siren.volume(), 1.28f * 0.75f);
    EXPECT_FALSE(siren.isPlaying());
    EXPECT_FALSE(sm.tweens().running(siren));
}

TEST_F(SoundManagerTest, CarSoundsFadeOutThenTheEngineIsPausedAndTheHornStopped) {
    SoundManager& sm = race();
    sm.setCarEngineSound(rl::test::sineClip(44100, 300), false);
    sm.setCarEngineVolume(0.5f, false);
    sm.playCarEngine(false);
    sm.setCarHornSound(rl::test::sineClip(44100, 400));
    sm.playCarHorn();
    sm.fadeOutCarSounds(0.8f);
    // Half of the 0.8 s has passed, so the engine must be strictly between silence and its full
    // level; the next run takes the total to 0.9 s, past the end of the fade.
    run(0.4f);
    EXPECT_GT(sm.audioCarEngine->volume(), 0.0f);
    EXPECT_LT(sm.audioCarEngine->volume(), sm.engineRuleVolume(false));
    run(0.5f);
    EXPECT_FLOAT_EQ(sm.audioCarEngine->volume(), 0.0f);
    // The engine is paused rather than stopped and the later fade-in gets it playing again, while
    // the horn is simply ended.
    EXPECT_TRUE(sm.audioCarEngine->isPaused());
    EXPECT_FALSE(sm.audioCarHorn->isPlaying());
    sm.fadeInCarEngine(0.35f, false);
    run(0.5f);
    EXPECT_TRUE(sm.audioCarEngine->isPlaying());
    // With the engine level at 0.5 and the first-start sound volume, the target is 0.4 * 0.5 *
    // 0.75 = 0.15.
    EXPECT_FLOAT_EQ(sm.audioCarEngine->volume(), sm.engineRuleVolume(false));
}

TEST_F(SoundManagerTest, MusicFadesOutAndInWhileTheGameIsPaused) {
    SoundManager& sm = race();
    run(2.0f);
    // At this scale half a second of frames is only about 5e-9 s of game time, so the fades can
    // finish only if they count unscaled time. The scale is kept above zero.
    engine.time().setTimeScale(0.00000001f);
    sm.fadeOutAll(0.35f);
    run(0.5f);
    EXPECT_FLOAT_EQ(sm.audioSourceInGameMusic->volume(), 0.0f);
    EXPECT_TRUE(sm.audioSourceInGameMusic->isPaused());
    sm.fadeInMusic(0.35f);
    run(0.5f);
    EXPECT_FLOAT_EQ(sm.audioSourceInGameMusic->volume(), 0.75f);
    EXPECT_TRUE(sm.audioSourceInGameMusic->isPlaying());
}

TEST_F(SoundManagerTest, AFadeInAfterAPausedFadeOutIsHeardFromItsStart) {
    SoundManager& sm = race();
    run(2.0f);
    sm.fadeOutMusic(0.35f);
    run(0.5f);
    ASSERT_TRUE(sm.audioSourceInGameMusic->isPaused());
    // The source is paused at volume 0 here. It has to resume when the fade begins, or the whole
    // rise would pass unheard and the music would jump in at the end.
    sm.fadeInMusic(0.35f);
    run(0.1f);
    EXPECT_TRUE(sm.audioSourceInGameMusic->isPlaying()) << "silent until the fade ends";
    EXPECT_GT(sm.audioSourceInGameMusic->volume(), 0.0f);
    EXPECT_LT(sm.audioSourceInGameMusic->volume(), 0.75f) << "no jump to full level";
    run(0.5f);
    EXPECT_FLOAT_EQ(sm.audioSourceInGameMusic->volume(), 0.75f);
    EXPECT_TRUE(sm.audioSourceInGameMusic->isPlaying());
}

TEST_F(SoundManagerTest, TheMusicSliderEndsAFadeInUnderWay) {
    struct Case {
        bool tweened;  // the pause menu's fade-in rather than the race start's
    };
    // Two mechanisms can be raising the music, the race start's own fade-in and a tween from
    // fadeInMusic(). The slider has to end whichever is active, or the next frame would overwrite
    // the chosen 0.2.
    for (const Case c : {Case{false}, Case{true}}) {
        SoundManager& sm = race();
        if (c.tweened) {
            run(2.0f);
            sm.fadeOutMusic(0.35f);
            run(0.5f);
            sm.fadeInMusic(1.0f);
        }
        run(0.3f);  // the race music's 1.5 s fade-in (or the tween) is under way
        sm.setMusicVolume(0.2f);
        run(2.0f);
        EXPECT_FLOAT_EQ(sm.audioSourceInGameMusic->volume(), 0.2f) << (c.tweened ? "tween" : "fade-in");
        EXPECT_TRUE(sm.audioSourceInGameMusic->isPlaying());
        // The controller is destroyed and a frame is run before the next pass builds another under
        // the same name.
        engine.destroy(sm.gameObject());
        run(kDt);
    }
}

TEST_F(SoundManagerTest, RainStartsOnlyInTheRainyRace) {
    for (rl::Level level : {rl::Level::CITY_NIGHT, rl::Level::RAINY}) {
        // The level is chosen before the manager is built. Each pass has an engine of its own,
        // with its own clip provider, so rain from one level cannot carry over to the next.
        rl::GameStateManager::selectedLevel = level;
        rl::Engine e{3};
        e.resources().setClipProvider(
            [](std::string_view p) { return rl::test::sineClip(44100, 300, 0.3f, std::string(p)); });
        rl::GameObject& host = e.createObject(rl::SoundManager::kObjectName);
        rl::content::addRaceSoundManager(e, host);
        e.frame(kDt);
        EXPECT_EQ(host.getComponent<SoundManager>()->audioRain->isPlaying(), level == rl::Level::RAINY);
    }
}

TEST_F(SoundManagerTest, StopAllSoundsSilencesEnginesSirensAndRain) {
    rl::GameStateManager::selectedLevel = rl::Level::RAINY;
    rl::GameStateManager::gameMode = rl::GameMode::POLICE;
    SoundManager& sm = race();
    AudioSource& suspect = engine.createObject("suspect").addComponent<AudioSource>();
    // The suspect's engine is an emitter handed over from another object, so this must come before
    // the loop below gives it a clip and plays it.
    sm.setAudioAICarEngine(&suspect);
    for (bool ai : {false, true}) {
        sm.setCarEngineSound(rl::test::sineClip(44100, 300), ai);
        sm.playCarEngine(ai);
    }
    sm.setSirenOn(true);
    sm.resetOurAmbulanceSiren();
    run(0.2f);
    sm.stopAllSounds();
    for (AudioSource* e : {sm.audioCarEngine, sm.audioAICarEngine, sm.audioOurAmbulanceSiren, sm.audioRain})
        EXPECT_FALSE(e->isPlaying());
    // Despite the method's name, the race music is not among the sounds it ends.
    EXPECT_TRUE(sm.audioSourceInGameMusic->isPlaying());
}

// The menu music -------------------------------------------------------------------------------

class MenuMusicTest : public SoundManagerTest {
protected:
    // Both menu scenes build the same content and differ only in name, so loading the second tests
    // what survives a scene change. The builders use the engine passed to them and capture
    // nothing.
    MenuMusicTest() {
        for (const char* name : {"menu", "gamemode"})
            engine.registerScene(name, [](rl::Engine& e) {
                rl::content::addMenuSoundManager(e, e.createObject(std::string(SoundManager::kObjectName)));
            });
        engine.registerScene("lvl1_yeni", [](rl::Engine& e) {
            rl::content::addRaceSoundManager(e, e.createObject(std::string(SoundManager::kObjectName)));
        });
    }
    // Looks the object up by name on every call, so a destroyed music object shows as nullptr and
    // never as a stale pointer.
    AudioSource* menuMusic() {
        rl::GameObject* o = engine.find(SoundManager::kMenuMusicObject);
        return o ? o->getComponent<AudioSource>() : nullptr;
    }
};

TEST_F(MenuMusicTest, PlaysOnAcrossMenuScenesWithoutRestarting) {
    ASSERT_TRUE(engine.loadSceneNow("menu"));
    AudioSource* music = menuMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    EXPECT_EQ(music->clip()->name, SoundManager::kMenuMusicClip);
    // The menu music has a share of 0.75, so at the first-start music volume it plays at 0.75 *
    // 0.75 = 0.5625.
    EXPECT_FLOAT_EQ(music->volume(), 0.75f * 0.75f);
    run(0.5f);
    const int voices = engine.audio().activeVoiceCount();
    ASSERT_TRUE(engine.loadSceneNow("gamemode"));
    // The same pointer means that the object outlived the scene change, and the manager of the new
    // scene must adopt it instead of creating a second one.
    EXPECT_EQ(menuMusic(), music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(engine.audio().activeVoiceCount(), voices);  // the same voice plays on
    auto* sm = engine.find(SoundManager::kObjectName)->getComponent<SoundManager>();
    EXPECT_EQ(sm->audioSourceMainMenuMusic, music);
}

TEST_F(MenuMusicTest, RaceFadesItOutAndDestroysIt) {
    ASSERT_TRUE(engine.loadSceneNow("menu"));
    ASSERT_TRUE(engine.loadSceneNow("lvl1_yeni"));
    AudioSource* music = menuMusic();
    ASSERT_NE(music, nullptr);
    auto* sm = engine.find(SoundManager::kObjectName)->getComponent<SoundManager>();
    // Set by hand, so that the check at the end can show the manager clearing its reference
    // together with the object.
    sm->audioSourceMainMenuMusic = music;
    sm->fadeoutAndDestroy(1.0f, music);
    run(0.5f);
    EXPECT_NE(menuMusic(), nullptr);
    // The total is now 1.2 s, past the 1 s fade, and the object is gone. The local pointer must
    // not be used from here on, which is why the checks go by name and through the manager.
    run(0.7f);
    EXPECT_EQ(engine.find(SoundManager::kMenuMusicObject), nullptr);
    EXPECT_EQ(sm->audioSourceMainMenuMusic, nullptr);
    EXPECT_FALSE(sm->fadingOut);
}

}  // namespace

TEST_F(SoundManagerTest, EffectsNotMadeWhenTheRaceIsBuiltStaySilentUntilTheyAreThenPlay) {
    // The window game builds its race without waiting for the sound bank: a family keeps its size
    // (so that the picks among its clips are the same) with empty places until its clips are made.
    bool made = false;
    // Clips under the crash prefix are reported as not ready until the flag flips; the rest are
    // ready from the start. The lambda holds the flag by reference, so changing it below takes
    // effect at the next query.
    engine.resources().setClipReadyQuery(
        [&made](std::string_view path) { return made || !path.starts_with(rl::content::clips::kCrash.prefix); });
    // This switch is shared by all races, so it is on only while this one is built and is turned
    // off at once to keep it from reaching other tests.
    rl::content::setSoundsWhenMade(true);
    SoundManager& sm = race();
    rl::content::setSoundsWhenMade(false);
    ASSERT_EQ(sm.crashSounds.size(), static_cast<std::size_t>(rl::content::clips::kCrash.count));
    for (const rl::ClipPtr& c : sm.crashSounds) EXPECT_EQ(c, nullptr);
    EXPECT_EQ(sm.hitSounds.size(), static_cast<std::size_t>(rl::content::clips::kHit.count));
    for (const rl::ClipPtr& c : sm.hitSounds) EXPECT_NE(c, nullptr);  // made already: in place at once

    const int voices = engine.audio().activeVoiceCount();
    run(0.1f);
    sm.playCrashAudio(10.0f);
    EXPECT_EQ(engine.audio().activeVoiceCount(), voices) << "a crash before its clips are made is silent";

    made = true;
    // One frame is enough for the manager to find the clips and fill the empty places, with no
    // need to build the race again.
    run(kDt);
    for (const rl::ClipPtr& c : sm.crashSounds) EXPECT_NE(c, nullptr);
    sm.playCrashAudio(10.0f);
    EXPECT_GT(engine.audio().activeVoiceCount(), voices);
}

TEST_F(SoundManagerTest, WaitingSoundsAreLookedUpOnlyWhenTheBankHasMadeSomething) {
    // While the bank makes nothing new, a frame asks for no clip by name; once it has made
    // something, the waiting music and effects are looked up again and put in place.
    bool made = false;
    int asked = 0;
    std::uint64_t stamp = 0;
    // Counts every readiness query by name, which makes the look-ups visible to the test. Both the
    // race music and the crash clips are held back.
    engine.resources().setClipReadyQuery([&](std::string_view path) {
        ++asked;
        return made || !(path.starts_with(SoundManager::kRaceMusicPrefix) ||
                         path.starts_with(rl::content::clips::kCrash.prefix));
    });
    // The stamp stands for the bank's progress: the manager compares it cheaply each frame and
    // asks by name only after it has moved.
    engine.resources().setClipStampQuery([&stamp] { return stamp; });
    rl::content::setSoundsWhenMade(true);
    SoundManager& sm = race();
    rl::content::setSoundsWhenMade(false);
    run(0.1f);  // the first frames look once

    const int before = asked;
    run(1.0f);
    EXPECT_EQ(asked, before) << "nothing new was made, yet clips were asked for by name";
    EXPECT_FALSE(sm.audioSourceInGameMusic->isPlaying());

    made = true;  // made, but the stamp has not moved yet: still no look-up
    run(0.1f);
    EXPECT_EQ(asked, before);

    // The moved stamp is what triggers the look-up, and a single frame then both fills the crash
    // family and starts the waiting music.
    ++stamp;
    run(kDt);
    EXPECT_GT(asked, before);
    EXPECT_TRUE(sm.audioSourceInGameMusic->isPlaying());
    for (const rl::ClipPtr& c : sm.crashSounds) EXPECT_NE(c, nullptr);
}

TEST_F(SoundManagerTest, MusicMadeWhileTheRaceHeldItStartsWhenTheRaceResumes) {
    bool made = false;
    std::uint64_t stamp = 0;
    engine.resources().setClipReadyQuery(
        [&made](std::string_view path) { return made || !path.starts_with(SoundManager::kRaceMusicPrefix); });
    engine.resources().setClipStampQuery([&stamp] { return stamp; });
    SoundManager& sm = race();
    run(0.1f);
    // There is no music playing to pause yet, but the hold must still be remembered, or the clip
    // would start by itself as soon as it is made.
    sm.pauseMusic();
    made = true;
    ++stamp;
    run(0.5f);  // made while held: waits for the resume
    EXPECT_FALSE(sm.audioSourceInGameMusic->isPlaying());
    sm.resumeMusic();
    run(kDt);
    EXPECT_TRUE(sm.audioSourceInGameMusic->isPlaying());
}
