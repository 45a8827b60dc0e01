#pragma once

// Names of the textures the renderer makes itself (no file behind them), shared by the content
// that asks for them and the backend that draws them.
namespace rl::textures {

/// A round soft spot for lamps, flares, coins and particles.
inline constexpr const char* kGlow = "glow";
/// A rounded HUD panel, lit from above with a light rim.
inline constexpr const char* kHudPanel = "hud_panel";

}  // namespace rl::textures
