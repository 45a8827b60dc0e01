#pragma once

// Names of the textures the renderer makes itself (no file behind them), shared by the content
// that asks for them and the backend that draws them.
namespace rl::textures {

/// A round soft spot for lamps, flares, coins and particles.
inline constexpr const char* kGlow = "glow";
/// Plain white.
inline constexpr const char* kWhite = "white";

// Surfaces: tileable grain, near white, so that the material's colour sets the surface's colour.
inline constexpr const char* kAsphalt = "asphalt";
inline constexpr const char* kGrass = "grass";
inline constexpr const char* kSand = "sand";
inline constexpr const char* kSnow = "snow";
inline constexpr const char* kConcrete = "concrete";
/// A one-way road (lane lines at a quarter, a half and three quarters of its width) and a two-way
/// one (a double yellow centre line).
inline constexpr const char* kRoad = "road";
inline constexpr const char* kRoadTwoWay = "road_twoway";
/// A building facade: dark walls and bright window panes.
inline constexpr const char* kWindows = "windows";

// Soft shapes in white with alpha, to tint or draw additive.
/// A soft round spot for shadows under cars (kBlob is the same picture).
inline constexpr const char* kBlobShadow = "blob_shadow";
inline constexpr const char* kBlob = "blob";
/// A soft round pool of headlight.
inline constexpr const char* kLightPool = "light_pool";
/// A headlight's cone, opening from the lamp along u and fading out.
inline constexpr const char* kBeam = "beam";

// The race HUD's pictures: white or grey-shaded, so that a sprite's colour tints them.
/// A rounded HUD panel, lit from above with a light rim.
inline constexpr const char* kHudPanel = "hud_panel";
/// The hud_panel picture's size in pixels and its corners' radius: a plate drawn with it rounds
/// off kHudPanelCorner / kHudPanelWidth of its width and kHudPanelCorner / kHudPanelHeight of its
/// height at each corner.
inline constexpr int kHudPanelWidth = 128, kHudPanelHeight = 64;
inline constexpr float kHudPanelCorner = 14.0f;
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
