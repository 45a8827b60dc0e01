// The police chase's numbers: the damage each suspect takes, the points of each hit.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "hud/PoliceChase.h"
#include "vehicle/CarMover.h"

namespace rl::testing {
namespace {

TEST(SuspectDamage, TheFactorFallsWithEachSuspectAndStopsAtItsFloor) {
    const struct {
        int k;
        float factor;
    } cases[] = {{1, 1.3f},
                 {4, 1.0f},
                 {10, 0.4f},
                 {13, 0.1f},
                 {14, CarMover::kMinDamageFactor},
                 {15, CarMover::kMinDamageFactor},
                 {40, CarMover::kMinDamageFactor}};
    for (const auto& c : cases) EXPECT_NEAR(CarMover::damageFactor(c.k), c.factor, 1e-5f) << "suspect " << c.k;
    // Every suspect can be stopped: a hit always takes some health.
    for (int k = 1; k < 100; ++k) EXPECT_GT(CarMover::damageFactor(k), 0.0f);
}

TEST_F(HudFixture, EachHitScoresSuspectNumberTimesWholeDamageTimesFiftyAndTheStopFiveThousandEach) {
    GameStateManager::gameMode = GameMode::POLICE;
    build();
    PoliceChase& chase = *hud_->police();
    const struct {
        int k;
        float amount, health;
        int points;
    } hits[] = {{2, 7.9f, 50.0f, 700}, {1, 30.0f, 70.0f, 1500}, {4, 12.0f, 0.5f, 20000}, {6, 3.0f, -2.0f, 30000}};
    float score = HUDManager::curScore;
    for (const auto& h : hits) {
        GameStateManager::curAINo = h.k;
        chase.reduceHealth(0, h.amount, h.health);
        EXPECT_EQ(chase.hitPoints.back(), h.points) << "suspect " << h.k;
        score += static_cast<float>(h.points);
    }
    EXPECT_FLOAT_EQ(HUDManager::curScore, score);
}

}  // namespace
}  // namespace rl::testing
