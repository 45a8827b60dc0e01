#pragma once
#include "platform/Component.h"
#include "world/WorldScale.h"

namespace rl {

/// Carries the player's wrecked car along with the car it hit, from the crash until the restore
/// (backwards after a head-on crash). Switched off at all other times.
class CarCrashedMover final : public Component {
public:
    CarCrashedMover() : Component(kFrameTick) {}

    /// Speed the wreck travels at, signed by the other car's direction.
    float crashedTrafficSpeed = 0;
    /// World units per second per speed unit.
    static constexpr float kSpeedFactor = world::kSpeedFactor;

    /// Remembers the speed of the car that was hit (trafficSpeed, signed); mySpeed is not used.
    void setCrashSpeed(float trafficSpeed, float mySpeed);

protected:
    void update(float dt) override;
};

}  // namespace rl
