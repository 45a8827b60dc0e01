#pragma once
// The results screen at the end of a run: the lines that count up with their cash, the total
// paid into the saved money once, the best score of the mode, the games service, the video
// offer and the final buttons.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "state/GameEnums.h"

namespace rl {

class GameObject;
class UiButton;
class UiLabel;

/// The cash rates of a run's results (per unit of distance, per close overtake, ...). A run pays
/// twice the base rates, and the night city twice that again.
struct MoneyRates {
    float MONEY_PER_MILES = 120;
    float MONEY_PER_OVERTAKE = 10;
    float MONEY_PER_SPEED = 5;
    float MONEY_PER_OPPOSITE = 8.5f;
    float MONEY_PER_NEUTRALIZED_SUSPECTS = 200;
    float MONEY_PER_NEUTRALIZED_SUSPECTS_INCREMENT = 100;
    float MONEY_PER_CLOSE_CHASE = 12;
    float MONEY_NO_CRASH_BONUS = 250;

    /// The rates of a run in `level`.
    static MoneyRates forLevel(Level level);
};

/// What a finished run hands to the results screen.
struct RunFigures {
    GameMode mode = GameMode::SPRINT;
    DifficultyMode direction = DifficultyMode::TEK_YON;
    float miles = 0;
    int closeOvertakes = 0;
    float topSpeedSeconds = 0;
    int suspectsStopped = 0;
    /// Cash earned for the suspects stopped, and the cash the next one would have earned (the
    /// step of the suspects' cash count).
    int suspectCash = 0;
    float nextSuspectCash = 0;
    float closeChaseSeconds = 0;
    bool crashedOnce = false;
    int dailyCash = 0;
    /// The daily run's cash per close overtake (the step of its cash count).
    int dailyOvertakeBonus = 100;
    int finalScore = 0;
};

/// One line of the results as counted: its figure and the cash it earned.
struct ResultLine {
    std::string name;
    double figure = 0;
    std::string figureText;
    int cash = 0;
};

/// What the results screen did (for the summary of a headless run and for tests).
struct ResultsRecord {
    bool started = false;
    std::vector<ResultLine> lines;
    int total = 0;
    /// The total was paid into the saved money (once).
    bool paid = false;
    int cashBefore = 0;
    int cashAfter = 0;
    float bestBefore = 0;
    float bestAfter = 0;
    /// The saved key of the mode's best score ("" for the modes without one).
    std::string bestKey;
    bool newBest = false;
    bool videoOffered = false;
    /// Rewards paid for watched videos (500 each).
    int videoRewards = 0;
    /// The second video offer slid in (after a first video watched in full).
    bool secondVideoOffered = false;
    /// Scores shared from the results.
    int shares = 0;
    /// The final buttons are in place.
    bool finished = false;
};

/// The rewarded videos as the results screen sees them. The notices reach the screen on the
/// main thread; a source may send a notice twice, the screen pays once per video it showed.
class RewardedVideoSource {
public:
    virtual ~RewardedVideoSource() = default;
    virtual bool isVideoAvailable() = 0;
    /// Shows a video; `ended` is called later on the main thread, with true when it was watched
    /// in full, false when it was closed early or could not be shown.
    virtual void displayVideo(std::function<void(bool watchedFull)> ended) = 0;
};

/// The source in use: by default the ads layer (MyAdNetworkManager), which has no video while
/// it is not started.
RewardedVideoSource& rewardedVideoSource();
/// Sets the source (nullptr: back to the ads layer). The source must outlive its use.
void setRewardedVideoSource(RewardedVideoSource* source);

/// The saved key of the best score of a mode and traffic direction: the endless one-way run keeps
/// "bestSprintScoreNormal", the two-way one "bestExtremeScoreNormal", the time trial
/// "bestTimeAttackScoreNormal" and the police chase "bestPoliceChaseScore". The free ride and the
/// daily run show no score and keep no best ("").
std::string_view bestScoreKey(GameMode mode, DifficultyMode direction);

/// The count-up of one figure: the whole numbers shown while it counts (from `from` in steps of
/// `increment`, each truncated, while below `to` + 1).
std::vector<long long> countUpSteps(double from, double to, double increment);
/// The step of a count of seconds or distance: 1 below 3, else the figure / 3 truncated.
double figureIncrement(double figure);
/// The step of the close-overtake count: 1 below 3, else count / 3.
int overtakeIncrement(int count);
/// A figure as its count ends: truncated to whole hundredths, shown with `decimals` decimals.
std::string finalFigureText(double to, int decimals);
/// Cash of a line: the nearest whole number, halves to the even neighbour.
int cashOf(double amount);

/// The results screen; lives on the HUD's object. Everything it does runs in real time, as the
/// game is paused behind it.
class ResultsScreen : public Component {
public:
    ResultsScreen() : Component(kNoTicks) {}

    static constexpr float kCountStep = 0.05f;
    static constexpr float kLineSlide = 0.2f;
    static constexpr float kLineSlideDistance = 1152;
    static constexpr float kButtonsSlide = 0.35f;
    static constexpr float MAIN_MENU_BUTTON_GAMEOVER_POS = -150;
    static constexpr float PLAY_AGAIN_BUTTON_GAMEOVER_POS = 150;
    static constexpr float GAMEOVER_ALL_BUTTONS_TARGET_Y = -300;
    static constexpr float kOuterExitFactor = 2.2f;
    static constexpr int kVideoReward = 500;
    static constexpr float kVideoPanelSlide = 800;
    static constexpr float kVideoPanelSeconds = 0.3f;
    static constexpr float kVideoPoll = 1.0f;
    /// The second offer slides left by this much into its place.
    static constexpr float kWatch500Slide = 1080;
    static constexpr float kWatch500Seconds = 0.6f;

    bool shouldShowVungle = true;
    bool shouldPlayWatch500 = true;
    /// The run's cash total; paid once, by the total line.
    int totalMoney = 0;

    /// Plays the results of a run (once; a second call is ignored). `rates` are the run's.
    void play(const RunFigures& figures, const MoneyRates& rates);
    /// Called when the final buttons are in place.
    std::function<void()> onFinished;

    // Buttons ------------------------------------------------------------------------------------
    void watchVideoPressed();
    /// The second offer's button: another video, another 500.
    void watchVideo500Pressed();
    /// A share button (enabled once the results have counted): the final score, with a link to
    /// the game, through the share page.
    void shareScreenPressed();
    void vungleRewardBackPressed();
    void ggsLeaderboardsPressed();
    void ggsAchievementsPressed();
    void downloadZimoPressed();
    void watchReplayPressed();
    /// The end of a shown video.
    void adEnded(bool isWatchedFull);

    const ResultsRecord& record() const { return record_; }
    const MessageTable* messages() const override;

protected:
    void start() override;
    void onDestroy() override;

private:
    struct Line {
        const char* name;
        const char* panel;
        double figure;
        double figureStep;
        int decimals;
        double cash;
        double cashStep;
        /// The no-crash bonus: no count, its cash is added as it slides in.
        bool fixed = false;
    };
    void findObjects();
    std::vector<Line> linesFor(const RunFigures& f, const MoneyRates& r) const;
    Routine sequence(std::vector<Line> lines);
    Routine slideX(GameObject* o, float by, float seconds);
    Routine moveTo(GameObject* o, float x, float y, float seconds);
    Routine checkVideoAvailable();
    Routine playWatch500Button();
    /// Shows a video for the offer `second` (false: the first); the first notice of it counts.
    void showVideo(bool second);
    void setOfferReady(bool second, bool ready);
    void showServiceButtons();
    void payTotal();
    void playLastButtonSet();
    void displayDialog(const std::string& text);

    GameMode mode_ = GameMode::SPRINT;
    bool played_ = false;
    /// A video is showing: its first notice counts, later ones do nothing.
    int videoShown_ = 0;
    int videoEnded_ = 0;
    /// The watch button can be pressed (it is disabled from a press until another video is there).
    bool videoButtonReady_ = true;
    bool watch500Ready_ = true;
    /// The offer whose video shows (or showed last): false the first, true the second.
    bool secondShowing_ = false;
    int finalScore_ = 0;
    /// Expires with the screen: a video notice that comes later finds nobody.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    RoutineId videoPoll_ = 0;
    GameObject* resultsPanel_ = nullptr;
    GameObject* topRightMoneyPanel_ = nullptr;
    UiLabel* topRightMoney_ = nullptr;
    GameObject* videoPanel_ = nullptr;
    UiButton* videoButton_ = nullptr;
    UiLabel* videoCaption_ = nullptr;
    GameObject* watch500Panel_ = nullptr;
    UiButton* watch500Button_ = nullptr;
    UiLabel* watch500Caption_ = nullptr;
    GameObject* socialPanel_ = nullptr;
    GameObject* shareSingle_ = nullptr;
    /// Button_Share, Button_Share_Android, Button_Share_Android_Single.
    UiButton* shareButtons_[3] = {};
    GameObject* rewardDialog_ = nullptr;
    UiLabel* rewardText_ = nullptr;
    GameObject* checkFor500_ = nullptr;
    GameObject* newBestLabel_ = nullptr;
    GameObject* youScored_ = nullptr;
    GameObject* yourDailyBonus_ = nullptr;
    /// The daily run's bonus in the final score's place, counting with its line.
    UiLabel* dailyCashLabel_ = nullptr;
    GameObject* gamesServicePanel_ = nullptr;
    GameObject* replayButton_ = nullptr;
    ResultsRecord record_;
};

}  // namespace rl
