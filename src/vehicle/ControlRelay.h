#pragma once
// The on-screen control buttons: each forwards its presses to the race HUD (the object
// hud::kObjectName), which passes them to the player's car.
#include <string>

#include "platform/Component.h"

namespace rl {

class GameObject;

/// Base of the control buttons: finds the HUD before the first frame and forwards a press (true)
/// or release (false) by name.
class ControlRelay : public Component {
public:
    /// The HUD operation this button calls, e.g. "gasPressed".
    virtual const char* hudOperation() const = 0;
    /// A press (true) or release (false) of the button.
    virtual void OnPress(bool pressed);

    const MessageTable* messages() const override;

protected:
    void start() override;
    GameObject* hud_ = nullptr;
};

}  // namespace rl
