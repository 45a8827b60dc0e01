/*
 * Converts between Euler angles and quaternions and blends rotations. quatFromEuler and
 * eulerFromQuat must keep the same axis order, as the second reads its angles from the matrix of
 * the first.
 */
#include "platform/Math.h"

#include <cmath>

namespace rl {

Quat quatFromEuler(Vec3 e) {
    const Vec3 r = glm::radians(e);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle such as -0.000001 plus 360 rounds to exactly 360 in float; this brings
    // it to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vec3 eulerFromQuat(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of yaw * pitch * roll; read the angles back from its elements.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; element (row 1, col 2) = -sin(pitch).
    const float sp = -m[2][1];
    float pitch, yaw, roll;
    // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis, so roll is set
    // to 0 and yaw carries both.
    if (std::fabs(sp) > 0.99999f) {
        pitch = std::copysign(glm::half_pi<float>(), sp);
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    } else {
        pitch = std::asin(sp);
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    }
    return {wrap360(glm::degrees(pitch)), wrap360(glm::degrees(yaw)), wrap360(glm::degrees(roll))};
}

Quat slerpClamped(const Quat& a, const Quat& b, float t) {
    t = clampf(t, 0.0f, 1.0f);
    Quat end = b;
    if (glm::dot(a, b) < 0.0f) end = -b;
    return glm::normalize(glm::slerp(a, end, t));
}

}  // namespace rl
