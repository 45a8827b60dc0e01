#pragma once
#include "platform/Component.h"

namespace rl {

class UiLabel;

/// Shows the frame rate on the label of its object: the mean of (time scale / scaled frame time)
/// over the frames of each `updateInterval` of game time, with one decimal and " fps". Frames of
/// no time (a stalled clock, a time scale of 0) are left out instead of dividing by zero.
class FrameRate : public Component {
public:
    float updateInterval = 0.5f;
    float accum = 0.0f;
    int frames = 0;
    float timeleft = 0.0f;
    /// The label on the same object (found at start).
    UiLabel* fpsText = nullptr;

    FrameRate() : Component(kFrameTick) {}

protected:
    void start() override;
    void update(float dt) override;
};

}  // namespace rl
