#pragma once
#include "hud/HudNames.h"
#include "vehicle/ControlRelay.h"

namespace rl {

/// The steer-left button of the button steering. A finger that slides from it onto the right
/// button (RightButton) steers right, and back; lifting it anywhere releases both.
class LeftButton final : public ControlRelay {
public:
    /// The right button's object (designer-set).
    GameObject* rightButton = nullptr;
    bool overRight = false;
    bool overThis = false;

    const char* hudOperation() const override { return hud::kLeftPressedMessage; }
    void OnPress(bool pressed) override;
    /// The finger that went down on this button moved; `over` is the object now under it.
    void onDragOver(GameObject* over);

    const MessageTable* messages() const override;

private:
    void OnDrag();
};

}  // namespace rl
