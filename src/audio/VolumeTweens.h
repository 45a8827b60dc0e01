#pragma once
#include <array>
#include <string_view>

#include "platform/Messages.h"

namespace rl {

class AudioSource;
class GameObject;

/// The sound controller's tweened fades: each moves one emitter's volume to a target over a
/// time with a smooth ease, in game time or (for music faded while the game is paused) in real
/// time, and may then send a named message to the controller's object. A new tween on an
/// emitter replaces the one running on it. Fixed capacity: no allocation while fading.
class VolumeTweens {
public:
    static constexpr int kCapacity = 24;

    /// Starts a tween; `message` (may be empty) is sent to `notify` when it ends.
    void start(AudioSource& target, float toVolume, float seconds, bool ignoreTimeScale, std::string_view message = {},
               MessageArg arg = {});
    /// Advances every tween by `dt` game seconds or `realDt` real seconds; sends finished messages to `notify`.
    void update(float dt, float realDt, GameObject& notify);
    /// Whether a tween runs on `target`.
    bool running(const AudioSource& target) const;
    /// Drops every tween on `target` (before the emitter goes away).
    void cancel(const AudioSource& target);

    /// The easing: smooth start and end (0..1 to 0..1).
    static float ease(float u) { return u * u * (3.0f - 2.0f * u); }

private:
    struct Tween {
        float from = 0.0f, to = 0.0f, seconds = 0.0f, elapsed = 0.0f;
        bool ignoreTimeScale = false;
        std::string_view message;  // names are string literals of the controller: no copy
        MessageArg arg;
    };
    // Slot i runs on targets_[i] (nullptr: free). The targets are kept apart from the rest, so
    // that finding an emitter's slot reads a few cache lines, not every tween.
    std::array<AudioSource*, kCapacity> targets_{};
    std::array<Tween, kCapacity> tweens_{};
    int live_ = 0;  // slots with a target: a race mostly has none, and then update() looks at no slot
};

}  // namespace rl
