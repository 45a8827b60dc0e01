/*
 * Scrolls a panel by shifting its direct children, and works out the rectangle it clips to.
 */
#include "platform/ui/UiPanel.h"

#include <cmath>

#include "platform/GameObject.h"

namespace rl {

void UiPanel::scrollBy(Vec2 delta) { setScrollOffset(scrollOffset_ + delta * scrollAxis); }

void UiPanel::setScrollOffset(Vec2 offset) {
    // Only the difference moves the children: going from offset 10 to 25 shifts each by 15.
    const Vec2 d = offset - scrollOffset_;
    scrollOffset_ = offset;
    for (GameObject* ch : gameObject().children()) ch->setLocalPosition(ch->localPosition() + Vec3(d, 0.0f));
}

UiRect UiPanel::clipBounds() const {
    if (!customClip_) return rect();
    const Vec3 p = gameObject().position();
    const Vec3 s = gameObject().lossyScale();
    // Absolute values keep min below max under a mirrored scale.
    const Vec2 scale{std::abs(s.x), std::abs(s.y)};
    const Vec2 c = Vec2(p.x, p.y) + clipCenter_ * scale, half = clipSize_ * scale * 0.5f;
    return {c - half, c + half};
}

}  // namespace rl
