#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace rl::audio {

/// Identifies one voice of the mixer; 0 is no voice. A handle goes stale when its voice ends,
/// and every call with a stale handle is a harmless no-op.
using VoiceHandle = std::uint64_t;

/// The game's software mixer: up to kMaxVoices mono voices, looping or one-shot, each with its
/// own volume, pitch (by resampling with linear interpolation) and pan, summed to stereo float
/// at kSampleRate and passed through a soft limiter so that no sample reaches full scale.
///
/// Pan runs from -1 (hard left) through 0 (centre) to 1 (hard right) by an equal-power law
/// scaled so that a centred voice reaches both channels at exactly its own level: a voice that
/// is never panned sounds bit for bit as in a mono mix copied to both channels.
///
/// Threads: the game thread calls play / set* / stop / isActive; whoever pulls the sound (the
/// SDL audio callback, or advance() on the game thread in the headless twin) calls mix(). The
/// two meet only through per-voice atomics: the game publishes a voice's clip with a release
/// store of its generation, the mixer acknowledges its end with another, and the game keeps the
/// clip alive until it sees that acknowledgement. No locks, no allocation in mix().
///
/// Volume, pitch and pan changes and starts, stops and pauses are smoothed per block of
/// kBlockFrames (volume slews at most full scale per kVolumeRampSeconds, pan at most from one
/// side to the other per kPanRampSeconds, pitch follows a short one-pole), so nothing clicks.
class Mixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kMaxVoices = 64;
    /// Frames over which volume and pitch targets are re-read and ramped.
    static constexpr int kBlockFrames = 64;
    /// Seconds a volume swing from 0 to 1 takes at least (start, stop, pause, sudden changes).
    static constexpr float kVolumeRampSeconds = 0.006f;
    /// Seconds a pan swing from hard left to hard right takes at least.
    static constexpr float kPanRampSeconds = 0.03f;
    static constexpr float kCentre = 0.0f;
    /// Time constant of the pitch smoothing, in seconds.
    static constexpr float kPitchSmoothSeconds = 0.012f;
    /// Lowest and highest pitch a voice plays at; outside values are clamped.
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4.0f;
    /// Gain on the summed voices before the limiter.
    static constexpr float kMasterHeadroom = 0.8f;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Game thread ----------------------------------------------------------------------
    /// Starts `clip` at `volume` (0..1), `pitch` (1 = as recorded) and `pan` (-1..1). Returns 0
    /// (and logs once per mixer) when the clip is empty or every voice is busy.
    VoiceHandle play(const ClipPtr& clip, float volume, float pitch, bool loop, float pan = kCentre);
    void setVolume(VoiceHandle v, float volume);
    void setPitch(VoiceHandle v, float pitch);
    /// -1 hard left, 0 centre, 1 hard right; outside values are clamped.
    void setPan(VoiceHandle v, float pan);
    void setLoop(VoiceHandle v, bool loop);
    /// A paused voice fades to silence and keeps its place; unpausing fades it back in.
    void setPaused(VoiceHandle v, bool paused);
    /// Fades the voice out over a few milliseconds and ends it.
    void stop(VoiceHandle v);
    /// True from play() until the voice has ended (paused voices count as active).
    bool isActive(VoiceHandle v) const;
    bool isPaused(VoiceHandle v) const;
    /// Voices that have been started and not yet acknowledged as ended.
    int activeVoiceCount() const;
    /// Stops every voice.
    void stopAll();

    /// Silences the whole output (the voices stand still) or lets it run again.
    void setMasterPaused(bool paused) { masterPaused_.store(paused, std::memory_order_relaxed); }
    bool masterPaused() const { return masterPaused_.load(std::memory_order_relaxed); }
    /// Gain of the whole output, 0..1.
    void setMasterVolume(float v);

    // Headless twin ----------------------------------------------------------------------
    /// Plays the frames that `seconds` of real time cover: mixed into memory while a capture runs,
    /// else only moved on (the voices end exactly when mixing would end them, at a fraction of
    /// the cost). Does nothing while an output device pulls the sound itself.
    void advance(double seconds);
    /// Starts keeping what advance() mixes (16-bit stereo); `reserveSeconds` avoids regrowth.
    void beginCapture(double reserveSeconds = 120.0);
    /// Ends the capture and hands over what it kept.
    std::vector<std::int16_t> endCapture();
    bool capturing() const { return capturing_; }

    /// Set by the device output while it owns the pulling of the sound.
    void setDeviceDriven(bool driven) { deviceDriven_.store(driven, std::memory_order_release); }
    bool deviceDriven() const { return deviceDriven_.load(std::memory_order_acquire); }

    // Mixing (audio thread, or the game thread in the headless twin) -----------------------
    /// Writes `frames` interleaved stereo frames to `out`. Never allocates or blocks.
    void mix(float* out, int frames);

private:
    struct Shared {
        std::atomic<std::uint32_t> startGen{0};
        std::atomic<std::uint32_t> stopGen{0};
        std::atomic<std::uint32_t> endedGen{0};
        std::atomic<float> volume{1.0f};
        std::atomic<float> pitch{1.0f};
        std::atomic<float> pan{kCentre};
        std::atomic<bool> paused{false};
        std::atomic<bool> loop{false};
        const AudioClip* clip = nullptr;  // published by startGen (release), read once after acquire
    };
    struct GameSlot {
        ClipPtr clip;  // keeps the samples alive until the mixer has let go of them
        std::uint32_t gen = 0;
        bool inUse = false;
    };
    struct MixSlot {
        const AudioClip* clip = nullptr;
        double pos = 0.0;
        float curVolume = 0.0f;
        float curPitch = 1.0f;
        float curPan = kCentre;
        float gainLeft = 1.0f;  // the channel gains at curPan
        float gainRight = 1.0f;
        std::uint32_t gen = 0;
        bool active = false;
    };

    static VoiceHandle makeHandle(int slot, std::uint32_t gen) {
        return (static_cast<VoiceHandle>(gen) << 8) | static_cast<VoiceHandle>(slot + 1);
    }
    /// The slot of a live handle, or -1.
    int slotOf(VoiceHandle v) const;
    void reclaimEnded();
    /// Mixes `frames` frames into `out`, or with out == nullptr moves every voice on as mixing
    /// would without making samples.
    void run(float* out, int frames);
    /// Per-block constants of the ramps, by block length.
    struct BlockRates {
        float volumeStep = 0.0f;
        float panStep = 0.0f;
        float pitchAlpha = 0.0f;
        float invFrames = 0.0f;
    };
    /// What the game asks of one voice, read once per block (or per silent advance).
    struct VoiceTargets {
        bool stopped = false;
        bool paused = false;
        float volume = 0.0f;
        float pitch = 1.0f;
        float pan = kCentre;
        bool loop = false;
    };
    static BlockRates blockRates(int frames);
    const BlockRates& ratesFor(int frames);
    /// Takes over a voice newly started in `slot`; true when the slot has a live voice.
    bool takeStart(int slot);
    VoiceTargets targetsOf(int slot) const;
    /// One block of one voice: ramps, read position, and (left != nullptr) its samples added to
    /// both channels. True when the voice has ended.
    static bool stepVoice(MixSlot& m, const VoiceTargets& t, float* left, float* right, int frames,
                          const BlockRates& r);
    /// Moves a voice's pan one block toward `target`, its gains with it.
    static void stepPan(MixSlot& m, float target, const BlockRates& r);
    /// One block of every voice; left == nullptr: positions, ramps and ends only.
    void mixBlock(float* left, float* right, int frames);
    /// Moves every voice on by `frames` (at most one scratch buffer) as mixing would, without
    /// making samples.
    void skip(int frames);
    void endVoice(int slot);

    std::array<Shared, kMaxVoices> shared_;
    std::array<GameSlot, kMaxVoices> game_;
    std::array<MixSlot, kMaxVoices> mixing_;
    static constexpr std::uint64_t slotBit(int slot) { return std::uint64_t{1} << slot; }
    static_assert(kMaxVoices <= 64, "one bit a slot in inUseMask_");
    std::uint64_t inUseMask_ = 0;  // the slots whose GameSlot is in use
    std::uint32_t nextGen_ = 0;
    bool warnedFull_ = false;

    std::atomic<bool> masterPaused_{false};
    std::atomic<float> masterVolume_{1.0f};
    std::atomic<bool> deviceDriven_{false};
    float curMaster_ = 1.0f;
    int partialFrames_ = 0;  // the length of the last short block, whose rates are kept
    BlockRates partialRates_;

    double pendingFrames_ = 0.0;
    std::vector<float> scratch_;
    bool capturing_ = false;
    std::vector<std::int16_t> capture_;
};

/// The channel gains of a pan (-1..1): equal power, both exactly 1 at the centre.
struct StereoGains {
    float left = 1.0f;
    float right = 1.0f;
};
StereoGains panGains(float pan);

/// The limiter on the mixed sum: identity below the knee, then a smooth curve that approaches
/// but never reaches full scale. Continuous with a continuous slope.
float softLimit(float x);

}  // namespace rl::audio
