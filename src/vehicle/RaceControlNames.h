#pragma once
// Object names of the on-screen race controls: the controls' layout names them, the steering
// controller, the HUD and the scripted drivers find them by these names.

namespace rl::controls {

/// The root of the race controls.
inline constexpr const char* kRoot = "RaceControls";
inline constexpr const char* kGasButton = "Button_GAS";
inline constexpr const char* kBrakeButton = "Button_BRAKE";
inline constexpr const char* kLeftButton = "Button_LEFT";
inline constexpr const char* kRightButton = "Button_RIGHT";
/// The headlight flash (selektör) and horn button.
inline constexpr const char* kSelektorButton = "Button_SELEKTOR";
/// The panels holding the left and the right steering button.
inline constexpr const char* kLeftPanel = "Panel_Left_Digital_Buttons";
inline constexpr const char* kRightPanel = "Panel_Right_Digital_Buttons";
/// The drawn steering wheel of the wheel steering.
inline constexpr const char* kWheelSprite = "Sprite_Wheel";

}  // namespace rl::controls
