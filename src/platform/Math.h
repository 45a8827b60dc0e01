#pragma once
// Vector and rotation helpers in the engine's conventions: y is up, cars drive along +z,
// angles are in degrees, Euler angles apply z (roll) first, then x (pitch), then y (yaw).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

/// The identity rotation.
inline Quat identityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

/// Rotation from Euler angles in degrees (roll about z, then pitch about x, then yaw about y).
Quat quatFromEuler(Vec3 eulerDegrees);

/// Euler angles in degrees, each in [0, 360), that quatFromEuler turns back into q.
Vec3 eulerFromQuat(const Quat& q);

/// Spherical interpolation from a to b; t is clamped to [0, 1], the shorter arc is taken.
Quat slerpClamped(const Quat& a, const Quat& b, float t);

/// Clamps v to [lo, hi].
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

/// Axis-aligned box in world space.
struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

}  // namespace rl
