/*
 * Turns a touch position into a value and sends notices only when the stored value changed.
 */
#include "platform/ui/UiSlider.h"

#include "platform/GameObject.h"
#include "platform/ui/UiNotify.h"

namespace rl {

void UiSlider::dragTo(float uiX) {
    const UiRect r = rect();
    const float w = r.max.x - r.min.x;
    changeTo(w > 0.0f ? (uiX - r.min.x) / w : 0.0f);
}

void UiSlider::changeTo(float v) {
    if (!interactable) return;
    const float before = value_;
    setValue(v);
    // Compared after limiting: at 1, a drag past the right edge sends nothing.
    if (value_ == before) return;
    uiNotify(gameObject(), kUiValueChangedMessage, value_);
    if (target && !onChange.empty()) target->sendMessage(onChange, value_);
}

}  // namespace rl
