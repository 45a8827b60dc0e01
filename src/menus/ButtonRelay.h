#pragma once
// One-operation buttons of the garage and the shop: each finds its controller once and calls
// one of its operations when pressed.
#include <span>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/ui/UiButton.h"

namespace rl {

/// What a relay of a given kind calls: the object it looks up, the class of the component it
/// takes from that object, and the operation it calls there.
struct RelayBinding {
    std::string_view relay;
    std::string_view objectName;
    std::string_view className;
    std::string_view operation;
};

/// A button relay, bound by its kind's name ("BackButton", "Wheel3Pressed" ...) to one row of
/// ButtonRelay::bindings(). Before its first frame it finds the row's object by name and keeps
/// that object's component of the row's class (found through OperationRegistry) in `osdManager`;
/// a click of the button on the same object (the UI toolkit's "OnClick") calls the row's
/// operation on it. A missing object or component leaves `osdManager` empty (logged once) and
/// the button then does nothing.
class ButtonRelay : public Component {
public:
    /// Answered: the button's click.
    static constexpr std::string_view kClickMessage = kUiClickMessage;

    explicit ButtonRelay(std::string_view relay);

    /// Every relay kind the game has, one row each.
    static std::span<const RelayBinding> bindings();
    /// The row of a relay kind, or nullptr.
    static const RelayBinding* binding(std::string_view relay);

    /// Calls the bound operation on `osdManager` (what a click does).
    void pressed();

    const std::string& relay() const { return relay_; }
    /// The target component found at start; nullptr when there is none.
    Component* osdManager = nullptr;

    const MessageTable* messages() const override;

protected:
    void start() override;

private:
    void OnClick() { pressed(); }
    std::string relay_;
    const RelayBinding* binding_ = nullptr;
};

}  // namespace rl
