#pragma once
// Sliding a finger between the left and the right steering button (shared by both).
#include "platform/GameObject.h"
#include "platform/ui/UiButton.h"

namespace rl::buttonslide {

/// The object under the finger that is dragging `button` (the canvas knows each touch's widget),
/// or nullptr.
GameObject* overDragging(GameObject& button);

/// Sliding between two buttons, seen from `self`; `other` is the neighbour button, `over` the
/// object now under the finger.
template <class Self>
void slide(Self& self, GameObject* other, bool& overOther, bool& overThis, GameObject* over) {
    if (over == &self.gameObject()) {
        if (!overThis) {
            self.OnPress(true);
            if (other) other->sendMessage(kUiPressMessage, false);
        }
        overOther = false;
        overThis = true;
    } else if (other && over == other) {
        if (overOther) return;
        other->sendMessage(kUiPressMessage, true);
        overOther = false;
        self.OnPress(false);
        overOther = true;
        overThis = false;
    } else {
        if (other) other->sendMessage(kUiPressMessage, false);
        self.OnPress(false);
        overOther = overThis = false;
    }
}

}  // namespace rl::buttonslide
