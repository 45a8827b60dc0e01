#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/UiWidget.h"

namespace rl {

enum class UiAlign : std::uint8_t { Left, Center, Right };

/// What a label does with text wider than its rectangle.
enum class UiOverflow : std::uint8_t {
    /// Drawn as it is (may run past the rectangle).
    None,
    /// Broken into lines at spaces to fit the width (lines centred on the rectangle's middle).
    Wrap,
    /// Drawn smaller, down to half the font size, to fit the width.
    Shrink,
};

/// Turns a label key into the text of the current language; returns an empty string for a key it
/// does not know. Installed by the game (its localization table).
using UiLabelResolver = std::function<std::string(std::string_view key)>;

/// A line of text drawn with the UI font, `fontSize` UI units high, aligned inside the widget's
/// rectangle. Labels do not take touches.
///
/// A label either shows a text set from code (setText) or holds a label key (setKey): then its
/// text comes from the installed resolver, and it is looked up again whenever the language
/// changes (uiLanguageChanged). Without a resolver, or for a key it does not know, the label shows
/// the fallback given with the key (an English text), else the key itself.
class UiLabel : public UiWidget {
public:
    UiLabel() : UiWidget(UiKind::Label) {}

    /// Text height in UI units.
    float fontSize = 32.0f;
    UiAlign align = UiAlign::Center;
    UiOverflow overflow = UiOverflow::None;

    const std::string& text() const { return text_; }
    /// Shows `t` (and forgets the key); the drawing re-renders only when the text changed.
    void setText(std::string t) {
        key_.clear();
        fallback_.clear();
        assign(std::move(t));
    }
    /// Shows the text of label key `key`; `fallback` is shown when nothing resolves it.
    void setKey(std::string key, std::string fallback = {});
    /// The label key ("" when the text was set from code).
    const std::string& key() const { return key_; }
    /// Looks the key up again if the language changed since the last look-up. Called by the
    /// canvas every frame it sees a language change, and when the label is enabled.
    void refreshKey();
    /// Bumped on every change of the text.
    std::uint32_t revision() const { return revision_; }

protected:
    void onEnable() override;

private:
    void assign(std::string t) {
        if (t == text_) return;
        text_ = std::move(t);
        ++revision_;
    }
    std::string text_;
    std::string key_;
    std::string fallback_;
    std::uint32_t revision_ = 0;
    std::uint32_t resolvedLanguage_ = 0;
};

/// Installs the resolver of label keys (nullptr: none) and re-resolves every label.
void setUiLabelResolver(UiLabelResolver resolver);
/// Tells every label with a key that the language changed: each looks its key up again.
void uiLanguageChanged();
/// Bumped by setUiLabelResolver and uiLanguageChanged.
std::uint32_t uiLanguageRevision();
/// The text for a key through the installed resolver, else `fallback`, else the key.
std::string resolveUiLabel(std::string_view key, std::string_view fallback = {});

}  // namespace rl
