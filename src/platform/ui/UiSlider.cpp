#include "platform/ui/UiSlider.h"

#include "platform/GameObject.h"
#include "platform/ui/UiNotify.h"

namespace rl {

void UiSlider::dragTo(float uiX) {
    const UiRect r = rect();
    const float w = r.max.x - r.min.x;
    const float before = value_;
    setValue(w > 0.0f ? (uiX - r.min.x) / w : 0.0f);
    if (value_ == before) return;
    uiNotify(gameObject(), kUiValueChangedMessage, value_);
    if (target && !onChange.empty()) target->sendMessage(onChange, value_);
}

}  // namespace rl
