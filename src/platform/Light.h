#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

enum class LightType { Directional, Point, Spot };

/// A light; disabling the component switches it off. Spot lights shine along the object's +z.
class Light final : public Component {
public:
    LightType type = LightType::Spot;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    /// World units the light reaches.
    float range = 10.0f;
    /// Full cone angle of a spot light, degrees.
    float spotAngle = 30.0f;
};

}  // namespace rl
