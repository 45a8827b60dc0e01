/*
 * Flips a switch on a click and reports the new state.
 */
#include "platform/ui/UiToggle.h"

#include "platform/GameObject.h"
#include "platform/ui/UiNotify.h"

namespace rl {

void UiToggle::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // Runs before the flip, so `onClick` still sees the old state.
    UiButton::click();
    on_ = !on_;
    uiNotify(gameObject(), kUiToggleMessage, on_);
    if (target && !onChange.empty()) target->sendMessage(onChange, on_);
}

}  // namespace rl
