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

/// v with one component replaced (for setters that take a whole vector).
inline Vec3 withX(Vec3 v, float x) { return {x, v.y, v.z}; }
inline Vec3 withY(Vec3 v, float y) { return {v.x, y, v.z}; }
inline Vec3 withZ(Vec3 v, float z) { return {v.x, v.y, z}; }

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

/// World bounds of the box with corners `lo` and `hi` (local space) under the affine matrix m.
/// Each bound is the corner that the signs of m's row favour, transformed: rounding is monotone,
/// so this is bit for bit the bounds of all 8 transformed corners at a quarter of the work.
inline Aabb transformedBounds(const Mat4& m, Vec3 lo, Vec3 hi) {
    Aabb out;
    for (int i = 0; i < 3; ++i) {
        const float a0 = m[0][i], a1 = m[1][i], a2 = m[2][i];
        // The same sums, in the same order, as m * vec4(corner, 1).
        out.max[i] = (a0 * (a0 >= 0 ? hi.x : lo.x) + a1 * (a1 >= 0 ? hi.y : lo.y)) +
                     (a2 * (a2 >= 0 ? hi.z : lo.z) + m[3][i]);
        out.min[i] = (a0 * (a0 >= 0 ? lo.x : hi.x) + a1 * (a1 >= 0 ? lo.y : hi.y)) +
                     (a2 * (a2 >= 0 ? lo.z : hi.z) + m[3][i]);
    }
    return out;
}

}  // namespace rl
