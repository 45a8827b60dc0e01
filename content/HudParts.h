#pragma once
// The pieces the race HUD is built of, shared by the driving HUD and the modes' panels: plain
// nodes, panels, tinted pictures, shadowed labels and buttons that call the HUD object, in the
// HUD's colours and depth layers.
#include <string>

#include "platform/Math.h"
#include "platform/TextureNames.h"
#include "platform/ui/UiLabel.h"

namespace rl {
class Engine;
class GameObject;
class UiButton;
class UiSprite;
}  // namespace rl

namespace rl::content::hudparts {

/// Depth layers shared by the HUD and the modes' panels, bottom to top.
inline constexpr int kHudDepth = 60;
inline constexpr int kMenuDepth = 220;

/// The game-over panel's plate, UI units; the results' side columns stand beside it.
inline constexpr float kGameOverWidth = 640.0f, kGameOverHeight = 520.0f;

/// The plates behind numbers and menus; the numbers' yellow; the captions' pale blue; buttons.
inline constexpr Color kPanelTint{0.08f, 0.1f, 0.16f, 0.78f};
inline constexpr Color kAccent{1.0f, 0.73f, 0.0f, 1.0f};
inline constexpr Color kCaption{0.78f, 0.84f, 0.95f, 1.0f};
inline constexpr Color kButtonTint{0.16f, 0.42f, 0.85f, 0.95f};
inline constexpr Color kGreenTint{0.2f, 0.62f, 0.25f, 0.95f};

/// An empty object at `at` (canvas units) under `parent`.
GameObject& node(Engine& e, const std::string& name, GameObject& parent, Vec2 at);
/// A panel that groups widgets without clipping them.
GameObject& panel(Engine& e, const std::string& name, GameObject& parent, Vec2 at, Vec2 size = {10, 10});
/// A picture (`picture`: a texture name, empty for a plain rectangle) tinted `tint`.
UiSprite& sprite(Engine& e, const std::string& name, GameObject& parent, Vec2 at, Vec2 size, const char* picture,
                 Color tint, int depth);
/// A label with a drop shadow under it (the child name + "_Shadow", one depth lower). A text
/// wider than its box is drawn smaller rather than past the box's edges.
UiLabel& label(Engine& e, const std::string& name, GameObject& parent, Vec2 at, Vec2 size, float fontSize, Color color,
               int depth, const std::string& text = {}, UiAlign align = UiAlign::Center);
/// A button that sends `op` to `hud` when pressed (no message when `op` is null), with a white
/// caption (the child name + "_Label") when `text` is not empty.
UiButton& button(Engine& e, GameObject& hud, const std::string& name, GameObject& parent, Vec2 at, Vec2 size,
                 Color tint, const char* op, const std::string& text, int depth,
                 const char* picture = textures::kHudPanel);

}  // namespace rl::content::hudparts
