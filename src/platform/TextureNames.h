#pragma once

// Names of the textures the renderer makes itself (no file behind them), shared by the content
// that asks for them and the backend that draws them.
namespace rl::textures {

/// A round soft spot for lamps, flares, coins and particles.
inline constexpr const char* kGlow = "glow";

// The race HUD's pictures: white or grey-shaded, so that a sprite's colour tints them.
/// A rounded HUD panel, lit from above with a light rim.
inline constexpr const char* kHudPanel = "hud_panel";
/// A shaded disc (round buttons).
inline constexpr const char* kHudRound = "hud_round";
/// Solid arrows pointing up, down, left and right.
inline constexpr const char* kHudArrowUp = "hud_arrow_up";
inline constexpr const char* kHudArrowDown = "hud_arrow_down";
inline constexpr const char* kHudArrowLeft = "hud_arrow_left";
inline constexpr const char* kHudArrowRight = "hud_arrow_right";
/// Two upright bars.
inline constexpr const char* kHudPause = "hud_pause";
/// A coin with a rim.
inline constexpr const char* kHudCoin = "hud_coin";
/// A lamp with beams (the headlight flash).
inline constexpr const char* kHudHeadlight = "hud_headlight";
/// White fading to transparent towards the top (shades behind numbers).
inline constexpr const char* kHudGradient = "hud_gradient";
/// A steering wheel seen from the driver's seat: rim, three spokes and a hub.
inline constexpr const char* kHudWheel = "hud_wheel";

}  // namespace rl::textures
