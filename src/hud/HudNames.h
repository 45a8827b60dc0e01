#pragma once
// The race HUD's object name and the messages it answers: the control buttons and the race
// set-up send these to whichever HUD the scene has (the full one or HUDManagerNoUI).

#include "menus/LocalizeAtlas.h"
#include "menus/OptionsSliderManager.h"
#include "state/SceneNames.h"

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

// Names of the race HUD's objects, messages and label keys, shared by the HUD (which finds the
// objects once at set-up) and the content builder that makes them.

namespace rl::hudnames {

inline constexpr const char* kCanvas = "HUD_Canvas";

// The driving HUD -----------------------------------------------------------------------------------
inline constexpr const char* kHudPanel = "PanelHUD";
inline constexpr const char* kHudLeft = "Panel_HUD_Left";
inline constexpr const char* kHudRight = "Panel_HUD_Right";
inline constexpr const char* kPauseButton = "Pause_Button";
inline constexpr const char* kScoreValue = "Value_Score";
inline constexpr const char* kScoreUp1 = "Sprite_Score_Up_1";
inline constexpr const char* kScoreUp2 = "Sprite_Score_Up_2";
inline constexpr const char* kDistanceValue = "Value_Distance";
inline constexpr const char* kSpeedValue = "Value_Speed";
inline constexpr const char* kOppositePanel = "Panel_Opposite";
inline constexpr const char* kOppositeValue = "Value_Opposite";
inline constexpr const char* kTopSpeedPanel = "Panel_TopSpeed";
inline constexpr const char* kTopSpeedValue = "TopSpeedTimer";
inline constexpr const char* kComboPanel = "Panel_Combo";
inline constexpr const char* kComboValue = "Value_Combo";
inline constexpr const char* kComboBackground = "Sprite_Combo_Background";
inline constexpr const char* kCountdown = "Countdown";
inline constexpr const char* kScorePanel = "Panel_Score";
inline constexpr const char* kDistancePanel = "Panel_Distance";
inline constexpr const char* kCashPanel = "Panel_Cash";
/// Free ride's caption on the score plate, where the other modes show their score.
inline constexpr const char* kFreeRidePanel = "Panel_FreeRide";
inline constexpr const char* kDailyCashValue = "Value_Daily_Cash";
inline constexpr const char* kMoneyBackgroundPanel = "Panel_Money_Background";
inline constexpr const char* kTimeLeftPanel = "Panel_Time_Left";
inline constexpr const char* kTimeLeftValue = "Value_TimeLeft";
inline constexpr const char* kTimeLeftPlus = "Value_TimeLeftPlus";
inline constexpr const char* kBlackFader = "Sprite_Black_Fader";
inline constexpr const char* kDirtyLens = "Texture_Dirty_Lens";
inline constexpr const char* kWhiteThunder = "Sprite_White_Thunder";

/// The floating bonus items: four labels and four cash items used round-robin, one of each for
/// the double overtake.
inline constexpr const char* kWowTexts[4] = {"WowText_1", "WowText_2", "WowText_3", "WowText_4"};
inline constexpr const char* kWowDouble = "WowText_Double";
inline constexpr const char* kWowCash[4] = {"Wow_Cash1", "Wow_Cash2", "Wow_Cash3", "Wow_Cash4"};
inline constexpr const char* kWowCashDouble = "Wow_Cash_Double";
/// The texts of the daily run's cash items ("+100", "+200").
inline constexpr const char* kWowCashTexts[4] = {"WowText_Cash1", "WowText_Cash2", "WowText_Cash3", "WowText_Cash4"};
inline constexpr const char* kWowCashDoubleText = "WowText_Cash_Double";

// Pause menu, options page, game over --------------------------------------------------------------
inline constexpr const char* kButtonsPanel = "Panel_Buttons";
inline constexpr const char* kOptionsPanel = "Panel_Options";
inline constexpr const char* kGameOverPanel = "Panel_GameOver";
inline constexpr const char* kFinalScore = "Label_FINAL_SCORE";
/// The caption over the final score (hidden in the daily run, which has no score).
inline constexpr const char* kYouScored = "Label_You_Scored";
inline constexpr const char* kWatchAndShare = "WatchAndShare_Button";
inline constexpr const char* kSteeringCaption = "Label_Steering_Type";
inline constexpr const char* kAccelerationCaption = "Label_Acceleration_Type";
inline constexpr const char* kResumeButton = "Button_Resume";
inline constexpr const char* kRestartButton = "Button_Restart";
inline constexpr const char* kOptionsButton = "Button_Options";
inline constexpr const char* kMainMenuButton = "Button_MainMenu";
inline constexpr const char* kGarageButton = "Button_Garage";
inline constexpr const char* kSteeringButton = "Button_Steering";
inline constexpr const char* kAccelerationButton = "Button_Acceleration";
inline constexpr const char* kOptionsOkButton = "Button_OptionsOK";
inline constexpr const char* kGameOverRestart = "Button_GameOver_Restart";
inline constexpr const char* kGameOverMainMenu = "Button_GameOver_MainMenu";
inline constexpr const char* kGameOverGarage = "Button_GameOver_Garage";
inline constexpr const char* kSoundSlider = OptionsSliderManager::kSoundSliderName;
inline constexpr const char* kMusicSlider = OptionsSliderManager::kMusicSliderName;

// Control panels ------------------------------------------------------------------------------------
inline constexpr const char* kSelektorButton = "Button_Selektor";
inline constexpr const char* kSirenButton = "Button_Siren";
inline constexpr const char* kBrakeAutoAnalog = "Button_BrakeForAutoAccAnalog";
inline constexpr const char* kBrakeAutoDigital = "Button_BrakeForAutoAccDigital";
inline constexpr const char* kDigitalSteerPanel = "Panel_DigitalSteer";
inline constexpr const char* kDigitalGasBrakePanel = "Panel_DigitalGasBrake";
inline constexpr const char* kDigitalSteerAutoAccPanel = "Panel_DigitalSteerAutoAcc";
inline constexpr const char* kAnalogSteerPanel = "Panel_AnalogSteer";
inline constexpr const char* kWheelSteerPanel = "Panel_WheelSteer";

// Other objects the HUD talks to ---------------------------------------------------------------------
inline constexpr const char* kOptionsSliderManager = OptionsSliderManager::kObjectName;
inline constexpr const char* kLensFlareCamera = "LensFlareCamera";

// Scenes (the others are in state/SceneNames.h) -------------------------------------------------------
inline constexpr const char* kLoaderScene = scenes::kMenuLoader;

// Messages the HUD answers (buttons and tweens call them by name) -------------------------------------
inline constexpr const char* kPausePressed = "pausePressed";
inline constexpr const char* kPause = "pause";
inline constexpr const char* kRestartPressed = "restartPressed";
inline constexpr const char* kMainMenuPressed = "mainMenuPressed";
inline constexpr const char* kGaragePressed = "garagePressed";
inline constexpr const char* kOptionsPressed = "optionsPressed";
inline constexpr const char* kOptionsOkPressed = "optionsOKPressed";
inline constexpr const char* kSteeringTypePressed = "steeringTypePressed";
inline constexpr const char* kAccelerationTypePressed = "accelerationTypePressed";
inline constexpr const char* kBreakCombo = "breakCombo";
inline constexpr const char* kFadeBlackUpdate = "fadeBlackUpdate";
inline constexpr const char* kSetNewScore = "setNewScore";
inline constexpr const char* kSoundSliderChanged = "soundSliderChanged";
inline constexpr const char* kMusicSliderChanged = "musicSliderChanged";

// Label keys (their texts, in every language, are the label table's: data/labels) ---------------------
inline constexpr const char* kLabelWheel = LocalizeAtlas::KEY_ANALOG.data();
inline constexpr const char* kLabelGo = LocalizeAtlas::KEY_GO.data();
inline constexpr const char* kLabelTilt = LocalizeAtlas::KEY_TILT.data();
inline constexpr const char* kLabelTouch = LocalizeAtlas::KEY_TOUCH.data();
inline constexpr const char* kLabelAcceleration = "label_acceleration";
inline constexpr const char* kLabelAuto = "label_auto";
inline constexpr const char* kLabelBrake = "label_brake";
inline constexpr const char* kLabelCombo = "label_combo";
inline constexpr const char* kLabelDistance = "label_distance";
inline constexpr const char* kLabelFinalScore = "label_final_score";
inline constexpr const char* kLabelGameOver = "label_game_over";
inline constexpr const char* kLabelGarage = "label_garage";
inline constexpr const char* kLabelGas = "label_gas";
inline constexpr const char* kLabelFreeRide = "label_mode_free_ride";
inline constexpr const char* kLabelMainMenu = "label_main_menu";
inline constexpr const char* kLabelManual = "label_manual";
inline constexpr const char* kLabelMiles = "label_miles";
inline constexpr const char* kLabelMusic = "label_music";
inline constexpr const char* kLabelOk = "label_ok";
inline constexpr const char* kLabelOppositeLane = "label_opposite_lane";
inline constexpr const char* kLabelOptions = "label_options";
inline constexpr const char* kLabelPaused = "label_paused";
inline constexpr const char* kLabelRestart = "label_restart";
inline constexpr const char* kLabelResume = "label_resume";
inline constexpr const char* kLabelScore = "label_score";
inline constexpr const char* kLabelSound = "label_sound";
inline constexpr const char* kLabelSpeedUnit = "label_speed_unit";
inline constexpr const char* kLabelSteering = "label_steering";
inline constexpr const char* kLabelTimeLeft = "label_time_left";
inline constexpr const char* kLabelTopSpeed = "label_top_speed";

}  // namespace rl::hudnames
