/*
 * Copies a followed point's ground position, yaw and roll onto the shadow, which keeps its own
 * height and the pitch it had at start.
 */
#include "vehicle/ShadowMover.h"

#include "platform/GameObject.h"

namespace rl {

void ShadowMover::start() { firstRotX_ = gameObject().eulerAngles().x; }

void ShadowMover::update(float) {
    if (!dummyToFollow) return;
    GameObject& self = gameObject();
    const Vec3 d = dummyToFollow->position();
    Vec3 p = self.position();
    p.x = d.x;
    p.z = d.z;
    self.setPosition(p);
    const Vec3 e = dummyToFollow->eulerAngles();
    self.setEulerAngles(Vec3(firstRotX_, e.y, e.z));
}

}  // namespace rl
