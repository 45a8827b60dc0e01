#pragma once
#include <array>
#include <optional>

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace rl {

/// A sound emitter on an object: one clip of its own (looping or not) at a volume (0..1), a
/// pitch (1 = as recorded) and a pan (-1 left .. 1 right), plus one-shots laid over it. Volume,
/// pitch and pan changes reach the sounds at once, one-shots included (a one-shot plays at the
/// emitter's volume times its own scale; one started at a pan of its own stays there).
/// Stopping, pausing, disabling or destroying the emitter acts on all of its sounds.
class AudioSource final : public Component {
public:
    /// One-shots that may overlap on one emitter; a further one replaces the oldest.
    static constexpr int kMaxOneShots = 6;

    AudioSource() = default;

    /// The emitter's own clip; a change takes effect at the next play().
    void setClip(ClipPtr clip) { clip_ = std::move(clip); }
    const ClipPtr& clip() const { return clip_; }

    void setVolume(float volume);
    float volume() const { return volume_; }
    void setPitch(float pitch);
    float pitch() const { return pitch_; }
    /// -1 hard left, 0 centre, 1 hard right (clamped).
    void setPan(float pan);
    float pan() const { return pan_; }
    /// How much of the emitter's sound reaches the player from where it is (0..1, 1 at hand):
    /// scales what every sound of it plays at, without changing volume(), so that fades and
    /// volume settings keep working on the emitter's own volume.
    void setDistanceGain(float gain);
    float distanceGain() const { return distanceGain_; }
    void setLoop(bool loop);
    bool loop() const { return loop_; }
    /// Starts the emitter's own clip from its beginning; a paused emitter resumes instead.
    void play();
    /// Lays `clip` over whatever plays, at volume() × volumeScale, at the emitter's pan or, when
    /// given, at a pan of its own that later setPan calls leave alone. Nothing for a null clip.
    void playOneShot(const ClipPtr& clip, float volumeScale = 1.0f, std::optional<float> pan = std::nullopt);
    /// Holds every sound of the emitter in place, silent, until play() or unPause().
    void pause();
    void unPause();
    /// Stops the own clip and every one-shot.
    void stop();
    /// Whether anything of this emitter is sounding (own clip or a one-shot, not paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    /// The clip of the latest one-shot (null before the first); it may have ended since.
    const ClipPtr& lastOneShot() const { return lastOneShot_; }

protected:
    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

private:
    audio::Mixer& mixer() const;
    float mainVolume() const { return volume_ * distanceGain_; }
    float oneShotVolume(int i) const { return mainVolume() * oneShotScale_[static_cast<std::size_t>(i)]; }
    /// Hands the current volumes to every sound of the emitter.
    void applyVolume();

    ClipPtr clip_;
    ClipPtr lastOneShot_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float pan_ = audio::Mixer::kCentre;
    float distanceGain_ = 1.0f;
    bool loop_ = false;
    bool paused_ = false;
    audio::VoiceHandle main_ = 0;
    std::array<audio::VoiceHandle, kMaxOneShots> oneShots_{};
    std::array<float, kMaxOneShots> oneShotScale_{};
    /// One-shots placed at a pan of their own.
    std::array<bool, kMaxOneShots> oneShotPlaced_{};
    int nextOneShot_ = 0;
};

}  // namespace rl
