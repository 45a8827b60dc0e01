#pragma once
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/ui/UiButton.h"

namespace rl {

class GameObject;

/// A button that calls an operation named in its data: `functionName` of the class
/// `className`. With `instance` set and carrying a component of that class, the operation is
/// that component's (one of the names it answers); otherwise only a static operation registered
/// under the class name is called (OperationRegistry). Unknown names call nothing and are logged.
/// It acts on the button's click ("OnClick" on its own object); its start and frame do nothing.
class GUIButton : public Component {
public:
    /// Answered: the button's click.
    static constexpr std::string_view kClickMessage = kUiClickMessage;

    /// Object that carries the target component; may be empty.
    GameObject* instance = nullptr;
    std::string className;
    /// The operation to call (no arguments).
    std::string functionName;

    /// What a click does. Returns whether an operation was called.
    bool pressed();

    const MessageTable* messages() const override;

private:
    void OnClick() { pressed(); }
};

}  // namespace rl
