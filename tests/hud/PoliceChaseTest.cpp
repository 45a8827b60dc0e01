// The police chase's numbers: the damage each suspect takes, the points of each hit.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "hud/PoliceChase.h"
#include "platform/Camera.h"
#include "vehicle/CarMover.h"

namespace rl::testing {
namespace {

// The expected factors lie on 1.4 - 0.1 * k: 1.3 for suspect 1, 1.0 for suspect 4, 0.1 for suspect
// 13. At 14 that line reaches 0, where a hit would take nothing, so from there on the factor has
// to be kMinDamageFactor.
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

// A hit is worth k * floor(amount) * 50: suspect 2 with 7.9 damage gives 2 * 7 * 50 = 700. With
// health at 0.5 or below zero the stop pays k * 5000 instead, so suspect 4 gives 20000, without
// the 2400 for the damage on top.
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
        // The suspect number in the score comes from this static, not from an argument, so it must
        // be set before the call.
        GameStateManager::curAINo = h.k;
        chase.reduceHealth(0, h.amount, h.health);
        EXPECT_EQ(chase.hitPoints.back(), h.points) << "suspect " << h.k;
        score += static_cast<float>(h.points);
    }
    EXPECT_FLOAT_EQ(HUDManager::curScore, score);
}

/// A police chase with the player's car, the suspect and the camera as bare objects the test
/// places (their driving model stays switched off).
class Chase : public HudFixture {
protected:
    void addToScene(Engine& e) override {
        GameObject& body = e.createObject("PlayerBody");
        body.setTag(kPlayerBodyTag);
        player_ = &body.addComponent<CarMover>();
        player_->setEnabled(false);
        GameObject& ai = e.createObject("aiCarBody1");
        suspect_ = &ai.addComponent<CarMover>();
        suspect_->isAI = true;
        suspect_->setEnabled(false);
        camera_ = &e.createObject("Camera");
        camera_->setTag(kMainCameraTag);
        GameStateManager::activeAIMover = suspect_;
    }
    // The mode has to be set before build(). The suspect is named again afterwards, so that it is
    // the active one whatever the build did to that static.
    void startChase() {
        GameStateManager::gameMode = GameMode::POLICE;
        build();
        GameStateManager::activeAIMover = suspect_;
    }
    /// Puts the suspect `metres` HUD metres ahead of the camera (at z 0).
    void suspectAhead(float metres) {
        camera_->setPosition({0, 0, 0});
        // Inverse of the HUD's distance, (z - kMetreOffset) / kMetreScale with the camera at z 0:
        // 0 metres puts the suspect at kMetreOffset, not at the camera.
        suspect_->gameObject().setPosition({0, 0, PoliceChase::kMetreOffset + PoliceChase::kMetreScale * metres});
    }
    CarMover* player_ = nullptr;
    CarMover* suspect_ = nullptr;
    GameObject* camera_ = nullptr;
};

TEST_F(Chase, ASuspectTwoHundredMetresAheadIsStillChasedAndOneATenthFurtherHasEscaped) {
    const struct {
        float metres;
        bool escaped;
    } cases[] = {{-40.0f, false}, {150.0f, false}, {200.0f, false}, {200.1f, true}, {260.0f, true}};
    for (const auto& c : cases) {
        // Has to come before startChase(), which sets the mode and the suspect in these same
        // statics.
        GameStateManager::resetStatics();
        startChase();
        drive(90.0f);
        suspectAhead(c.metres);
        step(0.1);
        EXPECT_NEAR(hud_->police()->aiDistance, c.metres, 1e-3f) << c.metres;
        EXPECT_EQ(hud_->record().ended, c.escaped ? RunEnd::Escape : RunEnd::None) << c.metres;
        EXPECT_EQ(GameStateManager::crashedOnce, c.escaped) << c.metres << ": the escape costs the no-crash bonus";
        if (c.escaped) {
            EXPECT_EQ(std::string(runEndName(hud_->record().ended)), "escape");
        }
    }
}

TEST_F(Chase, ACloseChaseNeedsSixtyAndTheSuspectAheadWithinOneHundredTwentyAndTwelveSideways) {
    startChase();
    PoliceChase& chase = *hud_->police();
    // Close means speed >= 60, 0 <= dz <= 120 and |dx| <= 12, edges included. Rows on an edge are
    // paired with rows 0.1 past it, so a check with > in place of >= fails.
    const struct {
        float speed, dz, dx;
        bool close;
    } cases[] = {
        {60.0f, 0.0f, 12.0f, true},                                 // level with the player, exactly 12 aside
        {60.0f, 0.0f, -12.0f, true},                                // on the other side
        {60.0f, 0.0f, 12.1f, false},                                // just out sideways
        {60.0f, 0.0f, -12.1f, false}, {60.0f, -0.1f, 0.0f, false},  // just behind
        {60.0f, 120.0f, 0.0f, true},                                // as far ahead as counts
        {60.0f, 120.1f, 0.0f, false}, {59.9f, 50.0f, 0.0f, false},  // too slow
        {140.0f, 50.0f, 5.0f, true},
    };
    for (const auto& c : cases) {
        // Away from the origin, so that offsets and not positions are tested. 3.5 + 12 = 15.5 and
        // 1000 + 120 = 1120 are exact in float, which keeps the edge cases on the edge.
        const Vec3 at{3.5f, 0.0f, 1000.0f};
        player_->gameObject().setPosition(at);
        player_->setSpeed(c.speed);
        suspect_->gameObject().setPosition({at.x + c.dx, 0.0f, at.z + c.dz});
        EXPECT_EQ(chase.isCloseChasing(), c.close) << "speed " << c.speed << " dz " << c.dz << " dx " << c.dx;
    }
    // The last case left the cars close, so false here can come only from the missing suspect.
    GameStateManager::activeAIMover = nullptr;
    EXPECT_FALSE(chase.isCloseChasing()) << "no suspect";
}

}  // namespace
}  // namespace rl::testing
