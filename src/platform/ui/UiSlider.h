#pragma once
#include <string>

#include "platform/ui/UiWidget.h"

namespace rl {

class GameObject;

/// By-name notice (float, the new value) sent to the slider's object when a touch moves its value.
inline constexpr const char* kUiValueChangedMessage = "OnValueChange";

/// A horizontal slider whose value 0..1 follows a touch along its rectangle. On each change it
/// sends kUiValueChangedMessage to its object and calls `onChange` by name on `target` with the value.
class UiSlider : public UiWidget {
public:
    UiSlider() : UiWidget(UiKind::Slider) {}

    GameObject* target = nullptr;
    std::string onChange;
    Color fillColor{1.0f, 0.75f, 0.2f, 1.0f};

    float value() const { return value_; }
    /// Sets the value (limited to 0..1) without sending notices.
    void setValue(float v) { value_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    /// Sets the value (limited to 0..1) as a touch would: with the notices when it changed, and
    /// not at all while not interactable. The keyboard focus steps sliders through it.
    void changeTo(float v);
    /// The UI x a touch must have to set `v` (limited to 0..1).
    float xForValue(float v) const {
        const UiRect r = rect();
        return r.min.x + (r.max.x - r.min.x) * (v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v));
    }
    bool interactive() const override { return true; }

private:
    friend class UiCanvas;
    /// Sets the value from a touch at UI x; sends the notices when it changed.
    void dragTo(float uiX);
    float value_ = 0.0f;
};

}  // namespace rl
