#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/UiWidget.h"

namespace rl {

enum class UiAlign : std::uint8_t { Left, Center, Right };

/// A line of text drawn with the UI font, `fontSize` UI units high, aligned inside the widget's
/// rectangle. Labels do not take touches.
class UiLabel : public UiWidget {
public:
    UiLabel() : UiWidget(UiKind::Label) {}

    /// Text height in UI units.
    float fontSize = 32.0f;
    UiAlign align = UiAlign::Center;

    const std::string& text() const { return text_; }
    /// Changes the text; the drawing re-renders it only when it changed.
    void setText(std::string t) {
        if (t == text_) return;
        text_ = std::move(t);
        ++revision_;
    }
    /// Bumped on every change of the text.
    std::uint32_t revision() const { return revision_; }

private:
    std::string text_;
    std::uint32_t revision_ = 0;
};

}  // namespace rl
