/*
 * Plays the results of a finished run: it turns the figures into cash lines, counts them up one
 * after another, pays the total into the save and brings in the exits, the share buttons and
 * offers of rewarded videos. play() does the immediate part once and starts sequence(), which
 * takes the rest in order. record_ notes what has happened and also gates the payment and several
 * buttons. The video offer runs beside the count and pays its reward on its own, so the saved cash
 * can change while the lines are still counting. Waits and slides here use real time.
 */
#include "hud/ResultsScreen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "audio/SoundManager.h"
#include "hud/HUDManager.h"
#include "hud/HudLabels.h"
#include "hud/HudNames.h"
#include "hud/HudObjects.h"
#include "hud/ModeHudNames.h"
#include "menus/LocalizeAtlas.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "services/GameplayRecording.h"
#include "services/GeneralUtils.h"
#include "services/MyAdNetworkManager.h"
#include "services/MyGameCenterManagerGlobal.h"
#include "state/GameStateManager.h"

namespace rl {

using namespace modenames;

namespace {

/// The ads layer's rewarded videos (none while the layer is not started).
class AdsLayerVideo : public RewardedVideoSource {
public:
    // Asks for a video only once the ads layer is up, so before that there is simply no offer.
    bool isVideoAvailable() override {
        return MyAdNetworkManager::initialised() && MyAdNetworkManager::isVideoAvailable();
    }
    void displayVideo(std::function<void(bool)> ended) override {
        // Any outcome other than Rewarded reaches the caller as false, which adEnded() answers
        // without cash.
        MyAdNetworkManager::displayVideo([ended = std::move(ended)](VideoOutcome outcome) {
            if (ended) ended(outcome == VideoOutcome::Rewarded);
        });
    }
};

AdsLayerVideo gAdsVideo;
// Not null at any time: setRewardedVideoSource(nullptr) goes back to the ads layer. The pointer
// does not own its target, so a replacement has to live as long as it is set.
RewardedVideoSource* gVideoSource = &gAdsVideo;

/// A slide by `by` from `from`, ease-in quadratic, at fraction u (ends exactly at u >= 1).
void placeSlide(GameObject* o, float from, float by, float u) {
    // A missing panel is skipped here while the caller's loop still takes its full time, so the
    // sequence keeps its pace.
    if (!o) return;
    u = std::min(1.0f, u);
    setX(*o, from + by * u * u);
}

UiLabel* labelOf(GameObject* o) { return o ? o->getComponent<UiLabel>() : nullptr; }
void show(UiLabel* l, const std::string& text) {
    if (l) l->setText(text);
}

// This chain, the one in saveBestScore() and bestScoreKey() have to know the same keys. An unknown
// key reads as 0 and is not saved.
float bestScoreOf(std::string_view key) {
    if (key == SaveGameManager::BEST_SPRINT_SCORE_NORMAL) return SaveGameManager::getBestSprintScoreNormal();
    if (key == SaveGameManager::BEST_EXTREME_SCORE_NORMAL) return SaveGameManager::getBestExtremeScoreNormal();
    if (key == SaveGameManager::BEST_TIMEATTACK_SCORE_NORMAL) return SaveGameManager::getBestTimeAttackScoreNormal();
    if (key == SaveGameManager::BEST_POLICE_CHASE_SCORE) return SaveGameManager::getBestPoliceChaseScore();
    return 0;
}
void saveBestScore(std::string_view key, float score) {
    if (key == SaveGameManager::BEST_SPRINT_SCORE_NORMAL) SaveGameManager::saveBestSprintScoreNormal(score);
    if (key == SaveGameManager::BEST_EXTREME_SCORE_NORMAL) SaveGameManager::saveBestExtremeScoreNormal(score);
    if (key == SaveGameManager::BEST_TIMEATTACK_SCORE_NORMAL) SaveGameManager::saveBestTimeAttackScoreNormal(score);
    if (key == SaveGameManager::BEST_POLICE_CHASE_SCORE) SaveGameManager::saveBestPoliceChaseScore(score);
}

}  // namespace

RewardedVideoSource& rewardedVideoSource() { return *gVideoSource; }
void setRewardedVideoSource(RewardedVideoSource* source) { gVideoSource = source ? source : &gAdsVideo; }

// CITY_NIGHT pays four times the default rates, the other levels twice. The increment per suspect
// is scaled too, which keeps the growth in proportion. A new rate has to join the list below to be
// scaled.
MoneyRates MoneyRates::forLevel(Level level) {
    MoneyRates r;
    const float factor = level == Level::CITY_NIGHT ? 4.0f : 2.0f;
    for (float* v : {&r.MONEY_PER_MILES, &r.MONEY_PER_OVERTAKE, &r.MONEY_PER_SPEED, &r.MONEY_PER_OPPOSITE,
                     &r.MONEY_PER_NEUTRALIZED_SUSPECTS, &r.MONEY_PER_NEUTRALIZED_SUSPECTS_INCREMENT,
                     &r.MONEY_PER_CLOSE_CHASE, &r.MONEY_NO_CRASH_BONUS})
        *v *= factor;
    return r;
}

std::string_view bestScoreKey(GameMode mode, DifficultyMode direction) {
    switch (mode) {
        case GameMode::SPRINT:
            // Sprint alone keeps two records, split by direction.
            return direction == DifficultyMode::CIFT_YON ? SaveGameManager::BEST_EXTREME_SCORE_NORMAL
                                                         : SaveGameManager::BEST_SPRINT_SCORE_NORMAL;
        case GameMode::TIME_ATTACK: return SaveGameManager::BEST_TIMEATTACK_SCORE_NORMAL;
        case GameMode::POLICE: return SaveGameManager::BEST_POLICE_CHASE_SCORE;
        // An empty key tells play() that there is no best score to compare or save.
        case GameMode::RELAX:
        case GameMode::DAILY: return {};
    }
    return {};
}

// Gives the whole numbers a counter shows on its way. From 0 to 10 by 3 it gives 0, 3, 6, 9, and
// from 0 to 12.34 by 4 it gives 0, 4, 8, 12. The last one can miss the target on either side, so
// sequence() writes the exact figure afterwards.
std::vector<long long> countUpSteps(double from, double to, double increment) {
    std::vector<long long> shown;
    double i = std::trunc(from);
    // A step below one would never end: every count moves by at least one.
    const double step = increment >= 1.0 ? increment : 1.0;
    // The added 1 lets a whole target be shown itself: from 0 to 6 by 3 ends on 6. Counting from
    // 0, a target of -1 or less gives an empty list.
    while (to + 1.0 > i) {
        shown.push_back(static_cast<long long>(i));
        i = std::trunc(i + step);
    }
    return shown;
}

// A third of the figure keeps the count to a few steps even for a large one: 100 moves by 33 and
// shows 0, 33, 66, 99.
double figureIncrement(double figure) { return figure < 3.0 ? 1.0 : std::trunc(figure / 3.0); }
int overtakeIncrement(int count) { return count < 3 ? 1 : count / 3; }

std::string finalFigureText(double to, int decimals) {
    if (decimals <= 0) return fmt::format("{:.0f}", to);
    // Whole hundredths towards zero; the small nudge keeps 12.34 from reading as 12.3399...
    const double hundredths = std::trunc(to * 100.0 + (to >= 0 ? 1e-7 : -1e-7)) / 100.0;
    return fmt::format("{:.{}f}", hundredths, decimals);
}

// Makes a counted line's cash whole before it joins the total, so the total is the sum of the
// numbers on screen.
int cashOf(double amount) { return HUDManager::roundHalfToEven(amount); }

// The screen ----------------------------------------------------------------------------------------------

const MessageTable* ResultsScreen::messages() const {
    static const MessageTable table = MessageTable()
                                          .on(kWatchVideoPressed, &ResultsScreen::watchVideoPressed)
                                          .on(kWatchVideo500Pressed, &ResultsScreen::watchVideo500Pressed)
                                          .on(kShareScreenPressed, &ResultsScreen::shareScreenPressed)
                                          .on(kVungleRewardBackPressed, &ResultsScreen::vungleRewardBackPressed)
                                          .on(kLeaderboardsPressed, &ResultsScreen::ggsLeaderboardsPressed)
                                          .on(kAchievementsPressed, &ResultsScreen::ggsAchievementsPressed)
                                          .on(kCrossPromotionPressed, &ResultsScreen::downloadZimoPressed)
                                          .on(kWatchReplayPressed, &ResultsScreen::watchReplayPressed);
    return &table;
}

void ResultsScreen::findObjects() {
    Engine& e = engine();
    resultsPanel_ = e.find(kResultsPanel);
    topRightMoneyPanel_ = e.find(kTopRightMoneyPanel);
    topRightMoney_ = labelOf(e.find(kTopRightMoney));
    videoPanel_ = e.find(kVideoPanel);
    if (GameObject* b = e.find(kVideoButton)) videoButton_ = b->getComponent<UiButton>();
    videoCaption_ = labelOf(e.find(kVideoCaption));
    watch500Panel_ = e.find(kWatch500Panel);
    if (GameObject* b = e.find(kWatch500Button)) watch500Button_ = b->getComponent<UiButton>();
    watch500Caption_ = labelOf(e.find(kWatch500Caption));
    socialPanel_ = e.find(kSocialPanel);
    shareSingle_ = e.find(kShareAndroidSingleButton);
    const char* shares[] = {kShareButton, kShareAndroidButton, kShareAndroidSingleButton};
    for (int i = 0; i < 3; ++i)
        if (GameObject* b = e.find(shares[i])) shareButtons_[i] = b->getComponent<UiButton>();
    rewardDialog_ = e.find(kRewardDialog);
    rewardText_ = labelOf(e.find(kRewardText));
    checkFor500_ = e.find(kCheckFor500);
    newBestLabel_ = e.find(kNewBest);
    youScored_ = e.find(hudnames::kYouScored);
    yourDailyBonus_ = e.find(kYourDailyBonus);
    dailyCashLabel_ = labelOf(e.find(hudnames::kFinalScore));
    gamesServicePanel_ = e.find(kGamesServicePanel);
    replayButton_ = e.find(kReplayButton);
}

void ResultsScreen::start() {
    findObjects();
    mode_ = GameStateManager::gameMode;
    setShown(resultsPanel_, false);
    setShown(topRightMoneyPanel_, false);
    setShown(rewardDialog_, false);
    setShown(checkFor500_, false);
    setShown(newBestLabel_, false);
    setShown(replayButton_, false);
    // The daily run has a bonus where the other modes have a score.
    const bool daily = mode_ == GameMode::DAILY;
    setShown(youScored_, !daily);
    setShown(yourDailyBonus_, daily);
    if (daily) show(dailyCashLabel_, "0");
    setShown(watch500Panel_, false);
    setShown(socialPanel_, false);
    // The share buttons wait for the end of the count.
    for (UiButton* b : shareButtons_)
        if (b) b->interactable = false;
    // The games service's and the share buttons belong to the results: none while driving.
    setShown(gamesServicePanel_, false);
    setShown(shareSingle_, false);
}

void ResultsScreen::onDestroy() {
    // A video still showing when the scene goes must not call into a dead screen.
    alive_.reset();
}

// The order of the list is the order on screen. Where a rate applies, the cash step is the figure
// step times the rate, so both columns finish at about the same time: 10 miles at a rate of 2 move
// by 3 and 6, showing 0, 3, 6, 9 beside 0, 6, 12, 18.
std::vector<ResultsScreen::Line> ResultsScreen::linesFor(const RunFigures& f, const MoneyRates& r) const {
    std::vector<Line> lines;
    if (f.mode == GameMode::DAILY) {
        // The daily run counts its close overtakes and the cash they earned (doubles included).
        const int s = f.closeOvertakes < 6 ? 1 : f.closeOvertakes / 6;
        // With 20 overtakes s is 3, so the cash moves by three bonuses while the figure moves by
        // 3.
        const double cashStep = static_cast<double>(f.dailyOvertakeBonus) * s;
        lines.push_back({"dailyCash", kLineDailyBonus, static_cast<double>(f.closeOvertakes), static_cast<double>(s), 0,
                         static_cast<double>(f.dailyCash), cashStep});
        return lines;
    }
    const double miles = f.miles;
    const double milesStep = figureIncrement(miles);
    lines.push_back(
        {"distance", kLineMilesDriven, miles, milesStep, 2, miles * r.MONEY_PER_MILES, milesStep * r.MONEY_PER_MILES});
    if (f.mode == GameMode::POLICE) {
        // The cash arrives ready summed, because the rate rises with each suspect stopped and
        // count times rate would not give it.
        lines.push_back({"suspectsStopped", kLineSuspects, static_cast<double>(f.suspectsStopped), 1.0, 0,
                         static_cast<double>(f.suspectCash), std::trunc(f.nextSuspectCash)});
        const double chase = f.closeChaseSeconds;
        const double chaseStep = figureIncrement(chase);
        lines.push_back({"closeChase", kLineCloseChase, chase, chaseStep, 1, chase * r.MONEY_PER_CLOSE_CHASE,
                         chaseStep * r.MONEY_PER_CLOSE_CHASE});
        // Listed even when it is lost, then with 0. An escape counts like a crash here, as
        // chaseStep() sets crashedOnce for it.
        Line bonus{"noCrashBonus",
                   kLineNoCrashBonus,
                   0,
                   1,
                   0,
                   f.crashedOnce ? 0.0 : std::trunc(static_cast<double>(r.MONEY_NO_CRASH_BONUS)),
                   0};
        bonus.fixed = true;
        lines.push_back(bonus);
        return lines;
    }
    const int n = f.closeOvertakes;
    const int nStep = overtakeIncrement(n);
    lines.push_back({"closeOvertakes", kLineCloseOvertakes, static_cast<double>(n), static_cast<double>(nStep), 0,
                     n * static_cast<double>(r.MONEY_PER_OVERTAKE), nStep * static_cast<double>(r.MONEY_PER_OVERTAKE)});
    const double top = f.topSpeedSeconds;
    const double topStep = figureIncrement(top);
    lines.push_back({"topSpeed", kLineTopSpeed, top, topStep, 1, top * r.MONEY_PER_SPEED, topStep * r.MONEY_PER_SPEED});
    return lines;
}

void ResultsScreen::play(const RunFigures& figures, const MoneyRates& rates) {
    // A second call would pay and count again, so the first one wins.
    if (played_) return;
    played_ = true;
    mode_ = figures.mode;
    record_ = {};
    record_.started = true;
    // Read before anything of this run is paid, as the reference for the log and the record.
    record_.cashBefore = SaveGameManager::getTotalMoney();
    record_.cashAfter = record_.cashBefore;
    totalMoney = 0;

    GameplayRecording::setRecordingMetadata(figures.finalScore, figures.closeOvertakes, 0, figures.miles,
                                            figures.dailyCash);
    finalScore_ = figures.finalScore;
    // A sign-in may have been answered during the run: the buttons follow it.
    showServiceButtons();
    if (MyGameCenterManagerGlobal::isGCAvailable && mode_ != GameMode::DAILY) {
        MyGameCenterManagerGlobal::postScore(figures.finalScore);
        MyGameCenterManagerGlobal::scoreAchievements(figures.finalScore);
    }
    // The game waits behind the results; everything here runs in real time.
    time().setTimeScale(HUDManager::kPausedTimeScale);

    // The mode's own best score; a new best suppresses the video offer.
    const std::string_view key = bestScoreKey(figures.mode, figures.direction);
    record_.bestKey = std::string(key);
    record_.bestBefore = record_.bestAfter = bestScoreOf(key);
    const float score = static_cast<float>(figures.finalScore);
    // An equal score is no new best. With an empty key the test fails at once, so relax and daily
    // runs go on to the video offer.
    if (!key.empty() && record_.bestBefore < score) {
        saveBestScore(key, score);
        record_.bestAfter = score;
        record_.newBest = true;
        setShown(youScored_, false);
        setShown(newBestLabel_, true);
    } else if (shouldShowVungle && rewardedVideoSource().isVideoAvailable()) {
        // watchVideoPressed() ignores presses without this mark.
        record_.videoOffered = true;
        if (videoPanel_) {
            setShown(videoPanel_, true);
            startRoutine(slideX(videoPanel_, kVideoPanelSlide, kVideoPanelSeconds));
        }
    }

    setShown(resultsPanel_, true);
    startRoutine(sequence(linesFor(figures, rates)));
}

// Takes the lines by value: the routine outlives the call in play(), and a reference to the
// temporary list would dangle after the first wait.
Routine ResultsScreen::sequence(std::vector<Line> lines) {
    Engine& e = engine();
    SoundManager* sound = e.findComponent<SoundManager>(SoundManager::kObjectName, Lookup::Optional);
    for (const Line& line : lines) {
        GameObject* panel = e.find(line.panel);
        // The labels are found by the panel's name plus a suffix, so the scene objects have to
        // follow that pattern.
        UiLabel* figureLabel = labelOf(e.find(std::string(line.panel) + kLineFigureSuffix));
        UiLabel* cashLabel = labelOf(e.find(std::string(line.panel) + kLineCashSuffix));
        ResultLine shown{line.name, line.figure, std::string(), 0};
        if (line.fixed) {
            // The bonus is added as its line slides in.
            shown.cash = static_cast<int>(line.cash);
            totalMoney += shown.cash;
            show(cashLabel, std::to_string(shown.cash));
        }
        setShown(panel, true);
        {
            const float from = panel ? panel->localPosition().x : 0.0f;
            // Unscaled time, since play() has set the paused time scale. The frame is awaited
            // before its time is added, so the first move comes one frame after the panel appears.
            for (float t = 0; t < kLineSlide;) {
                co_await NextFrame{};
                t += time().unscaledDeltaTime();
                placeSlide(panel, from, kLineSlideDistance, t / kLineSlide);
            }
        }
        if (!line.fixed) {
            // The figure and its cash count together, a step every 0.05 s of real time; the
            // cash takes as many steps as the figure or fewer.
            const std::vector<long long> figureSteps = countUpSteps(0, line.figure, line.figureStep);
            const std::vector<long long> cashSteps = countUpSteps(0, line.cash, line.cashStep);
            const std::size_t n = std::max(figureSteps.size(), cashSteps.size());
            if (sound) sound->playGUICoin();
            // The daily bonus also counts in the final score's place.
            UiLabel* alsoCash = mode_ == GameMode::DAILY ? dailyCashLabel_ : nullptr;
            // The longer list sets the length, and the column that ends first stays on its last
            // number.
            for (std::size_t i = 0; i < n; ++i) {
                if (i < figureSteps.size()) show(figureLabel, std::to_string(figureSteps[i]));
                if (i < cashSteps.size()) {
                    show(cashLabel, std::to_string(cashSteps[i]));
                    show(alsoCash, std::to_string(cashSteps[i]));
                }
                co_await WaitRealSeconds{kCountStep};
            }
            // Replaces the whole numbers of the count by the exact figure, 12 by 12.34 for
            // instance.
            shown.figureText = finalFigureText(line.figure, line.decimals);
            shown.cash = cashOf(line.cash);
            show(figureLabel, shown.figureText);
            show(cashLabel, std::to_string(shown.cash));
            show(alsoCash, std::to_string(shown.cash));
            totalMoney += shown.cash;
        }
        record_.lines.push_back(std::move(shown));
    }

    // The total: every line's cash is in, and it is paid once.
    GameObject* totalPanel = e.find(kLineTotal);
    show(labelOf(e.find(std::string(kLineTotal) + kLineCashSuffix)), std::to_string(totalMoney));
    // Paid before the slide and the waits below, so leaving the screen during them costs no cash.
    payTotal();
    setShown(totalPanel, true);
    {
        const float from = totalPanel ? totalPanel->localPosition().x : 0.0f;
        for (float t = 0; t < kLineSlide;) {
            co_await NextFrame{};
            t += time().unscaledDeltaTime();
            placeSlide(totalPanel, from, kLineSlideDistance, t / kLineSlide);
        }
    }

    // Not before the total has come to rest, so a running recording takes in the whole count.
    GameplayRecording::stopRecording();
    for (UiButton* b : shareButtons_)
        if (b) b->interactable = true;
    playLastButtonSet();
    co_await WaitRealSeconds{kButtonsSlide};
    show(topRightMoney_, std::to_string(SaveGameManager::getTotalMoney()));
    setShown(topRightMoneyPanel_, true);
    // shareScreenPressed() waits for this mark as well as for its buttons.
    record_.finished = true;
    if (onFinished) onFinished();
}

void ResultsScreen::payTotal() {
    if (record_.paid) return;
    record_.paid = true;
    record_.total = totalMoney;
    SaveGameManager::increaseTotalMoney(totalMoney);
    // Taken from the save rather than computed, because a video reward paid during the count is in
    // it as well.
    record_.cashAfter = SaveGameManager::getTotalMoney();
    log::info("Results: paid {} (cash {} -> {})", totalMoney, record_.cashBefore, record_.cashAfter);
}

void ResultsScreen::playLastButtonSet() {
    Engine& e = engine();
    struct Target {
        const char* name;
        float x;
    };
    // The exits of the game-over panel move below the lines.
    // Three exits here (the garage besides the main menu and the restart): the outer two sit
    // further out than the two-button places, clear of the wide restart button.
    const Target targets[] = {{hudnames::kGameOverMainMenu, MAIN_MENU_BUTTON_GAMEOVER_POS * kOuterExitFactor},
                              {hudnames::kGameOverRestart, 0},
                              {hudnames::kGameOverGarage, PLAY_AGAIN_BUTTON_GAMEOVER_POS * kOuterExitFactor}};
    // The exits move side by side, each in its own routine, and one the scene lacks is left out.
    for (const Target& t : targets)
        if (GameObject* b = e.find(t.name)) {
            setShown(b, true);
            startRoutine(moveTo(b, t.x, GAMEOVER_ALL_BUTTONS_TARGET_Y, kButtonsSlide));
        }
    // The daily run cannot be played again.
    if (mode_ == GameMode::DAILY)
        if (GameObject* r = e.find(hudnames::kGameOverRestart))
            if (UiButton* b = r->getComponent<UiButton>()) b->interactable = false;
}

// Moves by a distance from where the object stands when the routine begins. Half the time covers a
// quarter of the way: 25 of 100. A missing object still uses up the time.
Routine ResultsScreen::slideX(GameObject* o, float by, float seconds) {
    if (!o) {
        co_await WaitRealSeconds{seconds};
        co_return;
    }
    const float from = o->localPosition().x;
    float t = 0;
    while (t < seconds) {
        co_await NextFrame{};
        t += time().unscaledDeltaTime();
        const float u = std::min(1.0f, t / seconds);
        setX(*o, from + by * u * u);
    }
    // Lands exactly, also with a time of 0, when the loop with its division does not run.
    setX(*o, from + by);
}

// Goes to a fixed place, unlike slideX(), and keeps z. There is no null test, so the caller has to
// pass an object.
Routine ResultsScreen::moveTo(GameObject* o, float x, float y, float seconds) {
    const Vec3 from = o->localPosition();
    float t = 0;
    while (t < seconds) {
        co_await NextFrame{};
        t += time().unscaledDeltaTime();
        const float u = std::min(1.0f, t / seconds);
        o->setLocalPosition({from.x + (x - from.x) * u * u, from.y + (y - from.y) * u * u, from.z});
    }
    o->setLocalPosition({x, y, from.z});
}

// The video offer ---------------------------------------------------------------------------------------------

void ResultsScreen::showServiceButtons() {
    // The leaderboard buttons (with their share button) for a signed-in player, else the single
    // share button; the daily run has none of them.
    const bool daily = mode_ == GameMode::DAILY;
    setShown(gamesServicePanel_, MyGameCenterManagerGlobal::isGCAvailable && !daily);
    setShown(shareSingle_, !MyGameCenterManagerGlobal::isGCAvailable && !daily);
}

// The flag, the button and its caption change here together. The press methods test the flag, so
// it counts even where the scene has no button.
void ResultsScreen::setOfferReady(bool second, bool ready) {
    (second ? watch500Ready_ : videoButtonReady_) = ready;
    if (UiButton* b = second ? watch500Button_ : videoButton_) b->interactable = ready;
    show(second ? watch500Caption_ : videoCaption_, hudLabel(ready ? kLabelWatch : kLabelWaiting));
}

// videoShown_ counts the videos started and videoEnded_ holds the number of the last one ended.
// Equal values mean that none is showing, which also keeps the two offers from overlapping.
void ResultsScreen::watchVideoPressed() {
    if (!record_.videoOffered || !videoButtonReady_ || videoShown_ != videoEnded_) return;
    showVideo(false);
}

void ResultsScreen::watchVideo500Pressed() {
    if (!record_.secondVideoOffered || !watch500Ready_ || videoShown_ != videoEnded_) return;
    showVideo(true);
}

void ResultsScreen::showVideo(bool second) {
    // Taken back first, so a second press cannot start another video. It stays off after a full
    // video and returns through checkVideoAvailable() after one without reward.
    setOfferReady(second, false);
    secondShowing_ = second;
    if (SoundManager* s = engine().findComponent<SoundManager>(SoundManager::kObjectName, Lookup::Optional))
        s->fadeOutMusic(0.5f);
    // With video 2 showing, a late notice for video 1 carries token 1 and is dropped.
    const int token = ++videoShown_;
    // Held weakly, so that the callback can tell the screen has gone before it uses this.
    std::weak_ptr<int> alive = alive_;
    rewardedVideoSource().displayVideo([this, token, alive](bool full) {
        // Only the first notice of the video showing now counts, and only while the screen is there.
        if (alive.expired() || token != videoShown_ || videoEnded_ == token) return;
        // Set before adEnded() runs, so a repeated notice for the same video pays nothing more.
        videoEnded_ = token;
        adEnded(full);
    });
}

void ResultsScreen::adEnded(bool isWatchedFull) {
    if (isWatchedFull) {
        // Goes straight to the save, apart from totalMoney, so payTotal() neither includes nor
        // repeats it.
        SaveGameManager::increaseTotalMoney(kVideoReward);
        ++record_.videoRewards;
        record_.cashAfter = SaveGameManager::getTotalMoney();
        displayDialog(LocalizeAtlas::fill(hudLabel(kLabelReward), "%1", std::to_string(kVideoReward)));
        show(topRightMoney_, std::to_string(SaveGameManager::getTotalMoney()));
        if (secondShowing_) {
            // The second offer was the last: it goes as the first did.
            if (watch500Panel_) startRoutine(slideX(watch500Panel_, kWatch500Slide, kWatch500Seconds));
        } else {
            if (shouldPlayWatch500) setShown(checkFor500_, true);
            // The opposite of the slide in play(), so the panel leaves the way it came.
            if (videoPanel_) startRoutine(slideX(videoPanel_, -kVideoPanelSlide, kVideoPanelSeconds));
            // One more video for another 500, when there is one.
            if (!record_.secondVideoOffered && rewardedVideoSource().isVideoAvailable())
                startRoutine(playWatch500Button());
        }
    } else {
        displayDialog(hudLabel(kLabelNoReward));
        // One poll at a time, as two would both switch the button back on.
        if (videoPoll_) stopRoutine(videoPoll_);
        videoPoll_ = startRoutine(checkVideoAvailable());
    }
    // Both outcomes bring back the music that showVideo() faded out.
    if (SoundManager* s = engine().findComponent<SoundManager>(SoundManager::kObjectName, Lookup::Optional))
        s->fadeInMusic(0.5f);
}

Routine ResultsScreen::checkVideoAvailable() {
    // The button comes back, with its caption, as soon as another video can be shown.
    for (;;) {
        // Waits before it asks, so the button stays off for at least one interval.
        co_await WaitRealSeconds{kVideoPoll};
        if (rewardedVideoSource().isVideoAvailable()) break;
    }
    setOfferReady(secondShowing_, true);
    videoPoll_ = 0;
}

Routine ResultsScreen::playWatch500Button() {
    // Set before the first wait, so adEnded() does not start this offer twice.
    record_.secondVideoOffered = true;
    setOfferReady(true, true);
    // After the first offer has gone, from off the right edge into its place.
    co_await WaitRealSeconds{kVideoPanelSeconds};
    if (!watch500Panel_) co_return;
    const Vec3 rest = watch500Panel_->localPosition();
    // Moved aside before it is shown, or it could appear in its place for a moment. The slide of
    // the opposite distance then ends at rest.
    setX(*watch500Panel_, rest.x + kWatch500Slide);
    setShown(watch500Panel_, true);
    startRoutine(slideX(watch500Panel_, -kWatch500Slide, kWatch500Seconds));
}

void ResultsScreen::shareScreenPressed() {
    // Only once the results have counted (the buttons are disabled until then).
    if (!record_.finished || mode_ == GameMode::DAILY) return;
    ++record_.shares;
    GeneralUtils::shareText(LocalizeAtlas::fill(hudLabel(kLabelShareText), "%1", std::to_string(finalScore_)));
}

void ResultsScreen::displayDialog(const std::string& text) {
    setShown(rewardDialog_, true);
    show(rewardText_, text);
    // Names the message that closes this dialog, and vungleRewardBackPressed() empties it again
    // when the dialog goes.
    HUDManager::closeDialogCallback = kVungleRewardBackPressed;
}

void ResultsScreen::vungleRewardBackPressed() {
    setShown(rewardDialog_, false);
    HUDManager::closeDialogCallback.clear();
}

void ResultsScreen::ggsLeaderboardsPressed() { MyGameCenterManagerGlobal::showLeaderBoard(); }
void ResultsScreen::ggsAchievementsPressed() { MyGameCenterManagerGlobal::showAchievements(); }
void ResultsScreen::downloadZimoPressed() { GeneralUtils::goToZimoPage(); }
void ResultsScreen::watchReplayPressed() { GameplayRecording::viewReplay(); }

}  // namespace rl
