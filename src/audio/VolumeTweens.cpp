#include "audio/VolumeTweens.h"

#include <algorithm>
#include <cassert>

#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"

namespace rl {

void VolumeTweens::start(AudioSource& target, float toVolume, float seconds, bool ignoreTimeScale,
                         std::string_view message, MessageArg arg) {
    Tween* slot = nullptr;
    for (Tween& t : tweens_)
        if (t.target == &target) slot = &t;
    if (!slot)
        for (Tween& t : tweens_)
            if (!t.target) {
                slot = &t;
                break;
            }
    assert(slot && "more emitters fading at once than VolumeTweens::kCapacity");
    if (!slot) return;
    if (!slot->target) ++live_;
    *slot = Tween{&target, target.volume(), toVolume, std::max(seconds, 0.0f),
                  0.0f,    ignoreTimeScale, message,  std::move(arg)};
}

void VolumeTweens::update(float dt, float realDt, GameObject& notify) {
    if (live_ == 0) return;
    for (Tween& t : tweens_) {
        if (!t.target) continue;
        t.elapsed += t.ignoreTimeScale ? realDt : dt;
        const float u = t.seconds > 0.0f ? std::min(1.0f, t.elapsed / t.seconds) : 1.0f;
        t.target->setVolume(t.from + (t.to - t.from) * ease(u));
        if (u < 1.0f) continue;
        const std::string_view message = t.message;
        const MessageArg arg = t.arg;
        t = Tween{};
        --live_;
        // The handler may start another tween; the slot is free again by now.
        if (!message.empty()) notify.sendMessage(message, arg);
    }
}

bool VolumeTweens::running(const AudioSource& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.target == &target; });
}

void VolumeTweens::cancel(const AudioSource& target) {
    for (Tween& t : tweens_)
        if (t.target == &target) {
            t = Tween{};
            --live_;
        }
}

}  // namespace rl
