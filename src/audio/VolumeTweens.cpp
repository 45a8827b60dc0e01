/*
 * Fades emitter volumes in fixed slots. start() gives an emitter a slot and records its present
 * volume, update() moves the volume along the ease and frees the slot at the end, and cancel()
 * frees it early. A slot is in use while its targets_ entry is set; live_ counts these, so code
 * that sets or clears an entry must keep live_ in step.
 */
#include "audio/VolumeTweens.h"

#include <algorithm>
#include <cassert>

#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"

namespace rl {

void VolumeTweens::start(AudioSource& target, float toVolume, float seconds, bool ignoreTimeScale,
                         std::string_view message, MessageArg arg) {
    int slot = -1;
    // An emitter already fading gets its own slot back, so it never holds two.
    for (int i = 0; i < kCapacity; ++i)
        if (targets_[static_cast<std::size_t>(i)] == &target) slot = i;
    if (slot < 0)
        for (int i = 0; i < kCapacity; ++i)
            if (!targets_[static_cast<std::size_t>(i)]) {
                slot = i;
                break;
            }
    assert(slot >= 0 && "more emitters fading at once than VolumeTweens::kCapacity");
    if (slot < 0) return;
    const auto i = static_cast<std::size_t>(slot);
    if (!targets_[i]) ++live_;
    targets_[i] = &target;
    tweens_[i] =
        Tween{target.volume(), toVolume, std::max(seconds, 0.0f), 0.0f, ignoreTimeScale, message, std::move(arg)};
}

void VolumeTweens::update(float dt, float realDt, GameObject& notify) {
    if (live_ == 0) return;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        AudioSource* target = targets_[i];
        if (!target) continue;
        Tween& t = tweens_[i];
        t.elapsed += t.ignoreTimeScale ? realDt : dt;
        // A zero duration ends on the first update without dividing by zero. At 0.5 s of 2 s, u is
        // 0.25 and eases to about 0.16.
        const float u = t.seconds > 0.0f ? std::min(1.0f, t.elapsed / t.seconds) : 1.0f;
        target->setVolume(t.from + (t.to - t.from) * ease(u));
        if (u < 1.0f) continue;
        // Copied out first, because t refers to the slot that is cleared next.
        const std::string_view message = t.message;
        const MessageArg arg = t.arg;
        t = Tween{};
        targets_[i] = nullptr;
        --live_;
        // The handler may start another tween; the slot is free again by now.
        if (!message.empty()) notify.sendMessage(message, arg);
    }
}

bool VolumeTweens::running(const AudioSource& target) const {
    return std::find(targets_.begin(), targets_.end(), &target) != targets_.end();
}

void VolumeTweens::cancel(const AudioSource& target) {
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i] == &target) {
            targets_[i] = nullptr;
            tweens_[i] = Tween{};
            --live_;
        }
}

}  // namespace rl
