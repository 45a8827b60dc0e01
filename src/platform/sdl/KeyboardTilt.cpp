#include "platform/sdl/KeyboardTilt.h"

#include <algorithm>

namespace rl {

void KeyboardTilt::step(bool left, bool right, float dt) {
    if (dt < 0.0f) dt = 0.0f;
    float target = 0.0f;
    if (left != right) target = left ? -kFullTilt : kFullTilt;
    // Leaning out uses the ramp rate; coming back towards level (or across it) the faster return rate.
    const bool outward =
        target != 0.0f && (value_ == 0.0f || (target > 0.0f) == (value_ > 0.0f)) && std::abs(target) > std::abs(value_);
    const float rate = outward ? kRampRate : kReturnRate;
    const float step = rate * dt;
    if (value_ < target)
        value_ = std::min(target, value_ + step);
    else
        value_ = std::max(target, value_ - step);
    active_ = left || right || value_ != 0.0f;
}

}  // namespace rl
