/*
 * Drives one emitter's sounds through voice handles of the engine's mixer. The emitter keeps its
 * own volume, pitch, pan and pause state; setters store the value and pass it to the voices
 * already started, while play() and playOneShot() use it for new ones. Handles may outlive their
 * sounds, since the mixer ignores those that are 0 or whose voice has been reclaimed.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/Engine.h"

namespace rl {

audio::Mixer& AudioSource::mixer() const { return engine().audio(); }

void AudioSource::setVolume(float volume) {
    // Only NaN differs from itself; it becomes silence here, whereas a NaN distance gain becomes 1
    // and changes nothing.
    volume_ = volume == volume ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    applyVolume();
}

void AudioSource::setDistanceGain(float gain) {
    distanceGain_ = gain == gain ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
    applyVolume();
}

void AudioSource::applyVolume() {
    audio::Mixer& m = mixer();
    m.setVolume(main_, mainVolume());
    for (int i = 0; i < kMaxOneShots; ++i) m.setVolume(oneShots_[static_cast<std::size_t>(i)], oneShotVolume(i));
}

void AudioSource::setPitch(float pitch) {
    pitch_ = pitch;
    audio::Mixer& m = mixer();
    m.setPitch(main_, pitch_);
    for (auto v : oneShots_) m.setPitch(v, pitch_);
}

void AudioSource::setPan(float pan) {
    pan_ = pan == pan ? std::clamp(pan, -1.0f, 1.0f) : audio::Mixer::kCentre;
    audio::Mixer& m = mixer();
    m.setPan(main_, pan_);
    for (int i = 0; i < kMaxOneShots; ++i)
        if (!oneShotPlaced_[static_cast<std::size_t>(i)]) m.setPan(oneShots_[static_cast<std::size_t>(i)], pan_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    mixer().setLoop(main_, loop_);
}

void AudioSource::play() {
    audio::Mixer& m = mixer();
    if (paused_ && m.isActive(main_)) {
        unPause();
        return;
    }
    // Clears the pause for leftover one-shots too when the own clip is no longer active.
    unPause();
    // The old voice fades out in its own mixer slot while the new one starts in another.
    m.stop(main_);
    main_ = m.play(clip_, mainVolume(), pitch_, loop_, pan_);
}

void AudioSource::playOneShot(const ClipPtr& clip, float volumeScale, std::optional<float> pan) {
    if (!clip) return;
    audio::Mixer& m = mixer();
    int slot = -1;
    for (int i = 0; i < kMaxOneShots; ++i)
        if (!m.isActive(oneShots_[static_cast<std::size_t>(i)])) {
            slot = i;
            break;
        }
    // With all slots sounding they are reused in turn: 0, 1, up to 5, then 0 again.
    if (slot < 0) {
        slot = nextOneShot_;
        nextOneShot_ = (nextOneShot_ + 1) % kMaxOneShots;
        m.stop(oneShots_[static_cast<std::size_t>(slot)]);
    }
    const auto i = static_cast<std::size_t>(slot);
    lastOneShot_ = clip;
    // Set before play(), because oneShotVolume() reads it.
    oneShotScale_[i] = std::clamp(volumeScale, 0.0f, 1.0f);
    oneShotPlaced_[i] = pan.has_value();
    oneShots_[i] = m.play(clip, oneShotVolume(slot), pitch_, false, pan.value_or(pan_));
    // A one-shot started during a pause waits with the others until the emitter resumes.
    if (paused_) m.setPaused(oneShots_[i], true);
}

void AudioSource::pause() {
    paused_ = true;
    audio::Mixer& m = mixer();
    m.setPaused(main_, true);
    for (auto v : oneShots_) m.setPaused(v, true);
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    audio::Mixer& m = mixer();
    m.setPaused(main_, false);
    for (auto v : oneShots_) m.setPaused(v, false);
}

void AudioSource::stop() {
    // Without this, isPlaying() would stay false for one-shots started after the stop, and they
    // would be held.
    paused_ = false;
    audio::Mixer& m = mixer();
    m.stop(main_);
    main_ = 0;
    for (auto& v : oneShots_) {
        m.stop(v);
        v = 0;
    }
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    const audio::Mixer& m = mixer();
    if (m.isActive(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](audio::VoiceHandle v) { return m.isActive(v); });
}

}  // namespace rl
