// The results screen: the count-up figures, the rates of each location, the total paid once,
// the best score of each mode, the video offers and sharing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "hud/ModeHudNames.h"
#include "hud/PoliceChase.h"
#include "hud/ResultsScreen.h"
#include "menus/ButtonRelay.h"
#include "persistence/SaveGameManager.h"
#include "services/GeneralUtils.h"
#include "services/MyGameCenterManagerGlobal.h"

namespace rl::testing {
namespace {

// Follows a run from its raw figures to the money and best score that are saved. Plain tests call
// the rounding, rate and key functions directly; the fixture tests play a run frame by frame until
// the results record reports it finished, then compare that record with the saved balance. Mode,
// level, saved scores and the video source are global state, so they are set before the HUD is
// built. Video and share buttons are then pressed through the results screen or the HUD object,
// and the record shows which presses counted.
TEST(ResultsCount, TheFiguresAndTheCashCountUpInStepsAndEndOnTheirOwnRounding) {
    // A run of 12.345 distance units in a normal location.
    const double miles = 12.345;
    // The counted steps need not land on the figure: 12.345 stops at 12, while 2.5 further down
    // runs on to 3. That is why the closing text comes from finalFigureText() and not from the
    // last step.
    const double step = figureIncrement(miles);
    EXPECT_EQ(countUpSteps(0, miles, step), (std::vector<long long>{0, 4, 8, 12}));
    EXPECT_EQ(finalFigureText(miles, 2), "12.34");
    const MoneyRates r = MoneyRates::forLevel(Level::SUBURB);
    // Cash counts with the same step scaled by the rate, so both columns take the same number of
    // steps: 4 * 240 = 960 for each.
    EXPECT_EQ(countUpSteps(0, miles * r.MONEY_PER_MILES, step * r.MONEY_PER_MILES),
              (std::vector<long long>{0, 960, 1920, 2880}));
    // The paid amount is rounded from the exact product, 12.345 * 240 = 2962.8, and not taken from
    // the last counted step of 2880.
    EXPECT_EQ(cashOf(miles * r.MONEY_PER_MILES), 2963);

    // 2.5 s at top speed counts 0..3 in steps of 1 and reads 2.5; no overtakes counts just 0.
    EXPECT_EQ(countUpSteps(0, 2.5, figureIncrement(2.5)), (std::vector<long long>{0, 1, 2, 3}));
    EXPECT_EQ(finalFigureText(2.5, 1), "2.5");
    EXPECT_EQ(countUpSteps(0, 0, overtakeIncrement(0)), (std::vector<long long>{0}));
    EXPECT_EQ(finalFigureText(0, 0), "0");
    EXPECT_EQ(overtakeIncrement(10), 3);
    // Halves go to the even neighbour.
    EXPECT_EQ(cashOf(2.5), 2);
    EXPECT_EQ(cashOf(3.5), 4);
}

TEST(ResultsCount, EveryRateIsTwiceItsBaseAndTheNightCityDoublesItAgain) {
    const struct {
        Level level;
        float factor;
    } levels[] = {{Level::SUBURB, 1}, {Level::DESERT, 1}, {Level::SNOW, 1}, {Level::RAINY, 1}, {Level::CITY_NIGHT, 2}};
    for (const auto& l : levels) {
        const MoneyRates r = MoneyRates::forLevel(l.level);
        // The numbers below are those of an ordinary location; the factor turns 240 per distance
        // unit into 480 for CITY_NIGHT, and the no-crash bonus of 500 into 1000.
        const float f = l.factor;
        EXPECT_FLOAT_EQ(r.MONEY_PER_MILES, 240 * f);
        EXPECT_FLOAT_EQ(r.MONEY_PER_OVERTAKE, 20 * f);
        EXPECT_FLOAT_EQ(r.MONEY_PER_SPEED, 10 * f);
        EXPECT_FLOAT_EQ(r.MONEY_PER_OPPOSITE, 17 * f);
        EXPECT_FLOAT_EQ(r.MONEY_PER_NEUTRALIZED_SUSPECTS, 400 * f);
        EXPECT_FLOAT_EQ(r.MONEY_PER_NEUTRALIZED_SUSPECTS_INCREMENT, 200 * f);
        EXPECT_FLOAT_EQ(r.MONEY_PER_CLOSE_CHASE, 24 * f);
        EXPECT_FLOAT_EQ(r.MONEY_NO_CRASH_BONUS, 500 * f);
    }
}

TEST(ResultsCount, EachModeKeepsItsOwnBestScore) {
    // SPRINT has a separate key for each direction, while TIME_ATTACK shares one between both.
    const struct {
        GameMode mode;
        DifficultyMode direction;
        std::string_view key;
    } cases[] = {{GameMode::SPRINT, DifficultyMode::TEK_YON, SaveGameManager::BEST_SPRINT_SCORE_NORMAL},
                 {GameMode::SPRINT, DifficultyMode::CIFT_YON, SaveGameManager::BEST_EXTREME_SCORE_NORMAL},
                 {GameMode::TIME_ATTACK, DifficultyMode::TEK_YON, SaveGameManager::BEST_TIMEATTACK_SCORE_NORMAL},
                 {GameMode::TIME_ATTACK, DifficultyMode::CIFT_YON, SaveGameManager::BEST_TIMEATTACK_SCORE_NORMAL},
                 {GameMode::POLICE, DifficultyMode::TEK_YON, SaveGameManager::BEST_POLICE_CHASE_SCORE},
                 {GameMode::RELAX, DifficultyMode::TEK_YON, ""},
                 {GameMode::DAILY, DifficultyMode::TEK_YON, ""}};
    for (const auto& c : cases) EXPECT_EQ(bestScoreKey(c.mode, c.direction), c.key) << static_cast<int>(c.mode);
}

/// A video source the test controls; it can answer twice, as a faulty ads layer might.
class FakeVideo : public RewardedVideoSource {
public:
    bool available = true;
    // Empty until the first displayVideo(), and calling an empty std::function throws. It keeps
    // its value after being called, so a test can repeat the same notice.
    std::function<void(bool)> pending;
    int shown = 0;
    bool isVideoAvailable() override { return available; }
    // Keeps the callback instead of calling it, which leaves the test to decide when the video
    // ends and whether it was watched in full.
    void displayVideo(std::function<void(bool)> ended) override {
        ++shown;
        pending = std::move(ended);
    }
};

class Results : public HudFixture {
protected:
    void TearDown() override {
        // The source is a local of the test body and no longer exists here, so the global pointer
        // to it is cleared before the HUD is torn down.
        setRewardedVideoSource(nullptr);
        MyGameCenterManagerGlobal::isGCAvailable = false;
        GeneralUtils::reset();
        if (!urlLog_.empty()) std::filesystem::remove(urlLog_);
        HudFixture::TearDown();
    }
    /// A timed run to its results; returns them once the final buttons are in place.
    const ResultsRecord& runToResults(float speed) {
        build();
        drive(speed);
        // The frame limit of 12,000 turns a run that never ends into a failed expectation instead
        // of an endless loop. The results screen may not exist yet, hence the null test ahead of
        // record().
        for (int i = 0; i < 200 * 60 && !(hud_->results() && hud_->results()->record().finished); ++i)
            engine_->frame(kFrame);
        EXPECT_TRUE(hud_->results()->record().finished);
        // This is a reference to the screen's own record, so callers see later changes such as
        // videoRewards through it. Read it before another build replaces the HUD.
        return hud_->results()->record();
    }
    /// Addresses are written to a file of the test's instead of being opened.
    void logLinks() {
        urlLog_ = (std::filesystem::temp_directory_path() /
                   ("rushlane-results-links-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())))
                      .string();
        GeneralUtils::setUrlLog(urlLog_);
    }
    // Stays empty unless logLinks() was called, which is how TearDown() knows whether there is a
    // file to remove.
    std::string urlLog_;
    // Looks a line up by name, so tests do not depend on the order of the lines. A missing one is
    // recorded as a failure and yields -1, a value that also upsets sums made from it.
    static int lineCash(const ResultsRecord& r, const std::string& name) {
        for (const ResultLine& l : r.lines)
            if (l.name == name) return l.cash;
        ADD_FAILURE() << "no line " << name;
        return -1;
    }
};

TEST_F(Results, TheTotalIsTheSumOfTheLinesAtTheLocationsRatesAndIsPaidOnce) {
    for (Level level : {Level::SUBURB, Level::CITY_NIGHT}) {
        GameStateManager::resetStatics();
        GameStateManager::gameMode = GameMode::TIME_ATTACK;
        GameStateManager::selectedLevel = level;
        // Puts the balance back to 1000 for each level, so that the second pass does not start
        // from the first one's earnings.
        SaveGameManager::saveTotalMoney(1000, false);
        // 105 is above the top-speed limit of 100, so the topSpeed line has time to pay for.
        const ResultsRecord& r = runToResults(105.0f);
        const MoneyRates rates = MoneyRates::forLevel(level);
        ASSERT_EQ(r.lines.size(), 3u);
        // The product is formed in double, then rounded for this line alone. The total below adds
        // the rounded lines, so it can differ slightly from rounding one overall sum.
        EXPECT_EQ(lineCash(r, "distance"), cashOf(hud_->curMiles * static_cast<double>(rates.MONEY_PER_MILES)));
        EXPECT_EQ(lineCash(r, "closeOvertakes"), 0);
        EXPECT_EQ(lineCash(r, "topSpeed"),
                  cashOf(hud_->totalTimeAtTopSpeed * static_cast<double>(rates.MONEY_PER_SPEED)));
        EXPECT_GT(lineCash(r, "topSpeed"), 0);
        EXPECT_EQ(r.total, lineCash(r, "distance") + lineCash(r, "topSpeed"));
        EXPECT_TRUE(r.paid);
        EXPECT_EQ(r.cashBefore, 1000);
        EXPECT_EQ(r.cashAfter - r.cashBefore, r.total);
        EXPECT_EQ(SaveGameManager::getTotalMoney(), 1000 + r.total);
        EXPECT_TRUE(hud_->lastButtonSetPlayed);
        // Nothing later pays again.
        step(5.0);
        EXPECT_EQ(SaveGameManager::getTotalMoney(), 1000 + r.total);
    }
}

TEST_F(Results, TheDailyRunPaysItsCashOnceWithTheDoublesIncluded) {
    GameStateManager::gameMode = GameMode::DAILY;
    build();
    drive(90.0f);
    hud_->playWow(10, 90);
    hud_->playWow(-10, 90);  // within the double window: +100 +100 +200
    // A second is longer than the double window, so the next overtake adds a plain 100: 400 + 100
    // = 500.
    step(1.0);
    hud_->playWow(10, 90);
    EXPECT_EQ(hud_->dailyCash, 500);
    for (int i = 0; i < 200 * 60 && !hud_->results()->record().finished; ++i) engine_->frame(kFrame);
    const ResultsRecord& r = hud_->results()->record();
    ASSERT_TRUE(r.finished);
    // The daily run earns cash without any score, so its total has to come from dailyCash.
    EXPECT_EQ(HUDManager::curScore, 0.0f);
    EXPECT_EQ(r.total, 500);
    EXPECT_EQ(SaveGameManager::getTotalMoney(), 500);
    EXPECT_EQ(r.bestKey, "");
}

TEST_F(Results, APoliceChasePaysTheGrowingSuspectCashAndTheNoCrashBonus) {
    for (bool crashed : {false, true}) {
        GameStateManager::resetStatics();
        GameStateManager::gameMode = GameMode::POLICE;
        // Empties the saved balance, since the check at the end of the pass expects the money to
        // equal this run's total alone.
        Prefs::reset();
        build();
        drive(20.0f);  // slow: no distance worth counting, no close chase
        const float clock = hud_->curTime;
        for (int i = 0; i < 3; ++i) hud_->police()->increaseNeutralizedSuspects();
        // Each suspect stopped adds 15 s to the clock, so three add 45.
        EXPECT_FLOAT_EQ(hud_->curTime, clock + 45.0f);
        EXPECT_EQ(hud_->police()->totalMoneyFromSuspects, 400 + 600 + 800);
        // The rate grows by 200 after each payment. Starting at 400 it pays 400, 600 and 800,
        // which makes 1800, and then stands at 1000 for a fourth suspect.
        EXPECT_FLOAT_EQ(hud_->police()->rates.MONEY_PER_NEUTRALIZED_SUSPECTS, 1000);
        // Only the flag is set, without a real crash, so the run still lasts to the end of its
        // clock and the two passes differ in the bonus alone.
        if (crashed) GameStateManager::crashedOnce = true;
        const double from = hud_->record().runningAt;
        for (int i = 0; i < 200 * 60 && !hud_->results()->record().finished; ++i) engine_->frame(kFrame);
        // The 45 s gained come on top of 100 s, and the tolerance allows two frames of a sixtieth
        // of a second.
        EXPECT_NEAR(hud_->record().endedAt - from, 145.0, 2.0 / 60.0);
        const ResultsRecord& r = hud_->results()->record();
        ASSERT_TRUE(r.finished);
        ASSERT_EQ(r.lines.size(), 4u);
        EXPECT_EQ(lineCash(r, "suspectsStopped"), 1800);
        EXPECT_EQ(lineCash(r, "noCrashBonus"), crashed ? 0 : 500);
        // Distance and close chase are read from the record rather than taken as zero, since even
        // a slow run may round to some cash.
        EXPECT_EQ(r.total, lineCash(r, "distance") + 1800 + lineCash(r, "closeChase") + (crashed ? 0 : 500));
        EXPECT_EQ(SaveGameManager::getTotalMoney(), r.total);
    }
}

TEST_F(Results, ALowerScoreKeepsTheModesBestAndAHigherOneReplacesIt) {
    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    // No run here comes near 1e9, so the stored best must survive. The 7 stored for the other mode
    // is a marker that shows whether a save went to the wrong key.
    SaveGameManager::saveBestTimeAttackScoreNormal(1e9f);
    SaveGameManager::saveBestSprintScoreNormal(7.0f);
    const ResultsRecord& low = runToResults(105.0f);
    EXPECT_FALSE(low.newBest);
    EXPECT_EQ(SaveGameManager::getBestTimeAttackScoreNormal(), 1e9f);

    // The same speed is now enough to beat the stored value, so the only thing changed between the
    // two runs is the best to beat.
    SaveGameManager::saveBestTimeAttackScoreNormal(10.0f);
    const ResultsRecord& high = runToResults(105.0f);
    EXPECT_TRUE(high.newBest);
    EXPECT_EQ(high.bestBefore, 10.0f);
    EXPECT_EQ(SaveGameManager::getBestTimeAttackScoreNormal(), static_cast<float>(hud_->finalizedScore));
    // The endless mode's best is its own.
    EXPECT_EQ(SaveGameManager::getBestSprintScoreNormal(), 7.0f);
}

TEST_F(Results, AWatchedVideoPaysFiveHundredOnceAndAClosedOneBringsTheButtonBack) {
    FakeVideo video;
    setRewardedVideoSource(&video);
    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    SaveGameManager::saveBestTimeAttackScoreNormal(1e9f);  // no new best: the video is offered
    const ResultsRecord& r = runToResults(105.0f);
    ASSERT_TRUE(r.videoOffered);
    // Taken after the run has paid, so what is added from here on is video reward only.
    const int paid = SaveGameManager::getTotalMoney();
    ResultsScreen& screen = *hud_->results();

    // Closed early: nothing paid; the button waits for the next video.
    video.available = false;
    // The offer was made while a video was available. With none left, closing this one early
    // leaves the button waiting, so the next press has to be ignored.
    screen.watchVideoPressed();
    ASSERT_TRUE(video.pending);
    video.pending(false);
    EXPECT_EQ(SaveGameManager::getTotalMoney(), paid);
    screen.watchVideoPressed();  // still waiting: no second video
    EXPECT_EQ(video.shown, 1);
    video.available = true;
    // Gives the screen time to notice that a video is available again and to bring the button
    // back.
    step(1.5);

    // Watched in full, and the notice comes twice: paid once.
    screen.watchVideoPressed();
    EXPECT_EQ(video.shown, 2);
    // A copy, so both calls reach the same callback even if pending were assigned anew in between.
    auto notice = video.pending;
    notice(true);
    notice(true);
    EXPECT_EQ(SaveGameManager::getTotalMoney(), paid + ResultsScreen::kVideoReward);
    EXPECT_EQ(r.videoRewards, 1);
}

TEST_F(Results, ANewBestScoreSuppressesTheVideoOffer) {
    // The video is available here, as it is in the tests that do get an offer, so it is the new
    // best that holds the offer back.
    FakeVideo video;
    setRewardedVideoSource(&video);
    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    const ResultsRecord& r = runToResults(105.0f);
    EXPECT_TRUE(r.newBest);
    EXPECT_FALSE(r.videoOffered);
}

TEST_F(Results, AFirstVideoWatchedInFullBringsASecondOfferThatAlsoPaysOnce) {
    FakeVideo video;
    setRewardedVideoSource(&video);
    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    SaveGameManager::saveBestTimeAttackScoreNormal(1e9f);
    const ResultsRecord& r = runToResults(105.0f);
    ResultsScreen& screen = *hud_->results();
    const int paid = SaveGameManager::getTotalMoney();
    // The second button is pressed ahead of its offer, which must neither show a video nor use up
    // the later offer.
    screen.watchVideo500Pressed();  // nothing to press yet
    EXPECT_EQ(video.shown, 0);

    screen.watchVideoPressed();
    video.pending(true);
    // The second offer appears some time after the first reward, so frames have to run before it
    // is checked.
    step(1.0);
    ASSERT_TRUE(r.secondVideoOffered);
    screen.watchVideo500Pressed();
    ASSERT_EQ(video.shown, 2);
    auto notice = video.pending;
    notice(true);
    notice(true);  // a duplicate notice pays nothing more
    EXPECT_EQ(SaveGameManager::getTotalMoney(), paid + 2 * ResultsScreen::kVideoReward);
    EXPECT_EQ(r.videoRewards, 2);
    // Waits as long as the second offer took to appear, so a wrongly renewed offer would have time
    // to show up before the presses below.
    step(1.0);
    screen.watchVideo500Pressed();  // both offers used
    screen.watchVideoPressed();
    EXPECT_EQ(video.shown, 2);
}

TEST_F(Results, AFirstVideoClosedEarlyBringsNoSecondOffer) {
    FakeVideo video;
    setRewardedVideoSource(&video);
    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    SaveGameManager::saveBestTimeAttackScoreNormal(1e9f);
    const ResultsRecord& r = runToResults(105.0f);
    hud_->results()->watchVideoPressed();
    // The source stays available, so it is the early close and not a lack of videos that keeps the
    // second offer away.
    video.pending(false);
    step(2.0);
    EXPECT_FALSE(r.secondVideoOffered);
    hud_->results()->watchVideo500Pressed();
    EXPECT_EQ(video.shown, 1);
}

TEST_F(Results, TheShareButtonsShareTheFinalScoreWithALinkOnceTheResultsHaveCounted) {
    logLinks();
    // The share buttons' relay calls the operation the results screen answers on the HUD.
    const RelayBinding* relay = ButtonRelay::binding("ShareButton");
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->operation, modenames::kShareScreenPressed);
    EXPECT_EQ(relay->objectName, hud::kObjectName);

    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    build();
    drive(105.0f);
    // Stops as soon as the count-up has begun, to press the button in the interval between started
    // and finished.
    for (int i = 0; i < 200 * 60 && !hud_->results()->record().started; ++i) engine_->frame(kFrame);
    ASSERT_TRUE(hud_->results()->record().started);
    engine_->find(hud::kObjectName)->sendMessage(relay->operation);
    EXPECT_TRUE(GeneralUtils::links().empty()) << "still counting";
    for (int i = 0; i < 60 * 60 && !hud_->results()->record().finished; ++i) engine_->frame(kFrame);
    ASSERT_TRUE(hud_->results()->record().finished);
    engine_->find(hud::kObjectName)->sendMessage(relay->operation);
    ASSERT_EQ(GeneralUtils::links().size(), 1u);
    // The text and the store address are percent-encoded because they are values inside another
    // address: a bare ? or = from the inner one could be read as part of the outer query. A score
    // of 7090 gives "I%20scored%207090%20in".
    EXPECT_EQ(GeneralUtils::links()[0].address,
              "https://twitter.com/intent/tweet?text=I%20scored%20" + std::to_string(hud_->finalizedScore) +
                  "%20in%20Rushlane%21%20Can%20you%20beat%20it%3F"
                  "&url=https%3A%2F%2Fplay.google.com%2Fstore%2Fapps%2Fdetails%3Fid%3Dcom.rushlane.game");
    EXPECT_TRUE(GeneralUtils::links()[0].logged);
    // One share after two presses shows that the press made during the count-up was dropped, not
    // kept for later.
    EXPECT_EQ(hud_->results()->record().shares, 1);
}

}  // namespace
}  // namespace rl::testing
