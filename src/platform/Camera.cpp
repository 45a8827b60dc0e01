/*
 * Builds a camera's view-projection matrix from its object's pose and tests world boxes against
 * the view and the fog.
 */
#include "platform/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"

namespace rl {

Mat4 Camera::viewProjection(float aspect) const {
    const GameObject& o = gameObject();
    const Vec3 eye = o.position();
    const Quat r = o.rotation();
    const Vec3 forward = r * Vec3(0, 0, 1);
    const Vec3 up = r * Vec3(0, 1, 0);
    // The world is x-right, y-up, z-forward (left-handed); mirror x for GL's right-handed clip space.
    const Mat4 view = glm::lookAtLH(eye, eye + forward, up);
    float fov = glm::radians(fieldOfView);
    // Half the width is tan(fov / 2) * aspect, so that product is held at its value for the limit.
    // With 60 degrees, a limit of 1 and aspect 0.5, the tangent doubles from 0.577 to 1.155 and
    // the view grows to about 98 degrees.
    if (aspect > 0.0f && aspect < keepWidthBelowAspect)
        fov = 2.0f * std::atan(std::tan(fov * 0.5f) * keepWidthBelowAspect / aspect);
    const Mat4 proj = glm::perspectiveLH_NO(fov, aspect, nearClip, farClip);
    return proj * view;
}

bool Camera::sees(const Aabb& b, float aspect) const { return boxInView(viewProjection(aspect), b); }

bool boxBeyondFog(const Aabb& box, Vec3 eye, float fogEnd) {
    if (fogEnd <= 0.0f) return false;
    // Clamping the eye into the box gives the box's nearest point; an eye inside gives distance 0
    // and is never beyond the fog.
    const Vec3 d = glm::clamp(eye, box.min, box.max) - eye;
    return glm::dot(d, d) > fogEnd * fogEnd;
}

bool boxInView(const Mat4& vp, const Aabb& b) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 c =
            vp * glm::vec4((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z, 1.0f);
        if (c.x < -c.w) ++outside[0];
        if (c.x > c.w) ++outside[1];
        if (c.y < -c.w) ++outside[2];
        if (c.y > c.w) ++outside[3];
        if (c.z < -c.w) ++outside[4];
        if (c.z > c.w) ++outside[5];
    }
    // All eight corners must fail the same plane: corners outside different planes can still span
    // the view.
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

}  // namespace rl
