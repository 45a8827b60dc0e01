#pragma once
// Names of the results screen's, the police chase's and the driving prompts' HUD objects and the
// operations their buttons call, shared by the HUD and the content builder that makes them.

#include "menus/LocalizeAtlas.h"

namespace rl::modenames {

// Results screen ---------------------------------------------------------------------------------
inline constexpr const char* kResultsPanel = "Panel_Results";
inline constexpr const char* kLineMilesDriven = "Panel_MILES_DRIVEN";
inline constexpr const char* kLineCloseOvertakes = "Panel_CLOSE_OVERTAKES";
inline constexpr const char* kLineTopSpeed = "Panel_TIME_AT_TOP_SPEED";
inline constexpr const char* kLineSuspects = "Panel_NEUTRALIZED_SUSPECTS";
inline constexpr const char* kLineCloseChase = "Panel_CLOSE_CHASE";
inline constexpr const char* kLineNoCrashBonus = "Panel_NO_CRASH_BONUS";
inline constexpr const char* kLineDailyBonus = "Panel_DAILY_BONUS";
inline constexpr const char* kLineTotal = "Panel_TOTAL_MONEY";
/// Children of each line panel: its figure and its cash.
inline constexpr const char* kLineFigureSuffix = "_Value";
inline constexpr const char* kLineCashSuffix = "_Earned";
inline constexpr const char* kTopRightMoneyPanel = "Panel_Top_Right_Money";
inline constexpr const char* kTopRightMoney = "Label_Top_Right_Money";
inline constexpr const char* kVideoPanel = "Panel_Vungle";
inline constexpr const char* kVideoButton = "Vungle_Button_AfterGame";
inline constexpr const char* kVideoCaption = "Label_Vungle_Button";
inline constexpr const char* kRewardDialog = "Panel_Vungle_Reward";
inline constexpr const char* kRewardText = "Label_Vungle_Success";
inline constexpr const char* kRewardOk = "Button_Vungle_Reward_OK";
inline constexpr const char* kCheckFor500 = "Sprite_check_for_500";
/// Shown in the final score's caption place: a new best score, or in the daily run the caption
/// of the daily bonus (which the final score's figure then shows).
inline constexpr const char* kNewBest = "Label_New_Best";
inline constexpr const char* kYourDailyBonus = "Label_Your_Daily_Bonus";
inline constexpr const char* kGamesServicePanel = "Panel_Games_Service";
inline constexpr const char* kLeaderboardButton = "Button_Leaderboard";
inline constexpr const char* kAchievementsButton = "Button_Achievements";
inline constexpr const char* kCrossPromotionButton = "Button_Cross_Promotion";
inline constexpr const char* kReplayButton = "Button_Watch_Replay";

/// The second video offer, which slides in once the first video has been watched in full.
inline constexpr const char* kWatch500Panel = "Panel_Watch_500";
inline constexpr const char* kWatch500Button = "500_Button_AfterGame";
inline constexpr const char* kWatch500Caption = "Label_Watch_500";
/// The share buttons: one beside the games service's buttons for a signed-in player, a single one
/// in their place otherwise, and one in the social panel (which stays hidden).
inline constexpr const char* kShareButton = "Button_Share";
inline constexpr const char* kShareAndroidButton = "Button_Share_Android";
inline constexpr const char* kShareAndroidSingleButton = "Button_Share_Android_Single";
inline constexpr const char* kSocialPanel = "Panel_Social";

inline constexpr const char* kWatchVideoPressed = "watchVideoPressed";
inline constexpr const char* kWatchVideo500Pressed = "watchVideo500Pressed";
/// What the share buttons (their relay, "ShareButton") call on the HUD.
inline constexpr const char* kShareScreenPressed = "shareScreenPressed";
inline constexpr const char* kVungleRewardBackPressed = "vungleRewardBackPressed";
inline constexpr const char* kLeaderboardsPressed = "ggsLeaderboardsPressed";
inline constexpr const char* kAchievementsPressed = "ggsAchievementsPressed";
inline constexpr const char* kCrossPromotionPressed = "downloadZimoPressed";
inline constexpr const char* kWatchReplayPressed = "watchReplayPressed";
inline constexpr const char* kSirenPressed = "sirenPressed";

// Label keys (the label table's) -------------------------------------------------------------------
inline constexpr const char* kLabelWaiting = LocalizeAtlas::KEY_WAITING.data();
inline constexpr const char* kLabelWatch = LocalizeAtlas::KEY_WATCH.data();
inline constexpr const char* kLabelReward = LocalizeAtlas::KEY_REWARD.data();
inline constexpr const char* kLabelNoReward = LocalizeAtlas::KEY_VUNGLE_NO_REWARD.data();
/// The shared text: "%1" is the final score.
inline constexpr const char* kLabelShareText = "label_share_text";
inline constexpr const char* kLabelShare = "label_share";

// Police chase ---------------------------------------------------------------------------------------
inline constexpr const char* kSuspectHealthPanel = "Panel_Suspect_Health";
inline constexpr const char* kSuspectHealthSlider = "Slider_Suspect_Health";
inline constexpr const char* kSuspectHealthFill = "Slider_Suspect_Health_Foreground";
inline constexpr const char* kSuspectHealthPercent = "Label_Suspect_Health_Percent";
inline constexpr const char* kPlus500Cash = "Label_plus500cash";
inline constexpr const char* kSuspectNeutralized = "Label_Suspect_Neutralized";
inline constexpr const char* kDownArrowDistance = "Label_Down_Arrow_Distance";
inline constexpr const char* kUpArrowDistance = "Label_Up_Arrow_Distance";
inline constexpr const char* kDownArrow = "Sprite_Down_Arrow_Police";
inline constexpr const char* kUpArrow = "Sprite_Up_Arrow_Police";
inline constexpr const char* kCloseChasePanel = "Panel_Close_Chase_Timer";
inline constexpr const char* kCloseChaseValue = "Value_Close_Chase_Timer";
/// The pictures of the suspect cars beside the health bar, "Sprite_AI_Car_0" .. "_4".
inline constexpr const char* kSuspectPictures[5] = {"Sprite_AI_Car_0", "Sprite_AI_Car_1", "Sprite_AI_Car_2",
                                                    "Sprite_AI_Car_3", "Sprite_AI_Car_4"};

// Driving prompts ------------------------------------------------------------------------------------
/// The brake reminders beside the brake of each control layout: the brake button of touch and
/// wheel steering (right), the brake half of the screen in tilt steering (left), the brake of the
/// automatic acceleration (middle).
inline constexpr const char* kDontForgetBrakesRight = "Panel_Dont_Forget_Brakes_Right";
inline constexpr const char* kDontForgetBrakesLeft = "Panel_Dont_Forget_Brakes_Left";
inline constexpr const char* kDontForgetBrakesMiddle = "Panel_Dont_Forget_Brakes_Middle";
/// The helper panels beside the controls, each a button that hides it.
inline constexpr const char* kGasHelperPanel = "Panel_Gas_Helper";
/// A callout's arrow: the child of its panel named the panel's name and this.
inline constexpr const char* kHelperArrowSuffix = "_Arrow";
inline constexpr const char* kBrakeHelperPanel = "Panel_Brake_Helper";
inline constexpr const char* kAutoAccHelperPanel = "Panel_Auto_Acc_Helper";
/// The speed tip and its button.
inline constexpr const char* kTutorialSpeedPanel = "Panel_Tutorial_Speed";
inline constexpr const char* kTutorialSpeedContinue = "Button_Tutorial_Speed_Continue";

inline constexpr const char* kBrakeHelperPressed = "brakeHelperPressed";
inline constexpr const char* kGasHelperPressed = "gasHelperPressed";
inline constexpr const char* kAutoAccHelperPressed = "autoAccHelperPressed";
inline constexpr const char* kTutorialSpeedContinuePressed = "tutorialSpeedContinuePressed";

inline constexpr const char* kLabelDontForgetBrakes = "label_dont_forget_brakes";
inline constexpr const char* kLabelGasHelper = "label_gas_helper";
inline constexpr const char* kLabelBrakeHelper = "label_brake_helper";
inline constexpr const char* kLabelAutoAccHelper = "label_auto_acc_helper";
inline constexpr const char* kLabelSpeedTutorial = "label_speed_tutorial";
inline constexpr const char* kLabelTip = "label_tip";
inline constexpr const char* kLabelContinue = "label_continue";

}  // namespace rl::modenames
