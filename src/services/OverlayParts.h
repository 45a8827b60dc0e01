#pragma once
// What the services' full-screen overlays (the games service's boards, the stand-in video ad)
// are built of.
#include <string>
#include <string_view>

#include "platform/Math.h"
#include "platform/ui/UiLabel.h"

namespace rl {

class Engine;
class GameObject;
class UiCanvas;
class UiPanel;

/// The label key of the overlays' Close buttons.
inline constexpr std::string_view kOverlayCloseKey = "label_close";

/// The canvas an overlay opens over: the scene's first canvas, so that the overlay's shade takes
/// the touches meant for what is below; a new one on an object `fallbackName` when the scene has
/// none. Searches the scene: call it when an overlay opens, not every frame.
UiCanvas& overlayCanvas(Engine& engine, std::string_view fallbackName);

/// A panel over the whole of `canvas` on `root`, of `color`, that takes every touch.
UiPanel& addOverlayShade(GameObject& root, const UiCanvas& canvas, Color color, int depth);

/// A one-line label (1.4 font sizes high) on a new object `name` under `parent` at `at`.
UiLabel& addOverlayLabel(Engine& engine, GameObject& parent, std::string_view name, std::string text, Vec2 at,
                         float width, float fontSize, Color color, int depth, UiAlign align = UiAlign::Center);

}  // namespace rl
