/*
 * Keeps a scene's emitters at volumes derived from two shared settings, and starts, stops and
 * fades them. awake loads the settings, applies them and sets up menu music, or race music and
 * rain; update then looks for music clips still being made, places the moving sources and advances
 * the tweens. Fades come in two kinds: coroutines that step the volume each frame, and tweens that
 * may name a message to send at their end. Those messages lead back here through messages(), so a
 * fade-out can finish by pausing or stopping its emitter. Missing emitters are skipped throughout.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "state/GameStateManager.h"
#include "state/SceneNames.h"

namespace rl {

float SoundManager::soundVolume = 1.0f;
float SoundManager::musicVolume = 1.0f;
void SoundManager::resetStatics() {
    soundVolume = 1.0f;
    musicVolume = 1.0f;
}

bool SoundManager::policeChase() { return GameStateManager::gameMode == GameMode::POLICE; }

namespace {
// The null check lets the volume rule run over the whole set of emitters in scenes that have only
// some of them.
void setVol(AudioSource* e, float v) {
    if (e) e->setVolume(v);
}
}  // namespace

const MessageTable* SoundManager::messages() const {
    // Built on the first call and shared by every controller. The tweened fades pass some of these
    // names as their closing message, so dropping an entry would leave a faded-out emitter running
    // silently instead of paused or stopped.
    static const MessageTable table = [] {
        MessageTable t;
        t.on(kPauseMotorMessage, &SoundManager::pauseMotor);
        t.on(kStopCarHornMessage, &SoundManager::stopCarHorn);
        t.on(kPauseAmbulanceSirenMessage, &SoundManager::pauseAmbulanceSiren);
        t.on(kStopRainMessage, &SoundManager::stopRain);
        t.on(kPauseMusicMessage, &SoundManager::pauseMusic);
        t.on(kResumeMusicMessage, &SoundManager::resumeMusic);
        t.on(kStopAllSoundsMessage, &SoundManager::stopAllSounds);
        t.on(kSetSoundVolumeMessage, &SoundManager::setSoundVolume);
        t.on(kSetMusicVolumeMessage, &SoundManager::setMusicVolume);
        return t;
    }();
    return &table;
}

// Creation ------------------------------------------------------------------------------------

void SoundManager::awake() {
    // The defaults are written before the volumes are read below, so a first start loads 0.75 for
    // both. The flag saved with them keeps later starts from overwriting the player's choice.
    if (!SaveGameManager::getPlayedOnce()) {
        SaveGameManager::saveMusicVolume(kFirstStartVolume);
        SaveGameManager::saveSoundVolume(kFirstStartVolume);
        SaveGameManager::savePlayedOnce(true);
    }
    // Both values must be loaded before setSoundVolume runs, because the blow-off volume depends
    // on musicVolume too.
    musicVolume = SaveGameManager::getMusicVolume();
    soundVolume = SaveGameManager::getSoundVolume();
    setSoundVolume(soundVolume);
    setMusicVolume(musicVolume);

    const std::string& scene = engine().sceneName();
    // Menu scenes get neither race music nor rain.
    if (scenes::isMenuScene(scene)) {
        setUpMenuMusic();
        return;
    }
    startInGameMusic();
    if (GameStateManager::selectedLevel == Level::RAINY) startRain();
}

void SoundManager::setUpMenuMusic() {
    // Reusing the surviving object keeps a return to the menu from laying a second copy of the
    // music over the first.
    if (GameObject* existing = engine().find(kMenuMusicObject)) {
        // It has played on from the previous menu scene.
        audioSourceMainMenuMusic = existing->getComponent<AudioSource>();
        // Still without its clip when the previous scene left before the music was made.
        waitingMenuMusic_ = audioSourceMainMenuMusic && !audioSourceMainMenuMusic->clip();
        musicStampSeen_ = kNoStamp;
        return;
    }
    GameObject& host = engine().createObject(kMenuMusicObject);
    engine().dontDestroyOnLoad(host);
    AudioSource& music = host.addComponent<AudioSource>();
    music.setLoop(true);
    audioSourceMainMenuMusic = &music;
    // The call in awake came before this emitter existed, so the volume has to be applied again.
    setMusicVolume(musicVolume);
    waitingMenuMusic_ = true;
    musicStampSeen_ = kNoStamp;
    startWaitingMusic();
}

void SoundManager::startWaitingMusic() {
    Resources& res = engine().resources();
    // The flag is cleared as soon as the clip is set, so the clip is assigned once. Menu music
    // starts at its set volume, without a fade.
    if (waitingMenuMusic_ && audioSourceMainMenuMusic && res.clipReady(kMenuMusicClip)) {
        audioSourceMainMenuMusic->setClip(res.clip(kMenuMusicClip));
        waitingMenuMusic_ = false;
        startMenuMusic();
    }
    // An empty name means that no race track is waiting. A held track keeps its name and is passed
    // over until resumeMusic lifts the hold.
    if (!waitingRaceMusic_.empty() && !waitingMusicHeld_ && audioSourceInGameMusic &&
        res.clipReady(waitingRaceMusic_)) {
        audioSourceInGameMusic->setClip(res.clip(waitingRaceMusic_));
        waitingRaceMusic_.clear();
        // The fade time is that of a full rise from 0 to 1. With a music volume of 0.75 the target
        // is reached after 0.75 × 1.5 = 1.125 s.
        fadein(musicVolume * MUSIC_VOLUME_KATSAYISI, kRaceMusicFadeIn, audioSourceInGameMusic);
    }
}

void SoundManager::start() { listener_ = engine().findWithTag(kPlayerBodyTag); }

float SoundManager::panFor(float xOffset, float zOffset) {
    // A broken position gives a centred sound, so that no NaN reaches the emitter.
    if (!std::isfinite(xOffset) || !std::isfinite(zOffset)) return 0.0f;
    // Across over distance: the sine of the source's bearing once it is past kPanFullOffset.
    const float reach = std::max(kPanFullOffset, std::hypot(xOffset, zOffset));
    // Reach is at least 30, so the division cannot be by zero. A source 15 across and level with
    // the car gets 15 / 30 × 0.8 = 0.4; one 30 across and 40 ahead gets 30 / 50 × 0.8 = 0.48.
    return std::clamp(xOffset / reach, -1.0f, 1.0f) * kMaxPan;
}

float SoundManager::distanceGainFor(float distance) {
    if (!(distance > kFullVolumeDistance)) return 1.0f;  // near, or not a number
    // Continuous with the near case: 60 / 60 is 1 at the limit, then 0.5 at 120 and a third at
    // 180.
    return kFullVolumeDistance / distance;
}

void SoundManager::placeMovingSources() {
    // The listener is looked up in start; without one the sources keep the pan and gain they have.
    if (!listener_) return;
    const Vec3 at = listener_->position();
    for (AudioSource* e : {audioAmbulanceSiren, audioAICarEngine}) {
        if (!e) continue;
        const Vec3 p = e->gameObject().position();
        e->setPan(panFor(p.x - at.x, p.z - at.z));
        // Height is ignored here as in the pan. The distance gain is set apart from the volume, so
        // fades and the volume rule can go on setting the volume without knowing the distance.
        e->setDistanceGain(distanceGainFor(std::hypot(p.x - at.x, p.z - at.z)));
    }
}

void SoundManager::update(float dt) {
    // Waiting music is looked up again only when the sound bank has made something since.
    if (waitingMenuMusic_ || !waitingRaceMusic_.empty()) {
        const std::uint64_t stamp = engine().resources().clipStamp();
        if (stamp != musicStampSeen_) {
            // The stamp is recorded even if the look-up starts nothing, as with held race music.
            // Code that makes a look-up worthwhile again must therefore put the stamp back to
            // kNoStamp.
            musicStampSeen_ = stamp;
            startWaitingMusic();
        }
    }
    placeMovingSources();
    tweens_.update(dt, time().unscaledDeltaTime(), gameObject());
}

// Settings and set-up -------------------------------------------------------------------------

void SoundManager::setSoundVolume(float volume) {
    // Stored before use, since emitters handed over later and the fade-in targets read the shared
    // value.
    soundVolume = volume;
    const float sv = soundVolume;
    setVol(audioOurAmbulanceSiren, OUR_SIREN_VOLUME_KATSAYISI * sv);
    setVol(audioAmbulanceSiren, SIREN_VOLUME_KATSAYISI * sv);
    setVol(audioCarHorn, HORN_VOLUME_KATYASISI * sv);
    // baseEngineVolume is 0 until the driving model first calls setCarEngineVolume, so the
    // player's engine is silent until then. With a base of 0.5 and sv of 0.75 the result is 0.4 ×
    // 0.5 × 0.75 = 0.15.
    setVol(audioCarEngine, ENGINE_VOLUME_KATYASISI * baseEngineVolume * sv);
    setVol(audioAICarEngine, AI_ENGINE_VOLUME_KATYASISI * sv);
    for (AudioSource* e : {audioCrash, audioGUICoin, audioTrafficPass, audioPoliceRadio, audioRain}) setVol(e, sv);
    setVol(audioHorns, TRAFFIC_HORNS_VOLUME * sv);
    setVol(audioSkid, SKID_VOLUME * sv);
    setVol(audioHits, HITS_VOLUME * sv);
    setVol(audioGUIFuuyt, GUI_FUUYT_VOLUME * sv);
    setVol(audioBackFire, BACKFIRE_VOLUME * sv);
    // The only effect that also follows the music volume: with both settings at 0.75 it gets 0.75
    // × (0.16 × 0.75 + 0.12) = 0.18.
    setVol(audioBlowOff, sv * (BLOW_OFF_MUSIC_SHARE * musicVolume + BLOW_OFF_BASE));
    setVol(audioThunder, THUNDER_VOLUME_KATSAYISI * sv);
}

void SoundManager::setMusicVolume(float volume) {
    musicVolume = volume;
    // The slider has the last word: a fade-in of the music under way ends where the slider is.
    if (musicFadeIn_) {
        // A stopped routine never reaches its own last lines, so the id and the flag are reset by
        // hand.
        stopRoutine(musicFadeIn_);
        musicFadeIn_ = 0;
        fadingIn = false;
    }
    // A tween left on playing music would go on moving the volume away from the slider's value, so
    // it is cancelled before the volumes are set. Paused music keeps its tween.
    for (AudioSource* music : {audioSourceMainMenuMusic, audioSourceInGameMusic})
        if (music && tweens_.running(*music) && !music->isPaused()) tweens_.cancel(*music);
    setVol(audioSourceMainMenuMusic, MENU_MUSIC_VOLUME_KATSAYISI * musicVolume);
    setVol(audioSourceInGameMusic, MUSIC_VOLUME_KATSAYISI * musicVolume);
}

float SoundManager::engineRuleVolume(bool isAI) const {
    // The suspect's engine ignores baseEngineVolume: at sv 0.75 it gets 1.25 × 0.75 = 0.9375
    // however the player drives.
    return isAI ? AI_ENGINE_VOLUME_KATYASISI * soundVolume : ENGINE_VOLUME_KATYASISI * baseEngineVolume * soundVolume;
}

void SoundManager::setCarEngineSound(ClipPtr clip, bool isAI) {
    if (AudioSource* e = engineEmitter(isAI)) e->setClip(std::move(clip));
}

void SoundManager::setCarEngineVolume(float vol, bool isAI) {
    // Must be stored before engineRuleVolume reads it on the next line.
    if (!isAI) baseEngineVolume = vol;
    setVol(engineEmitter(isAI), engineRuleVolume(isAI));
}

void SoundManager::setCarEnginePitch(float pitch, bool isAI) {
    if (AudioSource* e = engineEmitter(isAI)) e->setPitch(pitch);
}

void SoundManager::playCarEngine(bool isAI) {
    if (AudioSource* e = engineEmitter(isAI)) e->play();
}

void SoundManager::setCarHornSound(ClipPtr clip) {
    if (audioCarHorn) audioCarHorn->setClip(std::move(clip));
}

void SoundManager::setCarHornPitch(float pitch) {
    if (audioCarHorn) audioCarHorn->setPitch(pitch);
}

void SoundManager::setAudioAICarEngine(AudioSource* emitter) {
    // A new suspect takes over: the one left behind falls silent rather than roar on unseen.
    if (audioAICarEngine && audioAICarEngine != emitter) audioAICarEngine->stop();
    audioAICarEngine = emitter;
    // A suspect can appear long after setSoundVolume last ran, so its emitter is brought to the
    // rule here. Null is accepted and leaves the scene without a suspect's engine.
    setVol(audioAICarEngine, AI_ENGINE_VOLUME_KATYASISI * soundVolume);
}

void SoundManager::setAudioAmbulanceSiren(AudioSource* emitter) {
    audioAmbulanceSiren = emitter;
    setVol(audioAmbulanceSiren, SIREN_VOLUME_KATSAYISI * soundVolume);
}

// One-shots --------------------------------------------------------------------------------------

void SoundManager::playRandom(AudioSource* emitter, const std::vector<ClipPtr>& family, std::size_t limit,
                              std::optional<float> pan) {
    // The limit narrows the choice to the front of the family: with five skid clips,
    // playLaunchSkidAudio's limit of 2 leaves the first two.
    const std::size_t n = std::min(family.size(), limit);
    if (!emitter || n == 0) return;  // an empty family has nothing to play
    // The upper bound is exclusive, so three clips give a pick of 0, 1 or 2. The check for an
    // empty family must come first, as there would be no index to draw.
    const int pick = random().range(0, static_cast<int>(n));
    emitter->playOneShot(family[static_cast<std::size_t>(pick)], 1.0f, pan);
}

void SoundManager::playCrashAudio(float /*speedDiff*/) { playRandom(audioCrash, crashSounds); }
void SoundManager::playBlowOff() { playRandom(audioBlowOff, blowOffSounds); }
void SoundManager::playBackFire() { playRandom(audioBackFire, backfireSounds); }
void SoundManager::playSkidAudio() { playRandom(audioSkid, skidSounds); }
void SoundManager::playLaunchSkidAudio() { playRandom(audioSkid, skidSounds, 2); }
// SIZE_MAX is the default limit, written out only to reach the pan argument after it.
void SoundManager::playTrafficPass(float pan) { playRandom(audioTrafficPass, trafficPassSounds, SIZE_MAX, pan); }
void SoundManager::playRandomHit() { playRandom(audioHits, hitSounds); }
void SoundManager::playRandomPoliceRadio() { playRandom(audioPoliceRadio, policeRadioSounds); }
void SoundManager::playRandomThunder() { playRandom(audioThunder, thunderSounds); }

void SoundManager::playRandomHornType(int type, float pan) {
    switch (type) {
        case 1: playRandom(audioHorns, carHornSounds, SIZE_MAX, pan); break;
        case 2: playRandom(audioHorns, minibusHornSounds, SIZE_MAX, pan); break;
        case 3: playRandom(audioHorns, truckHornSounds, SIZE_MAX, pan); break;
        default: break;  // no such horn: silence
    }
}

void SoundManager::playGUIFuuyt() {
    if (audioGUIFuuyt) audioGUIFuuyt->play();
}
void SoundManager::playGUICoin() {
    if (audioGUICoin) audioGUICoin->play();
}
void SoundManager::stopGUICoin() {
    if (audioGUICoin) audioGUICoin->stop();
}

void SoundManager::stopSkidAudio() {
    // A second fade on the same skid would remember the half-faded volume and restore that at its
    // end. The fadingOut flag is shared, so a per-frame fade-out of another emitter also holds
    // this one back.
    if (audioSkid && audioSkid->isPlaying() && !fadingOut) fadeout(kSkidFadeOut, audioSkid);
}

// The player's horn and siren ---------------------------------------------------------------------

void SoundManager::playCarHorn() {
    if (audioCarHorn) audioCarHorn->play();
}
void SoundManager::stopCarHorn() {
    if (audioCarHorn) audioCarHorn->stop();
}
// Undoes fadeOutHorn, which leaves the horn's volume at 0; it does not sound the horn.
void SoundManager::resetCarHornSound() { setVol(audioCarHorn, HORN_VOLUME_KATYASISI * soundVolume); }

void SoundManager::playOurAmbulanceSiren() {
    if (audioOurAmbulanceSiren) audioOurAmbulanceSiren->play();
}
void SoundManager::stopOurAmbulanceSiren() {
    if (audioOurAmbulanceSiren) audioOurAmbulanceSiren->stop();
}
void SoundManager::pauseOurAmbulanceSiren() {
    if (audioOurAmbulanceSiren) audioOurAmbulanceSiren->pause();
}
void SoundManager::resetOurAmbulanceSiren() {
    if (!audioOurAmbulanceSiren) return;
    audioOurAmbulanceSiren->setVolume(OUR_SIREN_VOLUME_KATSAYISI * soundVolume);
    // The volume comes back in either case, but the siren sounds only if the player has it
    // switched on.
    if (isSirenOn) audioOurAmbulanceSiren->play();
}

// Engines, traffic siren, rain, music ---------------------------------------------------------------

void SoundManager::pauseMotor(bool isAI) {
    // Also the closing message of fadeOutCarEngine, which sends isAI along to pick the engine.
    if (AudioSource* e = engineEmitter(isAI)) e->pause();
}
void SoundManager::resumeMotor(bool isAI) {
    if (AudioSource* e = engineEmitter(isAI)) e->play();
}
void SoundManager::stopMotor(bool isAI) {
    if (AudioSource* e = engineEmitter(isAI)) {
        // The volume stays at 0 after the stop, so playCarEngine or resumeMotor alone would be
        // silent. setCarEngineVolume, resetCarEngineSound and fadeInCarEngine bring it back.
        e->setVolume(0.0f);
        e->stop();
    }
}
void SoundManager::resetCarEngineSound(bool isAI) {
    // The volume is restored before playing, because stopMotor or a fade-out may have left it at
    // 0.
    setVol(engineEmitter(isAI), engineRuleVolume(isAI));
    resumeMotor(isAI);
}

void SoundManager::pauseAmbulanceSiren() {
    if (audioAmbulanceSiren) audioAmbulanceSiren->pause();
}
void SoundManager::stopAmbulanceSiren() {
    if (!audioAmbulanceSiren) return;
    // As with stopMotor, the siren stays silent until its volume is set again, for example by
    // fadeInAmbulanceSiren.
    audioAmbulanceSiren->setVolume(0.0f);
    audioAmbulanceSiren->stop();
}

void SoundManager::startRain() {
    if (audioRain) fadeInRain(kRainFadeIn);
}
void SoundManager::stopRain() {
    if (audioRain) audioRain->stop();
}

void SoundManager::startMenuMusic() {
    // The menu music outlives its scene, so the check keeps a new menu scene from restarting it.
    if (audioSourceMainMenuMusic && !audioSourceMainMenuMusic->isPlaying()) audioSourceMainMenuMusic->play();
}

void SoundManager::startInGameMusic() {
    if (!audioSourceInGameMusic || audioSourceInGameMusic->isPlaying()) return;
    // A reference into the shared race state, so the choice is remembered by the next race's
    // controller.
    int& last = GameStateManager::lastPlayedMusicNo;
    // Draws 1 to 4 and repeats until the track differs from the last: after track 2, tracks 1, 3
    // and 4 are equally likely. This needs at least two tracks; with a single one the loop would
    // never end once it had been played.
    int track = random().range(1, kRaceTrackCount + 1);
    while (track == last) track = random().range(1, kRaceTrackCount + 1);
    last = track;
    // The race does not wait for its music: it fades in once it is made.
    waitingRaceMusic_ = std::string(kRaceMusicPrefix) + std::to_string(track);
    waitingMusicHeld_ = false;
    musicStampSeen_ = kNoStamp;
    startWaitingMusic();
}

void SoundManager::pauseMusic() {
    // Set whether or not the music is sounding, so a clip finished during the pause does not start
    // playing.
    waitingMusicHeld_ = true;
    if (audioSourceInGameMusic) audioSourceInGameMusic->pause();
}
void SoundManager::stopMusic() {
    // Forgetting the waiting track keeps it from starting after the stop, once its clip is made.
    waitingRaceMusic_.clear();
    if (audioSourceInGameMusic) audioSourceInGameMusic->stop();
}
void SoundManager::resumeMusic() {
    waitingMusicHeld_ = false;
    musicStampSeen_ = kNoStamp;              // it may have been made while held
    if (!waitingRaceMusic_.empty()) return;  // starts with its fade once made
    // Resumes where it was paused; music already playing goes on without restarting.
    if (audioSourceInGameMusic && !audioSourceInGameMusic->isPlaying()) audioSourceInGameMusic->play();
}

// Per-frame fades ------------------------------------------------------------------------------------

Routine SoundManager::fadeInRoutine(float to, float fadeTime, AudioSource* e) {
    // Volumes end at 1, so a higher target would never be reached.
    to = std::min(to, 1.0f);
    e->setVolume(0.0f);
    e->play();
    fadingIn = true;
    while (e->volume() < to) {
        // The step is a share of the full range, not of the target, so quieter targets are reached
        // sooner. The emitter is used again after each wait and must live until the fade ends.
        e->setVolume(e->volume() + time().deltaTime() / fadeTime);
        co_await NextFrame{};
    }
    fadingIn = false;
    // Cleared so that setMusicVolume does not try to stop a routine that has ended.
    if (e == audioSourceInGameMusic || e == audioSourceMainMenuMusic) musicFadeIn_ = 0;
}

Routine SoundManager::fadeOutRoutine(float fadeTime, AudioSource* e, bool destroyAfter) {
    // Kept so that the next play is at the usual volume and not at the 0 the fade ends on.
    const float remembered = e->volume();
    fadingOut = true;
    while (e->volume() > 0.0f) {
        e->setVolume(e->volume() - time().deltaTime() / fadeTime);
        co_await NextFrame{};
    }
    fadingOut = false;
    // Stopping comes before the volume is restored; the other way round the sound would be heard
    // again at full volume.
    e->stop();
    if (destroyAfter) {
        // The tweens refer to the emitter, so they are dropped before it is destroyed. The early
        // return below keeps the volume from being restored on an emitter that is gone.
        tweens_.cancel(*e);
        if (e == audioSourceMainMenuMusic) audioSourceMainMenuMusic = nullptr;
        engine().destroy(e->gameObject());
        co_return;
    }
    e->setVolume(remembered);
}

void SoundManager::fadein(float fadeToVolume, float fadeTime, AudioSource* emitter) {
    if (!emitter) return;
    // A time of zero would divide by zero in the routine, so the target volume is set at once.
    if (fadeTime <= 0.0f) {
        emitter->setVolume(fadeToVolume);
        emitter->play();
        return;
    }
    const RoutineId id = startRoutine(fadeInRoutine(fadeToVolume, fadeTime, emitter));
    // Only a music fade keeps its id, since only the music slider needs to end a fade early.
    if (emitter == audioSourceInGameMusic || emitter == audioSourceMainMenuMusic) musicFadeIn_ = id;
}

void SoundManager::fadeout(float fadeTime, AudioSource* emitter) {
    if (!emitter) return;
    // The floor avoids a division by zero: a fade time of 0 becomes a drop to silence in one
    // ordinary frame.
    startRoutine(fadeOutRoutine(std::max(fadeTime, 1e-6f), emitter, false));
}

void SoundManager::fadeoutAndDestroy(float fadeTime, AudioSource* emitter) {
    if (!emitter) return;
    startRoutine(fadeOutRoutine(std::max(fadeTime, 1e-6f), emitter, true));
}

// Tweened fades and groups -------------------------------------------------------------------------------

void SoundManager::fadeOutCarEngine(float t, bool isAI) {
    // isAI travels with the message so that pauseMotor pauses the engine that was faded.
    if (AudioSource* e = engineEmitter(isAI)) tweens_.start(*e, 0.0f, t, false, kPauseMotorMessage, isAI);
}

void SoundManager::fadeInCarEngine(float t, bool isAI) {
    AudioSource* e = engineEmitter(isAI);
    if (!e) return;
    // Playing comes first so that the rise is heard: after a fade-out the engine is paused at
    // volume 0 and climbs from there.
    e->play();
    tweens_.start(*e, engineRuleVolume(isAI), t, false);
}

void SoundManager::fadeOutHorn(float t) {
    if (audioCarHorn) tweens_.start(*audioCarHorn, 0.0f, t, false, kStopCarHornMessage);
}

void SoundManager::fadeInCarHorn(float t) {
    // Brings back only the volume; the horn sounds when playCarHorn is called.
    if (audioCarHorn) tweens_.start(*audioCarHorn, HORN_VOLUME_KATYASISI * soundVolume, t, false);
}

void SoundManager::fadeOutAmbulanceSiren(float t) {
    // A switched-off siren is left alone, with no fade and no closing message.
    if (audioAmbulanceSiren && audioAmbulanceSiren->isActiveAndEnabled())
        tweens_.start(*audioAmbulanceSiren, 0.0f, t, false, kPauseAmbulanceSirenMessage);
}

void SoundManager::fadeInAmbulanceSiren(float t) {
    if (!audioAmbulanceSiren) return;
    const float target = SIREN_VOLUME_KATSAYISI * soundVolume;
    if (!audioAmbulanceSiren->isActiveAndEnabled()) {
        audioAmbulanceSiren->setVolume(target);  // a switched-off siren only gets its volume back
        return;
    }
    audioAmbulanceSiren->play();
    tweens_.start(*audioAmbulanceSiren, target, t, false);
}

void SoundManager::fadeInOurAmbulanceSiren(float /*time*/) {
    // No fade here: the siren starts at once at the volume it has, and only if it is switched on.
    if (isSirenOn) playOurAmbulanceSiren();
}

void SoundManager::fadeOutRain(float t) {
    if (audioRain) tweens_.start(*audioRain, 0.0f, t, false, kStopRainMessage);
}

void SoundManager::fadeInRain(float t) {
    if (!audioRain) return;
    audioRain->play();
    tweens_.start(*audioRain, soundVolume, t, false);
}

void SoundManager::fadeOutMusic(float t) {
    // Ends in a pause and not a stop, so fadeInMusic can go on from the same place in the track.
    if (audioSourceInGameMusic) tweens_.start(*audioSourceInGameMusic, 0.0f, t, true, kPauseMusicMessage);
}

void SoundManager::fadeInMusic(float t) {
    if (!audioSourceInGameMusic) return;
    // Heard from the start of the fade: music paused by a fade-out resumes at once, silent, and rises.
    if (audioSourceInGameMusic->isPaused()) {
        // Silenced before resuming, since music paused directly by pauseMusic still has its full
        // volume.
        audioSourceInGameMusic->setVolume(0.0f);
        resumeMusic();
    }
    // The closing message does nothing to music that is already playing, but it also lifts the
    // hold on a track whose clip was still being made.
    tweens_.start(*audioSourceInGameMusic, MUSIC_VOLUME_KATSAYISI * musicVolume, t, true, kResumeMusicMessage);
}

void SoundManager::fadeOutMenuMusic() {
    // Sinks to 0.005 with no closing message, so the music plays on almost unheard and
    // fadeInMenuMusic only has to raise the volume.
    if (audioSourceMainMenuMusic)
        tweens_.start(*audioSourceMainMenuMusic, kMenuMusicLowVolume, kMenuMusicFadeTime, false);
}

void SoundManager::fadeInMenuMusic() {
    if (audioSourceMainMenuMusic)
        tweens_.start(*audioSourceMainMenuMusic, MENU_MUSIC_VOLUME_KATSAYISI * musicVolume, kMenuMusicFadeTime, false);
}

void SoundManager::fadeOutCarSounds(float t) {
    // The car's own sounds only: the traffic siren, the rain and the music go on.
    fadeOutCarEngine(t, false);
    // Outside the police chase the suspect's engine stays out of the group.
    if (policeChase()) fadeOutCarEngine(t, true);
    fadeOutHorn(t);
    fadeOutOurAmbulanceSiren(t);
}

void SoundManager::fadeOutAllSounds(float t) {
    fadeOutCarEngine(t, false);
    if (policeChase()) fadeOutCarEngine(t, true);
    fadeOutHorn(t);
    fadeOutAmbulanceSiren(t);
    fadeOutOurAmbulanceSiren(t);
    fadeOutRain(t);
}

void SoundManager::fadeOutAll(float t) {
    fadeOutAllSounds(t);
    // Music is kept out of fadeOutAllSounds, so callers can quiet the effects and let the music
    // play.
    fadeOutMusic(t);
}

void SoundManager::fadeInAllSounds(float t) {
    fadeInCarEngine(t, false);
    if (policeChase()) fadeInCarEngine(t, true);
    fadeInCarHorn(t);
    fadeInAmbulanceSiren(t);
    fadeInOurAmbulanceSiren(t);
    fadeInRain(t);
}

void SoundManager::fadeInAll(float t) {
    // The music has its own call here because fadeInAllSounds covers only the effects.
    fadeInMusic(t);
    fadeInAllSounds(t);
}

// Stops engines, sirens and rain at once, without fades; the music and the player's horn are not
// touched. The engines and the traffic siren are left at volume 0, which fadeInAllSounds raises
// again.
void SoundManager::stopAllSounds() {
    if (policeChase()) stopMotor(true);
    stopMotor(false);
    stopAmbulanceSiren();
    stopOurAmbulanceSiren();
    stopRain();
}

}  // namespace rl
