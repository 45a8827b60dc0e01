#pragma once
#include "vehicle/ControlRelay.h"

namespace rl {

/// The steer-left button of the button steering. A finger that slides from it onto the right
/// button steers right, and back; lifting it anywhere releases both.
class LeftButton : public ControlRelay {
public:
    /// The right button's object (designer-set).
    GameObject* rightButton = nullptr;
    bool overRight = false;
    bool overThis = false;

    const char* hudOperation() const override { return "leftPressed"; }
    void OnPress(bool pressed) override;
    /// The finger that went down on this button moved; `over` is the object now under it.
    void onDragOver(GameObject* over);

    const MessageTable* messages() const override;

private:
    void OnDrag();
};

/// The steer-right button: the mirror image of LeftButton.
class RightButton : public ControlRelay {
public:
    GameObject* leftButton = nullptr;
    bool overLeft = false;
    bool overThis = false;

    const char* hudOperation() const override { return "rightPressed"; }
    void OnPress(bool pressed) override;
    void onDragOver(GameObject* over);

    const MessageTable* messages() const override;

private:
    void OnDrag();
};

}  // namespace rl
