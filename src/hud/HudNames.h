#pragma once
// The race HUD's object name and the messages it answers: the control buttons and the race
// set-up send these to whichever HUD the scene has (the full one or HUDManagerNoUI).

namespace rl::hud {

/// The object the race HUD lives on.
inline constexpr const char* kObjectName = "HUDManager";

/// A control was pressed (true) or released (false).
inline constexpr const char* kGasPressedMessage = "gasPressed";
inline constexpr const char* kBrakePressedMessage = "brakePressed";
inline constexpr const char* kLeftPressedMessage = "leftPressed";
inline constexpr const char* kRightPressedMessage = "rightPressed";
/// The headlight flash (selektör) and horn button.
inline constexpr const char* kSelektorPressedMessage = "selektorPressed";
/// Starts the run's countdown.
inline constexpr const char* kCountDownMessage = "CountDown";
inline constexpr const char* kPlayGameOverScreenMessage = "playGameOverScreen";

}  // namespace rl::hud
