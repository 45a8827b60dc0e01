/*
 * Keeps a shadow label in step with the label on its parent object. Both are looked up once at
 * start, and update does nothing if either is missing.
 */
#include "hud/LabelShadow.h"

#include "platform/GameObject.h"
#include "platform/ui/UiLabel.h"

namespace rl {

void LabelShadow::start() {
    self_ = gameObject().getComponent<UiLabel>();
    if (GameObject* p = gameObject().parent()) source_ = p->getComponent<UiLabel>();
}

void LabelShadow::update(float) {
    if (!source_ || !self_) return;
    // The text is copied only when the revision moves; the starting value of seen_, the largest
    // 32-bit number, makes the first frame copy it too.
    if (source_->revision() != seen_) {
        seen_ = source_->revision();
        self_->setText(source_->text());
    }
    // A layout may resize the label without changing its text.
    self_->fontSize = source_->fontSize;
    self_->align = source_->align;
    self_->size = source_->size;
    // Scales with the source's fade: at strength 0.75 a half-faded label (0.5) gives 0.375.
    self_->color.a = strength * source_->color.a;
}

}  // namespace rl
