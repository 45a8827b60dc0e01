#include "platform/FrameClock.h"

#include <algorithm>

namespace rl {

double FrameClock::next(double measured) {
    if (!(measured > 0.0)) measured = 0.0;  // also NaN
    if (measured > kStall) {
        measured = usual_;
        behind_ = 0.0;
    }
    // One odd frame moves the usual time little: it counts as at most twice (half) the usual.
    usual_ = usual_ > 0.0 ? usual_ + (std::clamp(measured, usual_ * 0.5, usual_ * 2.0) - usual_) * kFollow : measured;
    behind_ = std::min(behind_ + measured, kMaxDrift + usual_);
    const double played = std::clamp(behind_, usual_ * (1.0 - kMaxChange), usual_ * (1.0 + kMaxChange));
    behind_ -= played;
    return played;
}

}  // namespace rl
