#pragma once
// The sound controller of a scene, on the object "SoundManager".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/VolumeTweens.h"
#include "platform/Component.h"

namespace rl {

struct AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;
class AudioSource;
class GameObject;

/// Owns every sound of a scene: the player's and the suspect's engines, horns, sirens, skids,
/// hits and crashes, traffic horns and passes, police radio, rain and thunder, interface sounds,
/// the menu music (on its own object "MenuMusic", which outlives the menu scenes) and the race
/// music. Applies the player's two volumes by the volume rule, plays random clips of the
/// designer's families, and fades emitters per frame or by tween. Computes no engine pitch: the
/// driving model sets pitch and volume. Emitters that a scene does not have are skipped.
///
/// Reads the shared race state (GameStateManager): the selected location (rain), the mode (the
/// suspect's engine in the police chase) and the last played race track.
///
/// Emitters are pointers to AudioSource components that must outlive this controller or be
/// handed over again; the menu music is forgotten when fadeoutAndDestroy removes it.
class SoundManager : public Component {
public:
    /// The object name other components find the controller by.
    static constexpr const char* kObjectName = "SoundManager";
    /// The menu music's object, kept across the menu scenes.
    static constexpr const char* kMenuMusicObject = "MenuMusic";
    static constexpr std::string_view kMenuMusicClip = "music/menu1";
    /// Race tracks are "music/1" ... "music/kRaceTrackCount".
    static constexpr std::string_view kRaceMusicPrefix = "music/";
    static constexpr int kRaceTrackCount = 4;

    // Messages this controller answers (sendMessage by name).
    static constexpr const char* kPauseMotorMessage = "pauseMotor";
    static constexpr const char* kStopCarHornMessage = "stopCarHorn";
    static constexpr const char* kPauseAmbulanceSirenMessage = "pauseAmbulanceSiren";
    static constexpr const char* kStopRainMessage = "stopRain";
    static constexpr const char* kPauseMusicMessage = "pauseMusic";
    static constexpr const char* kResumeMusicMessage = "resumeMusic";
    static constexpr const char* kStopAllSoundsMessage = "stopAllSounds";
    static constexpr const char* kSetSoundVolumeMessage = "setSoundVolume";
    static constexpr const char* kSetMusicVolumeMessage = "setMusicVolume";

    // Volume rule factors.
    /// Katsayısı (also misspelt katyasısı): coefficient.
    static constexpr float AI_ENGINE_VOLUME_KATYASISI = 1.25f;
    static constexpr float ENGINE_VOLUME_KATYASISI = 0.4f;
    static constexpr float MUSIC_VOLUME_KATSAYISI = 1.0f;
    static constexpr float MENU_MUSIC_VOLUME_KATSAYISI = 0.75f;
    static constexpr float HORN_VOLUME_KATYASISI = 0.78f;
    static constexpr float SIREN_VOLUME_KATSAYISI = 1.28f;
    static constexpr float OUR_SIREN_VOLUME_KATSAYISI = 0.7f;
    static constexpr float THUNDER_VOLUME_KATSAYISI = 1.25f;
    static constexpr float TRAFFIC_HORNS_VOLUME = 0.9f;
    static constexpr float SKID_VOLUME = 0.9f;
    static constexpr float HITS_VOLUME = 0.7f;
    /// Fuuyt: whoosh, the interface's swipe sound.
    static constexpr float GUI_FUUYT_VOLUME = 0.22f;
    static constexpr float BACKFIRE_VOLUME = 0.5f;
    /// Blow-off volume = sv × (BLOW_OFF_MUSIC_SHARE × mv + BLOW_OFF_BASE).
    static constexpr float BLOW_OFF_MUSIC_SHARE = 0.16f;
    static constexpr float BLOW_OFF_BASE = 0.12f;
    /// Volumes written on a first start.
    static constexpr float kFirstStartVolume = 0.75f;
    /// Fade times, seconds.
    static constexpr float kRainFadeIn = 1.5f;
    static constexpr float kRaceMusicFadeIn = 1.5f;
    static constexpr float kSkidFadeOut = 1.5f;
    static constexpr float kMenuMusicFadeTime = 0.5f;
    static constexpr float kMenuMusicLowVolume = 0.005f;
    /// Placing sounds around the player's car. Beside the car, a source this far across (world
    /// x, a little over a lane) is panned as far as sounds go, kMaxPan, never wholly into one
    /// ear; farther ahead or behind it moves toward the centre as its direction does.
    static constexpr float kPanFullOffset = 30.0f;
    static constexpr float kMaxPan = 0.8f;
    /// Sources that move about (the traffic siren, the suspect's engine) are at full volume up
    /// to this distance and fade with distance beyond it (half at twice the distance).
    static constexpr float kFullVolumeDistance = 60.0f;
    /// The pan (-1 left .. 1 right) of a source `xOffset` world units right of the player's car
    /// and `zOffset` ahead of it.
    static float panFor(float xOffset, float zOffset = 0.0f);
    /// The share of its volume a source `distance` world units away is heard at.
    static float distanceGainFor(float distance);

    /// Effects and music volumes, 0..1, shared by every scene; 1 until the first controller loads
    /// the saved ones.
    static float soundVolume;
    static float musicVolume;
    /// Puts the shared volumes back to their start-up values (tests).
    static void resetStatics();

    SoundManager() : Component(kFrameTick) {}

    // Emitters (designer: set in the scene) ---------------------------------------------------
    AudioSource* audioAICarEngine = nullptr;
    AudioSource* audioAmbulanceSiren = nullptr;
    AudioSource* audioOurAmbulanceSiren = nullptr;
    AudioSource* audioCarHorn = nullptr;
    AudioSource* audioCarEngine = nullptr;
    AudioSource* audioCrash = nullptr;
    AudioSource* audioHorns = nullptr;
    AudioSource* audioHits = nullptr;
    AudioSource* audioSkid = nullptr;
    AudioSource* audioTrafficPass = nullptr;
    AudioSource* audioBackFire = nullptr;
    AudioSource* audioBlowOff = nullptr;
    AudioSource* audioPoliceRadio = nullptr;
    AudioSource* audioThunder = nullptr;
    AudioSource* audioRain = nullptr;
    AudioSource* audioGUIFuuyt = nullptr;
    AudioSource* audioGUICoin = nullptr;
    AudioSource* audioSourceMainMenuMusic = nullptr;
    AudioSource* audioSourceInGameMusic = nullptr;

    /// A per-frame fade routine is running.
    bool fadingOut = false;
    bool fadingIn = false;
    /// The engine volume last given by the driving model.
    float baseEngineVolume = 0.0f;
    /// The player's own siren is switched on.
    bool isSirenOn = false;

    // Clip families (designer) -------------------------------------------------------------------
    std::vector<ClipPtr> blowOffSounds, backfireSounds, skidSounds, crashSounds, hitSounds, carHornSounds,
        minibusHornSounds, truckHornSounds, trafficPassSounds, policeRadioSounds, thunderSounds;

    // Settings and set-up ---------------------------------------------------------------------
    /// Sets the effects volume and applies it to every emitter but the music.
    virtual void setSoundVolume(float volume);
    /// Sets the music volume and applies it to the menu and race music.
    virtual void setMusicVolume(float volume);
    virtual void setCarEngineSound(ClipPtr clip, bool isAI);
    /// Player: remembers `vol` and applies 0.4 × vol × sv; suspect: 1.25 × sv (vol unused).
    virtual void setCarEngineVolume(float vol, bool isAI);
    virtual void setCarEnginePitch(float pitch, bool isAI);
    virtual void playCarEngine(bool isAI);
    virtual void setCarHornSound(ClipPtr clip);
    virtual void setCarHornPitch(float pitch);
    virtual void setAudioAICarEngine(AudioSource* emitter);
    virtual void setAudioAmbulanceSiren(AudioSource* emitter);

    // One-shot effects: a random clip of the family on the effect's emitter -----------------------
    virtual void playCrashAudio(float speedDiff);
    virtual void playBlowOff();
    virtual void playBackFire();
    virtual void playSkidAudio();
    /// One of the first two skid clips (the only one when the family has one).
    virtual void playLaunchSkidAudio();
    virtual void playAISkidAudio() {}
    virtual void playAILaunchSkidAudio() {}
    /// `pan`: where the passing car is (panFor of its offset); centred when not given.
    virtual void playTrafficPass(float pan = 0.0f);
    virtual void playRandomHit();
    virtual void playRandomPoliceRadio();
    virtual void playRandomThunder();
    /// 1 car, 2 minibus, 3 truck horns on the traffic-horn emitter; any other type plays nothing.
    virtual void playRandomHornType(int type, float pan = 0.0f);
    virtual void playGUIFuuyt();
    virtual void playGUICoin();
    virtual void stopGUICoin();
    /// Fades a sounding skid out over 1.5 s unless a per-frame fade-out already runs.
    virtual void stopSkidAudio();

    // The player's horn and siren ----------------------------------------------------------------
    virtual void playCarHorn();
    virtual void stopCarHorn();
    virtual void resetCarHornSound();
    virtual void setSirenOn(bool isOn) { isSirenOn = isOn; }
    virtual bool getSirenOn() const { return isSirenOn; }
    virtual void playOurAmbulanceSiren();
    virtual void stopOurAmbulanceSiren();
    virtual void pauseOurAmbulanceSiren();
    virtual void resetOurAmbulanceSiren();

    // Engines, traffic siren, rain, music ----------------------------------------------------------
    virtual void pauseMotor(bool isAI);
    virtual void resumeMotor(bool isAI);
    virtual void stopMotor(bool isAI);
    virtual void resetCarEngineSound(bool isAI);
    virtual void pauseAmbulanceSiren();
    virtual void stopAmbulanceSiren();
    virtual void startRain();
    virtual void stopRain();
    virtual void startMenuMusic();
    /// Picks a race track other than the last one and fades it in over 1.5 s.
    virtual void startInGameMusic();
    virtual void pauseMusic();
    virtual void stopMusic();
    virtual void resumeMusic();

    // Per-frame fades (game time) ----------------------------------------------------------------
    /// Volume 0, play, then +dt/fadeTime a frame until it reaches fadeToVolume.
    virtual void fadein(float fadeToVolume, float fadeTime, AudioSource* emitter);
    /// −dt/fadeTime a frame until silent, then stop and restore the volume it had.
    virtual void fadeout(float fadeTime, AudioSource* emitter);
    /// As fadeout, then destroys the emitter's object.
    virtual void fadeoutAndDestroy(float fadeTime, AudioSource* emitter);

    // Tweened fades and groups -----------------------------------------------------------------
    virtual void fadeOutCarEngine(float time, bool isAI);
    virtual void fadeInCarEngine(float time, bool isAI);
    virtual void fadeOutHorn(float time);
    virtual void fadeInCarHorn(float time);
    virtual void fadeOutAmbulanceSiren(float time);
    virtual void fadeInAmbulanceSiren(float time);
    virtual void fadeOutOurAmbulanceSiren(float /*time*/) {}
    virtual void fadeInOurAmbulanceSiren(float time);
    virtual void fadeOutRain(float time);
    virtual void fadeInRain(float time);
    virtual void fadeOutMusic(float time);
    virtual void fadeInMusic(float time);
    virtual void fadeOutMenuMusic();
    virtual void fadeInMenuMusic();
    virtual void fadeOutAllSounds(float time);
    virtual void fadeOutCarSounds(float time);
    virtual void fadeOutAll(float time);
    virtual void fadeInAll(float time);
    virtual void fadeInAllSounds(float time);
    virtual void stopAllSounds();

    /// The volume the rule gives the player's (false) or the suspect's (true) engine now.
    float engineRuleVolume(bool isAI) const;
    /// The tweens running (for tests and tools).
    const VolumeTweens& tweens() const { return tweens_; }

    const MessageTable* messages() const override;

protected:
    void awake() override;
    void start() override;
    void update(float dt) override;

private:
    AudioSource* engineEmitter(bool isAI) const { return isAI ? audioAICarEngine : audioCarEngine; }
    /// A uniformly random clip of the first `limit` of `family` on `emitter`; nothing when either is empty.
    void playRandom(AudioSource* emitter, const std::vector<ClipPtr>& family, std::size_t limit = SIZE_MAX,
                    std::optional<float> pan = std::nullopt);
    /// Pans the sources that move beside the player's car (the traffic siren, the suspect's
    /// engine) to where they are now.
    void placeMovingSources();
    /// The police chase: the suspect's engine belongs to the car-sound groups.
    static bool policeChase();
    void setUpMenuMusic();
    /// Starts the music that waits for its clip once the clip is made (the race starts without it).
    void startWaitingMusic();
    Routine fadeInRoutine(float to, float fadeTime, AudioSource* e);
    Routine fadeOutRoutine(float fadeTime, AudioSource* e, bool destroyAfter);

    VolumeTweens tweens_;
    /// The player's car, which sources are placed around (null in scenes without one).
    GameObject* listener_ = nullptr;
    /// The per-frame fade-in of a music emitter under way (0: none); the music slider ends it.
    RoutineId musicFadeIn_ = 0;
    /// Music tracks chosen before their clips were made: started (fading in) once they are.
    std::string waitingRaceMusic_;
    bool waitingMenuMusic_ = false;
    /// The game paused the race music while it was still being made.
    bool waitingMusicHeld_ = false;
    /// The sound bank's clip stamp when waiting music was last looked up (kNoStamp: look again).
    static constexpr std::uint64_t kNoStamp = ~std::uint64_t{0};
    std::uint64_t musicStampSeen_ = kNoStamp;
};

}  // namespace rl
