/*
 * Turns the garage camera around a pivot and lets it drift when nobody touches the screen.
 * lateUpdate follows one finger by its id and passes its movement to drag, which changes the
 * angles; place then turns the angles into a position and a view direction. With no finger held, a
 * timer decides when the drift moves yaw.
 */
#include "menus/GarageOrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ui/UiCanvas.h"

namespace rl {

void GarageOrbitCamera::drag(Vec2 pixels) {
    yaw += pixels.x * kDegreesPerPixel;
    // Dragging up raises pitch when y grows downward; at 0.25 degrees a pixel, 40 pixels make 10
    // degrees, then the clamp applies.
    pitch = std::clamp(pitch - pixels.y * kDegreesPerPixel, kMinPitch, kMaxPitch);
    sinceDrag_ = 0.0f;
    place();
}

void GarageOrbitCamera::place() {
    const float y = glm::radians(yaw), p = glm::radians(pitch);
    const Vec3 offset{std::sin(y) * std::cos(p) * distance, std::sin(p) * distance,
                      std::cos(y) * std::cos(p) * distance};
    GameObject& o = gameObject();
    o.setLocalPosition(pivot + offset);
    // Look at the pivot: the camera looks along its +z.
    o.setLocalEulerAngles({pitch, yaw + 180.0f, 0.0f});
}

void GarageOrbitCamera::lateUpdate(float dt) {
    const Input& in = input();
    const Touch* held = nullptr;
    for (const Touch& t : in.touches)
        if (t.id == touchId_) held = &t;
    // The followed touch left the list without an end phase, so free the id for another finger.
    if (!held && touchId_ >= 0) touchId_ = -1;
    if (touchId_ < 0) {
        // The interface is tested at touch-down alone, so a drag may later cross widgets.
        for (const Touch& t : in.touches)
            if (t.phase == TouchPhase::Began && !(canvas && canvas->isOverUi(t.position))) {
                touchId_ = t.id;
                last_ = t.position;
                held = &t;
                break;
            }
    }
    if (held) {
        if (held->phase == TouchPhase::Ended || held->phase == TouchPhase::Canceled) {
            touchId_ = -1;
        } else if (held->position != last_) {
            drag(held->position - last_);
            last_ = held->position;
        }
        sinceDrag_ = 0.0f;
        return;
    }
    sinceDrag_ += dt;
    if (sinceDrag_ >= kDriftDelay) {
        yaw += kDriftDegreesPerSecond * dt;
        place();
    }
}

}  // namespace rl
