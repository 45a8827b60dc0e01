#include "content/FarScenery.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace rl::content {

void FarScenery::start() { camera_ = engine().mainCamera(); }

void FarScenery::lateUpdate(float) {
    if (!camera_) return;
    const float camZ = camera_->gameObject().position().z;
    // The items move only when one falls out of the strip round the camera: while the lowest
    // and highest of them (kept from the last pass; a world shift moves them) are inside,
    // there is nothing to do.
    const int shifts = engine().worldShifts();
    if (!itemsKnown_ || shifts != knownShifts_ || lowestZ_ < camZ - kBehind || highestZ_ > camZ - kBehind + span) {
        float lowest = 0.0f, highest = 0.0f;
        for (std::size_t i = 0; i < items.size(); ++i) {
            GameObject* o = items[i];
            float z = o->localPosition().z;
            if (z < camZ - kBehind) z += span * std::ceil((camZ - kBehind - z) / span);
            if (z > camZ - kBehind + span) z -= span * std::ceil((z - (camZ - kBehind + span)) / span);
            o->setLocalPosition(withZ(o->localPosition(), z));
            lowest = i == 0 ? z : std::min(lowest, z);
            highest = i == 0 ? z : std::max(highest, z);
        }
        lowestZ_ = lowest;
        highestZ_ = highest;
        knownShifts_ = shifts;
        itemsKnown_ = true;
    }
    if (ground) ground->setLocalPosition(withZ(ground->localPosition(), std::floor(camZ / groundTile) * groundTile));
    const Vec3 cam = camera_->gameObject().position();
    if (horizon) horizon->setLocalPosition({cam.x, 0.0f, cam.z});
    if (skyDisc) skyDisc->setLocalPosition(cam);
}

}  // namespace rl::content
