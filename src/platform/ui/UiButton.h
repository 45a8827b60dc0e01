#pragma once
#include <string>

#include "platform/ui/UiSprite.h"

namespace rl {

class GameObject;

/// By-name notice sent to the button's own object when a touch goes down on it (true) or the
/// touch that went down on it goes up (false).
inline constexpr const char* kUiPressMessage = "OnPress";
/// By-name notice sent to the button's own object every frame the touch that went down on it
/// moves; UiCanvas::hoveredObject tells what the touch is over.
inline constexpr const char* kUiDragMessage = "OnDrag";
/// By-name notice sent to the button's own object when a touch that went down on it goes up over it.
inline constexpr const char* kUiClickMessage = "OnClick";

/// An image button. Besides the notices above, a click calls `onClick` by name on `target`
/// (when both are set), the way a designer wires a button to an operation.
class UiButton : public UiSprite {
public:
    UiButton() : UiSprite(UiKind::Button) {}

    /// Object whose components answer `onClick`; nullptr: no call.
    GameObject* target = nullptr;
    /// Operation called on `target` on a click.
    std::string onClick;
    /// Tint multiplied in while the button is held.
    Color pressedTint{0.75f, 0.75f, 0.75f, 1.0f};
    /// Tint multiplied in while the button is not interactable (greyed and faded).
    Color disabledTint{0.55f, 0.55f, 0.55f, 0.6f};

    bool isPressed() const { return presses_ > 0; }
    bool interactive() const override { return true; }

    /// What a finished press does: the click notice, then `onClick` on `target`. Does nothing
    /// while not interactable. The canvas calls it; the keyboard focus and the scripted player
    /// come through the same path.
    virtual void click();

protected:
    explicit UiButton(UiKind kind) : UiSprite(kind) {}

private:
    friend class UiCanvas;
    void press(bool down);
    int presses_ = 0;  // touches holding the button
};

/// Whether a widget is a button of any kind (buttons and toggles press and click alike).
inline bool isButtonKind(UiKind k) { return k == UiKind::Button || k == UiKind::Toggle; }

}  // namespace rl
