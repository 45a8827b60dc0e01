// Score and combo rules of a run, through the HUD's physics step.
#include <gtest/gtest.h>

#include <cmath>

#include "HudFixture.h"

namespace rl::testing {
namespace {

// Sets a speed and a lateral position, lets the engine run its physics steps and compares the gain
// in HUDManager::curScore with formulas worked out by hand. Overtakes are injected by calling
// playWow() directly, so their timing is exact and no traffic has to be arranged. Mode and
// direction are statics that must be set before build(), which also gives each case a HUD with
// fresh counters. Because the score grows on every physics step, the tests either measure straight
// after an overtake or account for the steps run.
class Scoring : public HudFixture {
protected:
    /// Drives at `speed` and x for `seconds`; returns the physics steps run.
    std::uint64_t hold(float speed, float x, double seconds) {
        drive(speed, x);
        // The engine's own step count is returned because a span of seconds need not hold a fixed
        // number of steps; expected scores are multiplied by what really ran.
        const std::uint64_t before = engine_->time().fixedStepCount();
        step(seconds);
        return engine_->time().fixedStepCount() - before;
    }
};

// --- One second at a steady speed and lateral position ------------------------------------------------

struct SteadyCase {
    // Becomes the suffix of the test's name, where googletest accepts only letters, digits and
    // underscores.
    const char* name;
    GameMode mode;
    bool twoWay;
    float speed;
    // Negative values lie towards the oncoming side; time there counts only beyond -5.45.
    float x;
    /// Score per physics step, and whether top-speed and oncoming time count.
    double perStep;
    bool topSpeed;
    bool oncoming;
};

// WithParamInterface is mixed in because Scoring is already a googletest fixture; TestWithParam
// would bring in a second Test base.
class SteadyScoring : public Scoring, public ::testing::WithParamInterface<SteadyCase> {};

TEST_P(SteadyScoring, ScoresEveryPhysicsStepByTheFormulas) {
    const SteadyCase& c = GetParam();
    GameStateManager::gameMode = c.mode;
    GameStateManager::difficultyMode = c.twoWay ? DifficultyMode::CIFT_YON : DifficultyMode::TEK_YON;
    build();
    const float before = HUDManager::curScore;
    const auto steps = hold(c.speed, c.x, 1.0);
    const double expected = c.perStep * static_cast<double>(steps);
    // The tolerance is relative, one part in ten thousand, but never drops below 1e-4, so that
    // cases expecting zero still have a usable margin.
    EXPECT_NEAR(HUDManager::curScore - before, expected, 1e-4 * std::max(1.0, expected));
    EXPECT_EQ(hud_->totalTimeAtTopSpeed > 0, c.topSpeed);
    EXPECT_EQ(hud_->totalTimeAtOpposite > 0, c.oncoming);
    // Distance is speed per hour over steps of 0.02 s: 50 steps at 100 give 100 * 0.02 * 50 / 3600
    // = 0.0278. It counts at 60 too, where the score stays at zero.
    if (c.mode == GameMode::SPRINT || c.mode == GameMode::TIME_ATTACK)
        EXPECT_NEAR(hud_->curMiles, c.speed * 0.02 * static_cast<double>(steps) / 3600.0, 1e-6);
    else
        EXPECT_EQ(hud_->curMiles, 0.0f);
}

// The speed part of a step's score: 1 at 100 and 0.512 at 80.
constexpr double cube(double v) { return v * v * v * 1e-6; }

// Three terms add up per step: the cube above 60, v * v / 3000 from 100 upwards, and v * v / 900
// in the oncoming lane of a two-way SPRINT. At 80 and x -5.46 that is 0.512 + 7.111 = 7.623. The
// limits are tested on both sides: 60 and -5.45 themselves do not count, 100 does.
INSTANTIATE_TEST_SUITE_P(
    Cases, SteadyScoring,
    ::testing::Values(SteadyCase{"exactly60_nothing", GameMode::SPRINT, true, 60.0f, -10.0f, 0.0, false, false},
                      SteadyCase{"above60_speedAndOncoming", GameMode::SPRINT, true, 60.5f, -10.0f,
                                 cube(60.5) + 60.5 * 60.5 / 900.0, false, true},
                      SteadyCase{"exactly100_topSpeed", GameMode::SPRINT, false, 100.0f, 0.0f,
                                 cube(100) + 100.0 * 100.0 / 3000.0, true, false},
                      SteadyCase{"edgeOfOncoming_notYet", GameMode::SPRINT, true, 80.0f, -5.45f, cube(80), false,
                                 false},
                      SteadyCase{"justInOncoming", GameMode::SPRINT, true, 80.0f, -5.46f,
                                 cube(80) + 80.0 * 80.0 / 900.0, false, true},
                      SteadyCase{"oneWay_noOncoming", GameMode::SPRINT, false, 80.0f, -20.0f, cube(80), false, false},
                      SteadyCase{"timeAttack_noOncoming", GameMode::TIME_ATTACK, true, 110.0f, -20.0f,
                                 cube(110) + 110.0 * 110.0 / 3000.0, true, false},
                      SteadyCase{"relax_nothing", GameMode::RELAX, true, 110.0f, -20.0f, 0.0, false, false},
                      SteadyCase{"daily_nothing", GameMode::DAILY, true, 110.0f, -20.0f, 0.0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Close overtakes --------------------------------------------------------------------------------------

TEST_F(Scoring, OvertakeBonusesOfAComboFollowTheSpeedFromTheSixth) {
    // The first five bonuses rise by 100 at either speed. The two speeds part at the sixth, 600
    // against 500, which shows that speed and not the combo count sets it from there.
    struct Run {
        float speed;
        float bonuses[6];
    } runs[] = {{110.0f, {100, 200, 300, 400, 500, 600}}, {100.5f, {100, 200, 300, 400, 500, 500}}};
    for (const Run& r : runs) {
        build();
        hold(r.speed, 0.0f, 0.1);
        for (float expected : r.bonuses) {
            const float before = HUDManager::curScore;
            hud_->playWow(0.0f, r.speed);
            // Scored at once; the steps that follow add the speed score only.
            EXPECT_FLOAT_EQ(HUDManager::curScore - before, expected) << "speed " << r.speed;
            // The 0.3 s gap outlasts the 0.15 s double window, so no double bonus gets mixed into
            // the next measurement.
            hold(r.speed, 0.0f, 0.3);
        }
        EXPECT_EQ(hud_->maxOverTakeCombos, 6);
        EXPECT_EQ(hud_->curCloseOvertakes, 6);
    }
}

TEST_F(Scoring, BelowTopSpeedAnOvertakeScoresItsPlainBonusTimesThreeOnlyWhenOncoming) {
    struct Case {
        GameMode mode;
        bool twoWay;
        float x;
        float bonus;
    } cases[] = {{GameMode::SPRINT, true, -1.2f, 300},
                 {GameMode::SPRINT, true, -0.9f, 100},
                 {GameMode::SPRINT, false, -1.2f, 100},
                 {GameMode::TIME_ATTACK, true, -1.2f, 300},
                 {GameMode::RELAX, true, -20.0f, 100}};
    for (const Case& c : cases) {
        GameStateManager::gameMode = c.mode;
        GameStateManager::difficultyMode = c.twoWay ? DifficultyMode::CIFT_YON : DifficultyMode::TEK_YON;
        build();
        hold(90.0f, c.x, 0.1);
        const float before = HUDManager::curScore;
        hud_->playWow(0.0f, 90.0f);
        EXPECT_FLOAT_EQ(HUDManager::curScore - before, c.bonus) << static_cast<int>(c.mode) << " x " << c.x;
        // At 90 the car is below top speed, so the overtake is paid but starts no combo.
        EXPECT_EQ(hud_->curOverTakeCombos, 0);
    }
}

TEST_F(Scoring, TwoOvertakesWithinTheWindowAddTheDoubleBonusAndAnEarlierWindowClosesALaterOne) {
    build();
    hold(90.0f, 0.0f, 0.1);
    const float start = HUDManager::curScore;
    hud_->playWow(-50.0f, 90.0f);
    step(0.1);
    hud_->playWow(50.0f, 90.0f);
    EXPECT_EQ(hud_->record().doubles, 1);
    EXPECT_EQ(hud_->wowDoubleItem().object, nullptr);  // no drawn HUD in this fixture
    step(0.1);
    // The first window (0.15 s) has ended and cleared the flag the second one set.
    hud_->playWow(0.0f, 90.0f);
    // The third overtake comes 0.1 s after the second, yet no double is added. The first window,
    // opened at 0 s, closed at 0.15 s and took the second one's flag with it.
    EXPECT_EQ(hud_->record().doubles, 1);
    const float wows = 100 + 100 + 2500 + 100;
    const float stepsScore = static_cast<float>(cube(90) * 10);  // ten physics steps in 0.2 s
    // The steps add 0.729 each, 7.29 in all, so the gain is about 2807.29. The margin of 0.05 is
    // well below one step's score, so a single step too many or too few fails.
    EXPECT_NEAR(HUDManager::curScore - start, wows + stepsScore, 0.05f);
}

TEST_F(Scoring, AComboOfOneNeverLapsesTheSecondShowsThePanelAndSlowingDownClearsIt) {
    build();
    hold(110.0f, 0.0f, 0.1);
    hud_->playWow(0.0f, 110.0f);
    // Five seconds exceed the 4 s after which a shown combo lapses, so the survival of this one is
    // due to its size.
    hold(110.0f, 0.0f, 5.0);
    EXPECT_EQ(hud_->curOverTakeCombos, 1);
    EXPECT_FALSE(hud_->comboIndicatorActive);

    hud_->playWow(0.0f, 110.0f);
    EXPECT_EQ(hud_->curOverTakeCombos, 2);
    EXPECT_TRUE(hud_->comboIndicatorActive);
    hold(110.0f, 0.0f, 1.0);
    EXPECT_TRUE(hud_->comboPanel.restsAt(0.0f));

    // Shown, it lapses 4 s after the last overtake.
    hold(110.0f, 0.0f, 3.2);
    // 1.0 s and 3.2 s have passed since the last overtake, 4.2 s in all and just over the limit.
    EXPECT_EQ(hud_->curOverTakeCombos, 0);
    EXPECT_FALSE(hud_->comboIndicatorActive);

    hud_->playWow(0.0f, 110.0f);
    hold(110.0f, 0.0f, 0.3);
    hud_->playWow(0.0f, 110.0f);
    hold(110.0f, 0.0f, 1.0);
    EXPECT_EQ(hud_->curOverTakeCombos, 2);
    // 99 is just below the top-speed limit of 100, and 0.1 s is far too short for the combo to
    // lapse by time.
    hold(99.0f, 0.0f, 0.1);
    EXPECT_EQ(hud_->curOverTakeCombos, 0);
}

TEST_F(Scoring, ABoundaryHitBreaksAShownComboButNotAComboOfOne) {
    build();
    hold(110.0f, 0.0f, 0.1);
    hud_->playWow(0.0f, 110.0f);
    hud_->breakCombo();
    // A combo of one has no panel on show, and breakCombo() leaves it to grow with the next
    // overtake.
    EXPECT_EQ(hud_->curOverTakeCombos, 1);
    hold(110.0f, 0.0f, 0.3);
    hud_->playWow(0.0f, 110.0f);
    hold(110.0f, 0.0f, 1.0);
    hud_->breakCombo();
    EXPECT_EQ(hud_->curOverTakeCombos, 0);
    EXPECT_FALSE(hud_->comboIndicatorActive);
    // The best combo of the run is kept when the current one is broken.
    EXPECT_EQ(hud_->maxOverTakeCombos, 2);
}

TEST_F(Scoring, TheScoreModifierCountsTheActiveBonusStatesAndNeverExceedsTwo) {
    GameStateManager::difficultyMode = DifficultyMode::CIFT_YON;
    build();
    // Keeps the highest value seen, so the check after the loop fails both if the modifier passes
    // two and if it never gets there.
    int most = 0;
    // In and out of the oncoming lane and of top speed, faster than the panels slide.
    const struct {
        float speed, x;
    } legs[] = {{110, -20}, {110, 0}, {110, -20}, {80, -20}, {110, -20}, {50, 0}, {110, -20}};
    for (int round = 0; round < 3; ++round)
        for (const auto& l : legs) {
            drive(l.speed, l.x);
            for (int f = 0; f < 20; ++f) {
                step(kFrame);
                most = std::max(most, hud_->curScoreModifier);
                // Checked on every frame, since a state that was counted out twice could dip below
                // zero and recover before the end of the leg.
                ASSERT_GE(hud_->curScoreModifier, 0);
            }
        }
    EXPECT_EQ(most, 2);
    // Two steady seconds let the panels finish sliding, so the modifier must settle on the true
    // number of active states whatever the switching did before.
    hold(110.0f, -20.0f, 2.0);
    EXPECT_EQ(hud_->curScoreModifier, 2);
    hold(50.0f, 0.0f, 2.0);
    EXPECT_EQ(hud_->curScoreModifier, 0);
    // The two panels hide on opposite sides, hence the opposite signs.
    EXPECT_TRUE(hud_->oppositePanel.restsAt(-HUDManager::kPanelHideX));
    EXPECT_TRUE(hud_->topSpeedPanel.restsAt(HUDManager::kPanelHideX));
}

TEST_F(Scoring, DailyOvertakesPayCashAndNeverScore) {
    GameStateManager::gameMode = GameMode::DAILY;
    GameStateManager::difficultyMode = DifficultyMode::CIFT_YON;
    build();
    hold(110.0f, -20.0f, 0.1);
    hud_->playWow(0.0f, 110.0f);
    // 0.05 s is inside the double window, so the pair pays 100 + 100 and a double of 200. Oncoming
    // at x -20 does not triple the amounts here.
    step(0.05);
    hud_->playWow(10.0f, 110.0f);
    EXPECT_EQ(HUDManager::curScore, 0.0f);
    EXPECT_EQ(hud_->dailyCash, 100 + 100 + 200);
}

TEST_F(Scoring, OvertakesAfterTheEndOfTheRunChangeNothing) {
    build();
    drive(0.0f);
    GameStateManager::carState = CarState::CRASHED;
    step(0.1);
    // The crash only takes effect once the HUD has stepped, so the test makes sure the run is over
    // before it injects the overtake.
    ASSERT_EQ(GameStateManager::gameState, GameState::FINISHED);
    const float score = HUDManager::curScore;
    hud_->playWow(0.0f, 120.0f);
    EXPECT_EQ(HUDManager::curScore, score);
}

TEST(FinalScore, RoundsHalfToEven) {
    // Values ending in .5 are exact in binary, so these are true ties: 1234.5 goes down to 1234
    // and 1235.5 up to 1236. The others simply go to the nearest whole number.
    const struct {
        double score;
        int rounded;
    } cases[] = {{1234.5, 1234},  {1235.5, 1236},  {2.5, 2}, {3.5, 4},          {0.5, 0},
                 {1234.49, 1234}, {1234.51, 1235}, {0.0, 0}, {7090.07666, 7090}};
    for (const auto& c : cases) EXPECT_EQ(HUDManager::roundHalfToEven(c.score), c.rounded) << c.score;
}

TEST_F(Scoring, SelectsTheFourBonusSlotsRoundRobin) {
    build();
    int slots[6];
    // Each call hands out the next slot and moves on, so the fifth call wraps round to slot 0.
    for (int& s : slots) s = hud_->selectEmptyWowText();
    EXPECT_EQ((std::vector<int>(slots, slots + 6)), (std::vector<int>{0, 1, 2, 3, 0, 1}));
    // The width grows by 20 for each further digit of the combo count, and the pairs 9 and 10, 99
    // and 100 sit on either side of each change.
    const struct { int combos, width; } widths[] = {{0, 180}, {9, 180}, {10, 200}, {99, 200}, {100, 220}};
    for (const auto& w : widths) {
        hud_->curOverTakeCombos = w.combos;
        hud_->decideSpriteComboBackgroundWidth();
        EXPECT_EQ(hud_->comboBackgroundWidth, w.width) << w.combos;
    }
}

}  // namespace
}  // namespace rl::testing
