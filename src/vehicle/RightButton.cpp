/*
 * Mirrors LeftButton: drags go through the same slide logic, with the finger lookup defined in
 * LeftButton.cpp.
 */
#include "vehicle/RightButton.h"

#include "platform/ui/UiButton.h"
#include "vehicle/ButtonSlide.h"

namespace rl {

const MessageTable* RightButton::messages() const {
    static const MessageTable table =
        MessageTable().on(kUiPressMessage, &RightButton::OnPress).on(kUiDragMessage, &RightButton::OnDrag);
    return &table;
}

void RightButton::OnPress(bool pressed) {
    ControlRelay::OnPress(pressed);
    // Ending a slide sends right false first, then left false; clearing the flag keeps a later
    // release from sending left again.
    if (!pressed && overLeft) {
        if (hud_) hud_->sendMessage(hud::kLeftPressedMessage, false);
        overLeft = false;
    }
}

void RightButton::OnDrag() { onDragOver(buttonslide::overDragging(gameObject())); }

void RightButton::onDragOver(GameObject* over) { buttonslide::slide(*this, leftButton, overLeft, overThis, over); }

}  // namespace rl
