#include "content/FarScenery.h"

#include <cmath>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace rl::content {

void FarScenery::start() { camera_ = engine().mainCamera(); }

void FarScenery::lateUpdate(float) {
    if (!camera_) return;
    const float camZ = camera_->gameObject().position().z;
    for (GameObject* o : items) {
        float z = o->localPosition().z;
        if (z < camZ - kBehind) z += span * std::ceil((camZ - kBehind - z) / span);
        if (z > camZ - kBehind + span) z -= span * std::ceil((z - (camZ - kBehind + span)) / span);
        o->setLocalPosition(withZ(o->localPosition(), z));
    }
    if (ground) ground->setLocalPosition(withZ(ground->localPosition(), std::floor(camZ / groundTile) * groundTile));
    const Vec3 cam = camera_->gameObject().position();
    if (horizon) horizon->setLocalPosition({cam.x, 0.0f, cam.z});
    if (skyDisc) skyDisc->setLocalPosition(cam);
}

}  // namespace rl::content
