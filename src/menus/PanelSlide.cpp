/*
 * Slides panels by interpolating each frame between the place held when the slide began and its
 * target. SlidingDialog keeps the open state and hands its moves to the PanelSlide on its panel;
 * isOpen flips as a slide starts, not when it ends.
 */
#include "menus/PanelSlide.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace rl {

void PanelSlide::slideTo(Vec3 target, float seconds, std::function<void()> done) {
    from_ = gameObject().localPosition();
    to_ = target;
    // The floor keeps update from dividing by zero.
    seconds_ = std::max(seconds, 1e-4f);
    startReal_ = time().realTime();
    done_ = std::move(done);
    sliding_ = true;
}

void PanelSlide::update(float) {
    if (!sliding_) return;
    const float t = std::min(1.0f, static_cast<float>((time().realTime() - startReal_) / seconds_));
    // Halfway through, t = 0.5 gives 0.25, a quarter of the distance.
    const float eased = t * t;  // quadratic ease-in
    gameObject().setLocalPosition(from_ + (to_ - from_) * eased);
    if (t < 1.0f) return;
    // The state is cleared first, so the callback can start another slide without losing it.
    sliding_ = false;
    if (auto done = std::exchange(done_, {})) done();
}

PanelSlide& PanelSlide::of(GameObject& object) {
    if (PanelSlide* s = object.getComponent<PanelSlide>()) return *s;
    return object.addComponent<PanelSlide>();
}

void SlidingDialog::bind(GameObject* p, float travel) {
    panel = p;
    if (!p) return;
    closedY = p->localPosition().y;
    openY = closedY + travel;
    isOpen = false;
}

bool SlidingDialog::open(std::function<void()> opened) {
    if (!panel || isOpen) return false;
    isOpen = true;
    panel->setActive(true);
    Vec3 to = panel->localPosition();
    to.y = openY;
    PanelSlide::of(*panel).slideTo(to, PanelSlide::kSeconds, std::move(opened));
    return true;
}

bool SlidingDialog::close(std::function<void()> closed) {
    if (!panel || !isOpen) return false;
    isOpen = false;
    Vec3 to = panel->localPosition();
    to.y = closedY;
    PanelSlide::of(*panel).slideTo(to, PanelSlide::kSeconds, std::move(closed));
    return true;
}

}  // namespace rl
