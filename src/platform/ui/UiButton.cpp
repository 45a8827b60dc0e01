/*
 * Counts the touches that hold a button and notifies its object of presses, releases and clicks.
 */
#include "platform/ui/UiButton.h"

#include "platform/GameObject.h"
#include "platform/ui/UiNotify.h"

namespace rl {

void UiButton::press(bool down) {
    if (down && !interactable) return;
    // Releases pass even while not interactable, so no hold sticks.
    if (!down && presses_ == 0) return;
    presses_ += down ? 1 : -1;
    if (presses_ < 0) presses_ = 0;
    uiNotify(gameObject(), kUiPressMessage, down);
}

void UiButton::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    uiNotify(gameObject(), kUiClickMessage);
    if (target && !onClick.empty()) target->sendMessage(onClick);
}

}  // namespace rl
