/*
 * Forwards presses through ControlRelay and, on each drag, hands the object under the captured
 * finger to the slide logic shared with RightButton.
 */
#include "vehicle/LeftButton.h"

#include "platform/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiWidget.h"
#include "vehicle/ButtonSlide.h"

namespace rl {

GameObject* buttonslide::overDragging(GameObject& button) {
    auto* widget = button.getComponent<UiWidget>();
    UiCanvas* canvas = widget ? widget->canvas() : nullptr;
    if (!canvas) return nullptr;
    // Capture identifies the finger that went down on this button; other touches are passed over.
    for (const Touch& t : button.engine().input().touches)
        if (canvas->capturedObject(t.id) == &button) return canvas->hoveredObject(t.id);
    return nullptr;
}

const MessageTable* LeftButton::messages() const {
    static const MessageTable table =
        MessageTable().on(kUiPressMessage, &LeftButton::OnPress).on(kUiDragMessage, &LeftButton::OnDrag);
    return &table;
}

void LeftButton::OnPress(bool pressed) {
    ControlRelay::OnPress(pressed);
    // Lifting after a slide sends left false, then right false, so the HUD is not left steering
    // right.
    if (!pressed && overRight) {
        if (hud_) hud_->sendMessage(hud::kRightPressedMessage, false);
        overRight = false;
    }
}

void LeftButton::OnDrag() { onDragOver(buttonslide::overDragging(gameObject())); }

void LeftButton::onDragOver(GameObject* over) { buttonslide::slide(*this, rightButton, overRight, overThis, over); }

}  // namespace rl
