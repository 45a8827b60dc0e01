#include "platform/ui/UiPanel.h"

#include "platform/GameObject.h"

namespace rl {

void UiPanel::scrollBy(Vec2 delta) {
    const Vec2 d = delta * scrollAxis;
    for (GameObject* ch : gameObject().children()) ch->setLocalPosition(ch->localPosition() + Vec3(d, 0.0f));
}

}  // namespace rl
