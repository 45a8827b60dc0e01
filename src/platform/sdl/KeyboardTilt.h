#pragma once

namespace rl {

/// A virtual sideways tilt driven by two keys, so that a player without a tilt sensor can steer
/// with tilt steering. Holding one key ramps the tilt towards full lean; releasing (or holding
/// both) brings it back to level. Values are in g, like the sensor's.
class KeyboardTilt {
public:
    /// Tilt of a held key, g: a little past the 1/6 g at which tilt steering is at full lock.
    static constexpr float kFullTilt = 0.22f;
    /// How fast a held key leans, g per second (full lock in about a quarter second).
    static constexpr float kRampRate = 0.75f;
    /// How fast the tilt returns to level when no key is held, g per second.
    static constexpr float kReturnRate = 1.5f;

    /// Moves the tilt for `dt` real seconds with the keys as they are held now.
    void step(bool left, bool right, float dt);
    /// Sideways tilt in g: negative leans left.
    float value() const { return value_; }
    /// Whether the keyboard is steering (a key held or the tilt not yet back to level).
    bool active() const { return active_; }
    /// Back to level at once (focus lost).
    void reset() {
        value_ = 0.0f;
        active_ = false;
    }

private:
    float value_ = 0.0f;
    bool active_ = false;
};

}  // namespace rl
