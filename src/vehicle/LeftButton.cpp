#include "vehicle/LeftButton.h"

#include "platform/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiWidget.h"

namespace rl {

namespace {
/// The object under the finger that is dragging `button`: the canvas knows each touch's widget.
GameObject* overDragging(GameObject& button) {
    auto* widget = button.getComponent<UiWidget>();
    UiCanvas* canvas = widget ? widget->canvas() : nullptr;
    if (!canvas) return nullptr;
    for (const Touch& t : button.engine().input().touches)
        if (canvas->capturedObject(t.id) == &button) return canvas->hoveredObject(t.id);
    return nullptr;
}

/// Sliding between two buttons, seen from `self`; `other` is the neighbour button.
template <class Self>
void slide(Self& self, GameObject* other, bool& overOther, bool& overThis, GameObject* over) {
    if (over == &self.gameObject()) {
        if (!overThis) {
            self.OnPress(true);
            if (other) other->sendMessage("OnPress", false);
        }
        overOther = false;
        overThis = true;
    } else if (other && over == other) {
        if (overOther) return;
        other->sendMessage("OnPress", true);
        overOther = false;
        self.OnPress(false);
        overOther = true;
        overThis = false;
    } else {
        if (other) other->sendMessage("OnPress", false);
        self.OnPress(false);
        overOther = overThis = false;
    }
}
}  // namespace

// Left ---------------------------------------------------------------------------------------------

const MessageTable* LeftButton::messages() const {
    static const MessageTable table =
        MessageTable().on("OnPress", &LeftButton::OnPress).on("OnDrag", &LeftButton::OnDrag);
    return &table;
}

void LeftButton::OnPress(bool pressed) {
    ControlRelay::OnPress(pressed);
    if (!pressed && overRight) {
        if (hud_) hud_->sendMessage("rightPressed", false);
        overRight = false;
    }
}

void LeftButton::OnDrag() { onDragOver(overDragging(gameObject())); }

void LeftButton::onDragOver(GameObject* over) { slide(*this, rightButton, overRight, overThis, over); }

// Right --------------------------------------------------------------------------------------------

const MessageTable* RightButton::messages() const {
    static const MessageTable table =
        MessageTable().on("OnPress", &RightButton::OnPress).on("OnDrag", &RightButton::OnDrag);
    return &table;
}

void RightButton::OnPress(bool pressed) {
    ControlRelay::OnPress(pressed);
    if (!pressed && overLeft) {
        if (hud_) hud_->sendMessage("leftPressed", false);
        overLeft = false;
    }
}

void RightButton::OnDrag() { onDragOver(overDragging(gameObject())); }

void RightButton::onDragOver(GameObject* over) { slide(*this, leftButton, overLeft, overThis, over); }

}  // namespace rl
