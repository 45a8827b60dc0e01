/*
 * Rebuilds the glow's place each frame from its starting offset, the root's height and the
 * parent's heading.
 */
#include "vehicle/RoadGlow.h"

#include "platform/GameObject.h"

namespace rl {

void RoadGlow::start() { localStart_ = gameObject().localPosition(); }

void RoadGlow::lateUpdate(float) {
    GameObject& self = gameObject();
    self.setLocalPosition(localStart_);  // from its place on the body, each frame afresh
    const GameObject* root = &self;
    while (root->parent()) root = root->parent();
    Vec3 p = self.position();
    // With the default height, a root at y 2 gives 2.06, however the body leans.
    p.y = root->position().y + height;
    self.setPosition(p);
    const float heading = self.parent() ? self.parent()->eulerAngles().y : self.eulerAngles().y;
    self.setEulerAngles(Vec3(0.0f, heading, 0.0f));
}

}  // namespace rl
