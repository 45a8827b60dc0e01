#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

/// A lamp's light lying on the road under a car body that pitches and rolls (braking, speeding
/// up, landing): kept flat at `height` over the car's root, turned only with the body's heading,
/// so that no end of it sinks under the asphalt. Only the picture shows it.
class RoadGlow : public Component {
public:
    RoadGlow() : Component(kLateTick | kPictureOnly) {}

    /// Height over the car's root (the road under the car), world units.
    float height = 0.06f;

protected:
    void start() override;
    void lateUpdate(float dt) override;

private:
    Vec3 localStart_{0.0f};  // where it sits on the level body
};

}  // namespace rl
