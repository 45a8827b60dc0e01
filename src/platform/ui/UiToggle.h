#pragma once
#include <string>

#include "platform/ui/UiButton.h"

namespace rl {

/// By-name notice (bool, the new state) sent to the toggle's own object when a click flips it.
inline constexpr const char* kUiToggleMessage = "OnToggle";

/// An on/off switch: a button whose click flips `isOn`, then sends kUiToggleMessage to its
/// object and calls `onChange` by name on `target` with the new state (after the button's own
/// click notice and `onClick`). Drawn as a track with a knob at the end of its state.
class UiToggle : public UiButton {
public:
    UiToggle() : UiButton(UiKind::Toggle) {}

    /// Operation called on `target` with the new state on every flip by a click.
    std::string onChange;
    /// Track colour while on (the widget's colour is the track while off).
    Color onColor{0.25f, 0.8f, 0.35f, 1.0f};

    bool isOn() const { return on_; }
    /// Sets the state without notices.
    void setOn(bool on) { on_ = on; }
    void click() override;

private:
    bool on_ = false;
};

}  // namespace rl
