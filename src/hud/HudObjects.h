#pragma once
#include "platform/GameObject.h"
#include "platform/ui/UiLabel.h"

namespace rl {

/// Turns on or off a HUD object or label that may be missing.
inline void setShown(GameObject* o, bool on) {
    if (o) o->setActive(on);
}
inline void setShown(UiLabel* l, bool on) {
    if (l) l->gameObject().setActive(on);
}

/// Moves an object sideways, keeping its height and depth.
inline void setX(GameObject& o, float x) {
    Vec3 p = o.localPosition();
    p.x = x;
    o.setLocalPosition(p);
}

}  // namespace rl
