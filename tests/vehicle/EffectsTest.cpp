/*
 * Checks what hangs on the player's car: wheels and shadow that follow points on the body, and
 * skids with their speed cost, smoke and road marks. Each case starts from a built race without
 * traffic. The skid cases switch the car's driving off and write its speed and skid flags
 * directly, then step time so that `SkidManager` reacts to them.
 */
#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "vehicle/SkidManager.h"

namespace rl {
namespace {

using testing::RaceFixture;

class Effects : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        withTraffic = false;
        buildRace();
        frames(1);
    }
    SkidManager& skids() { return *body()->getComponent<SkidManager>(); }
    /// Freezes the driving so that only the skid rules change the speed.
    void holdSkid(float speed, bool brake, bool steer) {
        // A disabled mover cannot overwrite the values set below. A case that wants the car to
        // roll on must enable it again.
        car().setEnabled(false);
        car().setSpeed(speed);
        car().brakeToSkid = brake;
        car().leftToSkid = steer;
    }
};

TEST_F(Effects, WheelsAndShadowFollowTheBodyWithoutLeaning) {
    engine().input().acceleration.x = 1.0f / 6.0f;
    car().setSpeed(100);
    step(0.4);
    // Without a real lean the roll comparisons below would only compare zero with zero.
    ASSERT_GT(car().getRotZ(), 0.02f);
    GameObject* rearLeft = engine().find("rear_left");
    GameObject* point = engine().find("rear_left_dummy");
    EXPECT_NEAR(rearLeft->position().x, point->position().x, 1e-3f);
    EXPECT_NEAR(rearLeft->position().z, point->position().z, 1e-3f);
    // The follower takes a third of the body's roll, the other way, and none of its pitch.
    EXPECT_NEAR(rearLeft->rotation().z, -point->rotation().z / 3.0f, 3e-3f);
    EXPECT_NEAR(rearLeft->rotation().x, 0.0f, 1e-3f);
    GameObject* shadow = engine().find("shadow_car");
    EXPECT_NEAR(shadow->position().z, engine().find("shadow_dummy")->position().z, 1e-3f);
    EXPECT_NEAR(shadow->rotation().z, car().gameObject().rotation().z, 0.02f);
}

TEST_F(Effects, SkidThresholdsAndTheirSpeedCost) {
    struct Case {
        float speed;
        bool brake, steer;
        bool skids;
        float lossPerSecond;
    };
    // The thresholds themselves do not skid: braking needs more than 80, steering more than 100.
    // Speed is lost only in the faster cases: half a second at 12 per second takes 150 to 144, and
    // at 20 per second takes 210 to 200.
    const Case cases[] = {
        {80.0f, true, false, false, 0}, {80.5f, true, false, true, 0},   {100.0f, false, true, false, 0},
        {100.5f, false, true, true, 0}, {150.0f, true, false, true, 12}, {210.0f, false, true, true, 20},
    };
    for (const Case& c : cases) {
        // A fresh race, so no skid carries over from the previous case.
        buildRace();
        frames(1);
        holdSkid(c.speed, c.brake, c.steer);
        step(0.5);
        EXPECT_EQ(skids().skidding, c.skids) << c.speed;
        EXPECT_NEAR(car().getSpeed(), c.speed - 0.5f * c.lossPerSecond, 0.05f) << c.speed;
    }
}

TEST_F(Effects, SkidMarksStayOnTheRoadUntilTheNextSkid) {
    GameObject* mark = engine().find("skid_left");
    // Remembered now, because the mark loses its parent when the skid ends.
    GameObject* parent = mark->parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_FALSE(mark->getComponent<Renderer>()->enabled());
    holdSkid(150, true, false);
    step(0.3);
    EXPECT_TRUE(mark->getComponent<Renderer>()->enabled());
    EXPECT_GT(mark->localScale().x, 10.0f);
    EXPECT_TRUE(engine().find("particle_skid_smoke_left")->getComponent<ParticleSystem>()->isPlaying());
    car().brakeToSkid = false;
    step(0.1);
    EXPECT_EQ(mark->parent(), nullptr);  // left on the road
    const float z = mark->position().z;
    EXPECT_TRUE(mark->getComponent<Renderer>()->enabled());
    // The car drives on, so a mark still attached to it would move along.
    car().setEnabled(true);
    step(0.5);
    EXPECT_FLOAT_EQ(mark->position().z, z);
    holdSkid(150, true, false);
    step(0.05);
    EXPECT_EQ(mark->parent(), parent);  // back under the car for the new skid
}

}  // namespace
}  // namespace rl
