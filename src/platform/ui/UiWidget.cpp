/*
 * Places a widget and works out its rectangle, opacity and clip area by walking up the object's
 * parents. Nothing is cached, so a moved or faded parent shows in the next call. Enabling
 * registers the widget with the nearest canvas, and disabling takes it off the canvas it is on.
 */
#include "platform/ui/UiWidget.h"

#include <limits>

#include "platform/GameObject.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiPanel.h"

namespace rl {

UiRect UiWidget::rect() const {
    const GameObject& o = gameObject();
    const Vec3 p = o.position();
    const Vec3 s = o.lossyScale();
    const Vec2 half{size.x * std::abs(s.x) * 0.5f, size.y * std::abs(s.y) * 0.5f};
    return {Vec2(p.x, p.y) - half, Vec2(p.x, p.y) + half};
}

float UiWidget::effectiveAlpha() const {
    float a = alpha * color.a;
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (const auto* w = o->getComponent<UiWidget>()) {
            // A panel's default tint has alpha 0, which would hide its children if it were
            // multiplied in.
            if (w->kind() == UiKind::Panel || w->kind() == UiKind::Widget)
                a *= w->alpha;  // containers pass on their own alpha, not their tint
            else
                a *= w->alpha * w->color.a;
        }
    return a;
}

UiRect UiWidget::clipRect() const {
    constexpr float kInf = std::numeric_limits<float>::max();
    // Starts as the whole plane; clip areas that do not overlap leave min above max, which
    // contains no point.
    UiRect r{Vec2(-kInf), Vec2(kInf)};
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (const auto* p = o->getComponent<UiPanel>(); p && p->clip && p->isActiveAndEnabled())
            r = r.intersect(p->clipBounds());
    return r;
}

void UiWidget::applyAnchor(Vec2 parentSize) {
    if (anchor == UiAnchor::None) return;
    Vec2 a{0.0f};
    switch (anchor) {
        case UiAnchor::None:
        case UiAnchor::Center: break;
        case UiAnchor::Top: a = {0, 1}; break;
        case UiAnchor::Bottom: a = {0, -1}; break;
        case UiAnchor::Left: a = {-1, 0}; break;
        case UiAnchor::Right: a = {1, 0}; break;
        case UiAnchor::TopLeft: a = {-1, 1}; break;
        case UiAnchor::TopRight: a = {1, 1}; break;
        case UiAnchor::BottomLeft: a = {-1, -1}; break;
        case UiAnchor::BottomRight: a = {1, -1}; break;
    }
    // Top-right in an 800 by 768 parent with offset (-110, -50) gives (290, 334).
    const Vec2 p = a * parentSize * 0.5f + anchorOffset;
    GameObject& o = gameObject();
    o.setLocalPosition(Vec3(p, o.localPosition().z));
}

bool UiWidget::hitTest(Vec2 p) const { return rect().contains(p) && clipRect().contains(p); }

void UiWidget::onEnable() {
    // Begins at the widget's own object, so a canvas on that same object is found first.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* c = o->getComponent<UiCanvas>()) {
            c->add(*this);
            return;
        }
}

void UiWidget::onDisable() {
    if (canvas_) canvas_->remove(*this);
}

}  // namespace rl
