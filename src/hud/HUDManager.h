#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "state/GameEnums.h"

namespace rl {

class AmbulanceController;
class CarMover;
class DrivingPrompts;
class GameObject;
class PoliceChase;
class ResultsScreen;
class OptionsSliderManager;
class SoundManager;
class UiLabel;
class UiSlider;
class UiSprite;
class UiWidget;

/// How a run ended, for the statistics of a run ("crash", "idle", "quit"; null while it goes on).
enum class RunEnd { None, Crash, Idle, Quit, Clock, Escape };
const char* runEndName(RunEnd end);

/// What one run did, for the summary of a headless run and for tests. Times in game seconds
/// since the scene started; -1 while not reached.
struct RunRecord {
    double trafficReadyAt = -1;
    double runningAt = -1;
    double endedAt = -1;
    RunEnd ended = RunEnd::None;
    int doubles = 0;
    /// Times the run was paused, and the game time that passed while it was.
    int timesPaused = 0;
    double gameSecondsPaused = 0;
    /// Real time at which the run last went on again after a pause (-1: never).
    double resumedAtReal = -1;
};

/// One close overtake as the scoring saw it.
struct ScoreWow {
    float carSpeed = 0;
    /// The combo count after this overtake (0 when the car was not at top speed).
    int combo = 0;
    bool oncoming = false;
    bool isDouble = false;
    /// Score added (the bonus, times 3 when oncoming, plus 2500 for a double).
    float added = 0;
};

/// One physics step of the scoring, as the scoring saw it (for tests that recompute a score).
struct ScoreStep {
    float dt = 0;
    float speed = 0;
    float carPosX = 0;
    bool crashed = false;
    /// The scoring step ran (RUNNING in a scoring mode).
    bool scored = false;
    /// The close overtakes reported since the previous step.
    std::vector<ScoreWow> wows;
    float scoreAfter = 0;
};

/// A HUD element that slides sideways between a hidden and a shown x (the indicator panels). The
/// x is kept here so that the rules that test where a panel rests hold without a drawn HUD.
struct IndicatorPanel {
    GameObject* object = nullptr;
    float x = 0;
    RoutineId slide = 0;
    /// Whether x is within 0.01 of `at` (the panel rests there).
    bool restsAt(float at) const { return x > at - 0.01f && x < at + 0.01f; }
    void setX(float v);
};

/// A floating bonus item (a label, or a cash picture in the daily run) and the routine moving it.
struct BonusItem {
    GameObject* object = nullptr;
    UiLabel* label = nullptr;
    UiWidget* widget = nullptr;
    RoutineId routine = 0;
};

/// The race HUD on the object "HUDManager": the score and run statistics, the bonus states and
/// combos, the countdown, pause and resume with the pause menu and its options page, the end of
/// the run with the game-over panel, the exits through the loader, the on-screen control panels
/// and the HUD's effects. It decides when a run ends; the reduced HUD (HUDManagerNoUI) takes its
/// place in scenes without interface.
class HUDManager : public Component {
public:
    HUDManager() : Component(kFrameTick | kFixedTick) {}

    // Tuning -------------------------------------------------------------------------------------
    static constexpr int kDailyOvertakeBonusBase = 50;
    static constexpr int SPRITE_COMBO_BACKGROUND_WIDTH_1 = 180;
    static constexpr int SPRITE_COMBO_BACKGROUND_WIDTH_2 = 200;
    static constexpr int SPRITE_COMBO_BACKGROUND_WIDTH_3 = 220;
    /// Labels refresh at most every this many game seconds.
    static constexpr float kLabelInterval = 0.15f;
    /// Speeds of the scoring rules.
    static constexpr float kScoreMinSpeed = 60.0f;
    static constexpr float kTopSpeed = 100.0f;
    /// |x| beyond which a two-way car is in the oncoming lane (timer), and beyond which an
    /// overtake counts as oncoming (x3).
    static constexpr float kOppositeLaneX = 5.45f;
    static constexpr float kOppositeWowX = 1.0f;
    static constexpr float kComboSeconds = 4.0f;
    static constexpr float kDoubleWindow = 0.15f;
    static constexpr float kDoubleBonus = 2500.0f;
    /// Hidden x of the indicator panels (shown at 0), and their slide speeds (units per second).
    static constexpr float kPanelHideX = 600.0f;
    static constexpr float kOppositeSlideSpeed = 1800.0f;
    static constexpr float kTopSpeedSlideSpeed = 1800.0f;
    static constexpr float kComboSlideSpeed = 1600.0f;
    /// Where the bonus items wait off-screen, and the y they rise from.
    static constexpr float kParkedX = 5000.0f;
    static constexpr float kWowY = -80.0f;
    static constexpr float kWowDoubleY = -20.0f;
    static constexpr float kWowRise = 80.0f;
    static constexpr float kWowRiseSpeed = 75.0f;
    static constexpr float kWowFadePerSecond = 0.9f;
    /// Idle end: this long below kIdleSpeed ends any run.
    static constexpr float kIdleSpeed = 26.0f;
    static constexpr float kIdleSeconds = 180.0f;
    static constexpr float kGameOverDelay = 0.9f;
    static constexpr float kGameOverSlide = 0.35f;
    static constexpr float kGameOverRestY = 15.0f;
    /// The countdown: first number after this, then one per kCountStep; GO stays kGoShown.
    static constexpr float kCountFirst = 0.2f;
    static constexpr float kCountStep = 0.5f;
    static constexpr float kGoShown = 0.7f;
    static constexpr float kWarmUpPoll = 0.1f;
    static constexpr float kFadeOutAtStart = 1.75f;
    /// Engine time scale while paused: near zero rather than zero, so that nothing divides by it.
    static constexpr float kPausedTimeScale = 0.00000001f;
    static constexpr float kMenuSlide = 0.35f;
    static constexpr float kPageSlide = 0.3f;
    static constexpr float kFaderAlpha = 0.75f;
    static constexpr float kTimedPauseCutoff = 1.0f;
    /// The ambient level a thunder flash starts from and returns to, over the scene's own light.
    static constexpr float kThunderAmbient = 0.3f;

    // Score and statistics of the run ------------------------------------------------------------
    /// The run's score; 0 when a race scene starts.
    static inline float curScore = 0;
    /// Name of the operation the back key sends to the HUD while a dialog is open ("" when none).
    static inline std::string closeDialogCallback;

    int DAILY_OVERTAKE_BONUS = kDailyOvertakeBonusBase;
    float curWowingPosX = 0;
    bool isWowing = false;
    int curWowTextNo = 0;
    float curMiles = 0;
    int dailyCash = 0;
    int curCloseOvertakes = 0;
    float totalTimeAtTopSpeed = 0;
    float totalTimeAtOpposite = 0;
    bool topSpeedIndicatorActive = false, comboIndicatorActive = false, oppositeIndicatorActive = false;
    float curOppositeTimer = 0;
    float curTopSpeedTimer = 0;
    int curOverTakeCombos = 0;
    int maxOverTakeCombos = 0;
    float comboTimer = 0;
    /// Bonus states active now (the arrows beside the score); display only.
    int curScoreModifier = 0;
    float speed = 0;
    float carPosX = 0;
    bool canUpdateGUITexts = false;
    float canUpdateGUITextsTimer = 0;
    int comboBackgroundWidth = SPRITE_COMBO_BACKGROUND_WIDTH_1;
    Color yellowColorWow{1.0f, 0.78f, 0.0f, 1.0f};
    Color yellowColor{1.0f, 0.73f, 0.0f, 1.0f};
    Color greenColor{0.33f, 0.72f, 0.17f, 1.0f};

    IndicatorPanel oppositePanel, topSpeedPanel, comboPanel;

    // Race flow ----------------------------------------------------------------------------------
    /// Open pause page: -1 none, 0 the pause menu, 1 the options page.
    int curMenu = -1;
    /// Seconds left in the timed modes.
    float curTime = 100;
    bool paused = false;
    int finalizedScore = 0;
    /// Horizontal distance by which the pause pages slide.
    float menuDiff = 1152;
    /// The back key may open the pause menu.
    bool exitButtonReady = false;
    float realDeltaTime = 0, lastRealTime = 0;
    /// The results screen has finished: the back key leaves for the main menu.
    bool lastButtonSetPlayed = false;
    /// Seconds below kIdleSpeed without a break.
    float noGasPressedTimer = 0;

    // Scoring (called by other components) ---------------------------------------------------------
    /// A close overtake: posX is the overtaken car's x * 5.7 (the HUD x of the bonus text),
    /// carSpeed the player's speed.
    void playWow(float posX, float carSpeed);
    /// The player's car hit the road boundary: a shown combo ends.
    void breakCombo();
    void decideSpriteComboBackgroundWidth();
    /// Round-robin slot 0..3 of the next bonus text.
    int selectEmptyWowText();
    /// Shows `text` rising from HUD x `posX` in the next bonus slot (the police chase's hits).
    void showScoreBonus(float posX, const std::string& text);
    /// One bonus state more (true) or less beside the score (the police chase's close chase).
    void changeScoreModifier(bool up);

    // Race flow -----------------------------------------------------------------------------------
    void pausePressed();
    /// Opens the pause menu with a slide; the run pauses when it arrives.
    void moveIn();
    /// Opens the pause menu at once, paused (the application went to the background).
    void moveInFast();
    /// Closes the open pause page and resumes the run after the real-time countdown.
    void moveOut();
    /// Pauses (true) or lets the run go on (false); the engine's time scale follows. Acting by
    /// intent, a repeated call changes nothing.
    void setPaused(bool pause);
    /// The pause menu's slide has arrived: the run pauses (the argument concerns banner ads).
    void pause(bool showBanner);
    void playGameOverScreen();
    void restartPressed();
    void mainMenuPressed();
    void garagePressed();
    /// The game-over panel is in place.
    void setNewScore();
    void fadeBlackIn(float seconds);
    void fadeBlackOut(float seconds);
    void fadeBlackUpdate(float alpha);
    void enableFader();
    void disableFader();
    /// Shows the driving HUD again after a pause.
    void reopenHUDAfterPause();
    /// Lets a paused run go on after the real-time countdown (the music too with `fadeInMusic`).
    void resumeWithCountdown(bool fadeInMusic);
    /// Shows and hides the HUD's parts for the mode.
    void setupHUDForGameMode();
    void setupSleepTimeout();
    /// A thunderstorm's white flash (single or double) with the ambient light following it.
    void animateThunder();

    // Controls and options ------------------------------------------------------------------------
    void SwitchSteeringPanelTo(ControllerMode steering, AccelerationMode acceleration);
    void steeringTypePressed();
    void accelerationTypePressed();
    void optionsPressed();
    void optionsOKPressed();
    void leftPressed(bool pressed);
    void rightPressed(bool pressed);
    void gasPressed(bool pressed);
    void brakePressed(bool pressed);
    void selektorPressed(bool pressed);
    /// The options page's volume sliders (0..1).
    void soundSliderChanged(float volume);
    void musicSliderChanged(float volume);

    const MessageTable* messages() const override;

    // Inspection ------------------------------------------------------------------------------------
    const RunRecord& record() const { return record_; }
    /// The results screen and the police chase on the HUD's object (made at set-up when the
    /// scene has none).
    ResultsScreen* results() const { return results_; }
    PoliceChase* police() const { return police_; }
    /// The brake reminder, the helper panels and the speed tip (made at set-up when missing).
    DrivingPrompts* prompts() const { return prompts_; }
    bool gameOverShown() const { return gameOverShown_; }
    /// Whether a slide of the pause pages or the resume countdown is running.
    bool menuBusy() const { return menuSlide_ != 0 || resumeCountdown_ != 0; }
    bool resumeCountdownRunning() const { return resumeCountdown_ != 0; }
    /// When set, every physics step of the scoring is appended here (tests).
    std::vector<ScoreStep>* trace = nullptr;
    /// The final score rule: the nearest whole number, halves to the even neighbour.
    static int roundHalfToEven(double score);
    /// Positions of the pause pages (local x), shown and hidden.
    float buttonsShownX() const { return buttonsShownX_; }
    float optionsShownX() const { return optionsShownX_; }
    GameObject* buttonsPanel() const { return buttonsPanel_; }
    GameObject* optionsPanel() const { return optionsPanel_; }
    GameObject* gameOverPanel() const { return gameOverPanel_; }
    GameObject* hudPanel() const { return hudPanel_; }
    UiLabel* countDownText() const { return countDownText_; }
    const std::array<BonusItem, 4>& wowItems() const { return wowTexts_; }
    const BonusItem& wowDoubleItem() const { return wowDouble_; }

protected:
    /// The player car's speed and lateral position as the physics step reads them.
    struct CarReading {
        float speed = 0;
        float x = 0;
    };
    virtual CarReading readCar() const;

    void start() override;
    void update(float dt) override;
    void fixedUpdate(float dt) override;
    void onApplicationPause(bool isPaused) override;

private:
    void findObjects();
    void scoringStep(float dt);
    void endRun(RunEnd why);
    void increaseScoreModifier();
    void decreaseScoreModifier();
    void activateOppositePanel();
    void deactivateOppositePanel();
    void activateTopSpeedPanel();
    void deactivateTopSpeedPanel();
    void deactivateComboPanel();
    void slidePanel(IndicatorPanel& panel, float amount, float speed);
    void refreshLabels();
    void showBonus(BonusItem& item, float posX, float y, const std::string& text, Color color);
    void showSelektorAndSiren();
    void leaveFor(const char* target);
    void dirtyLensStep(float dt);

    Routine CountDown();
    Routine waitAndOver();
    Routine CountDownAfterPause(bool fadeInMusic);
    Routine wowStarted(float posX);
    Routine slideHorizontalNew(IndicatorPanel* panel, float amount, float speed);
    Routine moveWow(BonusItem* item, float amount, float speed);
    /// Moves a panel's local x to `toX` in `seconds` (ease-in quadratic), real or game time.
    Routine slideTo(GameObject* panel, float toX, float seconds, bool realTime, std::function<void()> done);
    Routine slideToY(GameObject* panel, float toY, float seconds, std::function<void()> done);
    Routine thunderRoutine();
    Routine fadeRoutine(float from, float to, float seconds, bool realTime, bool disableAtEnd);
    /// Waits until game time `t` (absolute), so that a chain of waits does not drift.
    static WaitSeconds untilGameTime(double now, double t) { return WaitSeconds{t > now ? t - now : 0.0}; }

    CarMover* carMover_ = nullptr;
    ResultsScreen* results_ = nullptr;
    PoliceChase* police_ = nullptr;
    DrivingPrompts* prompts_ = nullptr;
    AmbulanceController* ambulanceController_ = nullptr;
    SoundManager* soundManager_ = nullptr;
    OptionsSliderManager* optionsSliderManager_ = nullptr;
    UiSlider* soundSlider_ = nullptr;
    UiSlider* musicSlider_ = nullptr;

    GameObject* scorePanel_ = nullptr;
    GameObject* distancePanel_ = nullptr;
    GameObject* cashPanel_ = nullptr;
    GameObject* freeRidePanel_ = nullptr;
    GameObject* moneyBackground_ = nullptr;
    GameObject* timeLeftPanel_ = nullptr;
    UiLabel* timeLeftText_ = nullptr;
    UiLabel* dailyCashText_ = nullptr;
    GameObject* hudPanel_ = nullptr;
    GameObject* hudLeft_ = nullptr;
    GameObject* hudRight_ = nullptr;
    GameObject* buttonPause_ = nullptr;
    GameObject* buttonsPanel_ = nullptr;
    GameObject* optionsPanel_ = nullptr;
    GameObject* gameOverPanel_ = nullptr;
    GameObject* watchAndShareButton_ = nullptr;
    GameObject* lensFlareCamera_ = nullptr;
    GameObject* scoreUp1_ = nullptr;
    GameObject* scoreUp2_ = nullptr;
    UiLabel* scoreText_ = nullptr;
    UiLabel* distanceText_ = nullptr;
    UiLabel* speedText_ = nullptr;
    UiLabel* oppositeTimerValue_ = nullptr;
    UiLabel* topSpeedTimerText_ = nullptr;
    UiLabel* comboTextValue_ = nullptr;
    UiWidget* comboBackground_ = nullptr;
    UiLabel* countDownText_ = nullptr;
    UiLabel* finalScore_ = nullptr;
    UiLabel* steeringCaption_ = nullptr;
    UiLabel* accelerationCaption_ = nullptr;
    UiSprite* blackFader_ = nullptr;
    UiWidget* dirtyLens_ = nullptr;
    GameObject* whiteThunder_ = nullptr;

    GameObject* buttonSelektor_ = nullptr;
    GameObject* buttonSiren_ = nullptr;
    GameObject* brakeAutoAnalog_ = nullptr;
    GameObject* brakeAutoDigital_ = nullptr;
    GameObject* digitalSteerPanel_ = nullptr;
    GameObject* digitalGasBrakePanel_ = nullptr;
    GameObject* digitalSteerAutoAccPanel_ = nullptr;
    GameObject* analogSteerPanel_ = nullptr;
    GameObject* wheelSteerPanel_ = nullptr;

    std::array<BonusItem, 4> wowTexts_{};
    std::array<BonusItem, 4> wowCash_{};
    BonusItem wowDouble_{};
    BonusItem wowCashDouble_{};

    float buttonsShownX_ = 0;
    float optionsShownX_ = 0;
    RoutineId menuSlide_ = 0;
    RoutineId resumeCountdown_ = 0;
    RoutineId faderTween_ = 0;
    RoutineId thunder_ = 0;
    Color thunderAmbient_{};
    bool runEnded_ = false;
    bool gameOverShown_ = false;
    bool headlightKeyHeld_ = false;
    double pausedAtGame_ = 0;
    bool lensAlphaUp_ = true;
    float newLensAlpha_ = 0.125f;
    float lensChangeSpeed_ = 0.005f;
    std::vector<ScoreWow> stepWows_;
    RunRecord record_;
};

}  // namespace rl
