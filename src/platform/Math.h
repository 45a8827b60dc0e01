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
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
};

namespace simd {
// Four floats in one register (GCC and Clang vector extensions); lane i of a matrix column is
// row i.
using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));
inline F4 load(const glm::vec4& v) {
    F4 r;
    __builtin_memcpy(&r, &v, sizeof r);
    return r;
}
inline F4 splat(float x) { return F4{x, x, x, x}; }
/// Lanes of `yes` where mask is set, else of `no`.
inline F4 pick(I4 mask, F4 yes, F4 no) { return (F4)((mask & (I4)yes) | (~mask & (I4)no)); }
inline void store(glm::vec4& v, F4 r) { __builtin_memcpy(&v, &r, sizeof r); }
}  // namespace simd

namespace simd {
/// Column c of a product whose left side has the columns a0..a3: glm's sums in glm's order.
inline F4 mulColumn(F4 a0, F4 a1, F4 a2, F4 a3, const glm::vec4& c) {
    return a0 * splat(c.x) + a1 * splat(c.y) + a2 * splat(c.z) + a3 * splat(c.w);
}
}  // namespace simd

/// a * b, bit for bit glm's product (the same sums in the same order, four rows at a time).
inline Mat4 mul(const Mat4& a, const Mat4& b) {
    using namespace simd;
    const F4 a0 = load(a[0]), a1 = load(a[1]), a2 = load(a[2]), a3 = load(a[3]);
    Mat4 out;
    for (int j = 0; j < 4; ++j) store(out[j], mulColumn(a0, a1, a2, a3, b[j]));
    return out;
}

/// a * c for a column c: bit for bit column j of mul(a, b) when c is b's column j.
inline glm::vec4 mulColumn(const Mat4& a, const glm::vec4& c) {
    using namespace simd;
    glm::vec4 out;
    store(out, mulColumn(load(a[0]), load(a[1]), load(a[2]), load(a[3]), c));
    return out;
}

/// The point p under m, bit for bit Vec3(m * vec4(p, 1)).
inline Vec3 transformPoint(const Mat4& m, Vec3 p) {
    using namespace simd;
    const F4 r = (load(m[0]) * splat(p.x) + load(m[1]) * splat(p.y)) + (load(m[2]) * splat(p.z) + load(m[3]));
    return Vec3(r[0], r[1], r[2]);
}

/// The part of transformedBounds(m, lo, hi) that depends on m's rotation and scale columns
/// alone: it stays while an object only moves.
struct BoundsBasis {
    simd::F4 max01, min01, max2, min2;
};

/// Each bound is the corner that the signs of m's row favour: rounding is monotone, so this is
/// bit for bit the bounds of all 8 transformed corners at a quarter of the work. The three rows
/// are worked out side by side, with the same sums in the same order as m * vec4(corner, 1).
inline BoundsBasis boundsBasis(const Mat4& m, Vec3 lo, Vec3 hi) {
    using namespace simd;
    const F4 zero = splat(0.0f);
    const F4 a0 = load(m[0]), a1 = load(m[1]), a2 = load(m[2]);
    const I4 up0 = a0 >= zero, up1 = a1 >= zero, up2 = a2 >= zero;
    const F4 hi0 = a0 * splat(hi.x), lo0 = a0 * splat(lo.x);
    const F4 hi1 = a1 * splat(hi.y), lo1 = a1 * splat(lo.y);
    const F4 hi2 = a2 * splat(hi.z), lo2 = a2 * splat(lo.z);
    return BoundsBasis{pick(up0, hi0, lo0) + pick(up1, hi1, lo1), pick(up0, lo0, hi0) + pick(up1, lo1, hi1),
                       pick(up2, hi2, lo2), pick(up2, lo2, hi2)};
}

/// The bounds of boundsBasis(m, ...) with m's translation column t.
inline Aabb placeBounds(const BoundsBasis& b, const glm::vec4& t) {
    using namespace simd;
    const F4 tr = load(t);
    const F4 mx = b.max01 + (b.max2 + tr);
    const F4 mn = b.min01 + (b.min2 + tr);
    return Aabb{Vec3(mn[0], mn[1], mn[2]), Vec3(mx[0], mx[1], mx[2])};
}

/// World bounds of the box with corners `lo` and `hi` (local space) under the affine matrix m.
inline Aabb transformedBounds(const Mat4& m, Vec3 lo, Vec3 hi) { return placeBounds(boundsBasis(m, lo, hi), m[3]); }

}  // namespace rl
