#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace rl {

/// Turns its object about the vertical axis: the garage's platforms.
class Turntable : public Component {
public:
    /// Degrees per second.
    static constexpr float kDegreesPerSecond = 12.0f;

    Turntable() : Component(kFrameTick) {}

protected:
    void update(float dt) override { gameObject().rotateLocal({0.0f, kDegreesPerSecond * dt, 0.0f}); }
};

}  // namespace rl
