#pragma once
// What the interface shows now, for the scripted player and the run summaries. Walks the scene:
// not for per-frame use.
#include <string>
#include <vector>

namespace rl {

class Engine;
class GameObject;
class UiWidget;

/// Objects with this tag are dialogs: the topmost one shown is "the open dialog".
inline constexpr const char* kUiDialogTag = "UiDialog";

struct UiShown {
    /// Name of the open dialog ("" when none).
    std::string dialog;
    /// Texts of the labels shown, in drawing order (empty texts left out).
    std::vector<std::string> labels;
};

UiShown inspectUi(Engine& engine);

/// Why a touch at the centre of `name` would not reach it: "" when it would; else "missing"
/// (no such object, or no widget that takes touches), "hidden" (inactive, transparent or clipped
/// away), "disabled" (not interactable) or "covered by <name>". `point` gets the screen pixel to
/// touch (the middle of the widget's visible part); `widget` the widget found.
std::string whyNotTouchable(Engine& engine, const std::string& name, float& pointX, float& pointY,
                            UiWidget** widget = nullptr);

}  // namespace rl
