#pragma once
#include "hud/HudNames.h"
#include "vehicle/ControlRelay.h"

namespace rl {

/// The steer-right button of the button steering: the mirror image of LeftButton. A finger that
/// slides from it onto the left button steers left, and back; lifting it anywhere releases both.
class RightButton final : public ControlRelay {
public:
    /// The left button's object (designer-set).
    GameObject* leftButton = nullptr;
    bool overLeft = false;
    bool overThis = false;

    const char* hudOperation() const override { return hud::kRightPressedMessage; }
    void OnPress(bool pressed) override;
    /// The finger that went down on this button moved; `over` is the object now under it.
    void onDragOver(GameObject* over);

    const MessageTable* messages() const override;

private:
    void OnDrag();
};

}  // namespace rl
