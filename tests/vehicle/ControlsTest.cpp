/*
 * Puts simulated touches into the engine's input, or calls a control's handlers directly, runs
 * frames, and checks the press flags and steering values that come out. The `Controls` cases run
 * without traffic, so nothing else on the road matters. Control modes are static state shared by
 * the whole race, and a case that needs the wheel sets its mode after building, because building
 * applies the saved settings. The headlight case keeps traffic on and follows one car's reaction
 * over half a second.
 */
#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "vehicle/LeftButton.h"
#include "vehicle/RaceControlNames.h"
#include "vehicle/SteeringController.h"
#include "world/RandomCarSpawner.h"
#include "world/TrafficMover.h"

namespace rl {
namespace {

using testing::RaceFixture;

class Controls : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        withTraffic = false;
    }
    // Left out of `SetUp` so that a case can choose a mode before the race exists.
    void build() {
        buildRace();
        frames(1);
    }
    // Replaces the whole touch list: the earlier finger is simply gone, with no phase that reports
    // it lifted.
    void touchAt(float x, float y, int id = 1) {
        engine().input().touches = {Touch{id, {x, y}, TouchPhase::Stationary}};
    }
    // Looked up anew at each call, since a case that builds several races gets a new wheel each
    // time. It dereferences the result, so a race must have been built.
    SteeringController& wheel() { return *engine().findComponent<SteeringController>(SteeringController::kObjectName); }
};

TEST_F(Controls, TouchZonesSplitAtTheMiddleAndTheirHeights) {
    build();
    const float w = static_cast<float>(engine().screen().width), h = static_cast<float>(engine().screen().height);
    // Halved as an integer, so an odd width rounds down. The first case below needs the exact
    // boundary value.
    const float mid = static_cast<float>(engine().screen().width / 2);
    struct Case {
        float x, y;
        bool gas, brake;
    };
    // Both zones start at the bottom edge and exclude their upper limit. On a screen 720 high the
    // brake would end at 252 and the gas at 288.
    const Case cases[] = {
        {mid, 10, false, false},  // exactly on the middle line: neither
        {mid - 1, 0.35f * h - 1, false, true},
        {mid - 1, 0.35f * h, false, false},  // the brake zone ends at 35 % of the height
        {mid + 1, 0.4f * h - 1, true, false},
        {mid + 1, 0.4f * h, false, false},  // the gas zone at 40 %
        {w - 1, 0.9f * h, false, false},
    };
    for (const Case& c : cases) {
        touchAt(c.x, c.y);
        engine().frame(0.02f);
        EXPECT_EQ(car().gasPressed, c.gas) << c.x << "," << c.y;
        EXPECT_EQ(car().brakePressed, c.brake) << c.x << "," << c.y;
    }
}

TEST_F(Controls, TouchZonesAndTheWheelsZoneFollowEveryScreenChange) {
    build();
    struct Size {
        int width, height;
    };
    // The race is built once, so a middle or height remembered from the previous size would fail
    // here. Going from 2560 to 720 wide, the middle drops from 1280 to 360, and a stale one would
    // still let the touch at 362 steer.
    for (const Size size : {Size{640, 360}, Size{2560, 1440}, Size{720, 1280}, Size{1280, 720}}) {
        engine().screen().width = size.width;
        engine().screen().height = size.height;
        const Vec2 gas = CarMover::gasZonePoint(engine().screen()), brake = CarMover::brakeZonePoint(engine().screen());
        // The previous pass ended in WHEEL mode.
        GameStateManager::controllerMode = ControllerMode::ANALOG;
        touchAt(gas.x, gas.y);
        engine().frame(0.02f);
        EXPECT_TRUE(car().gasPressed) << size.width << "x" << size.height;
        EXPECT_FALSE(car().brakePressed) << size.width << "x" << size.height;
        touchAt(brake.x, brake.y);
        engine().frame(0.02f);
        EXPECT_FALSE(car().gasPressed) << size.width << "x" << size.height;
        EXPECT_TRUE(car().brakePressed) << size.width << "x" << size.height;

        // The wheel: a touch just right of the middle no longer steers, one just left of it does.
        GameStateManager::controllerMode = ControllerMode::WHEEL;
        touchAt(static_cast<float>(size.width) * 0.5f + 2.0f, 10.0f);
        // One long frame lets the wheel return fully from the previous pass, which left it turned
        // right.
        engine().frame(0.5f);
        EXPECT_FLOAT_EQ(wheel().getHorizontal(), 0.0f) << size.width << "x" << size.height;
        touchAt(static_cast<float>(size.width) * 0.5f - 2.0f, 10.0f);
        engine().frame(0.02f);
        EXPECT_GT(wheel().getHorizontal(), 0.5f) << size.width << "x" << size.height;
    }
}

TEST_F(Controls, AutomaticGasIgnoresTheTouchZones) {
    build();
    GameStateManager::accelerationMode = AccelerationMode::AUTO;
    touchAt(10, 10);  // the brake zone
    engine().frame(0.02f);
    EXPECT_TRUE(car().gasPressed);
    EXPECT_FALSE(car().brakePressed);
}

TEST_F(Controls, TheWheelSteersFromItsZoneAndReturnsToCentre) {
    build();
    GameStateManager::controllerMode = ControllerMode::WHEEL;  // after the saved settings were applied
    SteeringController& sc = wheel();
    // The grip radius in screen units. The wheel's centre lies at 50 + a: with a = 100, a touch at
    // 200 is 50 right of the centre 150 and gives 0.5, while a touch at 0 would give -1.5 before
    // limiting.
    const float a = SteeringController::kGripRadius * sc.myMagicScaler;
    touchAt(50 + a + a * 0.5f, 20);
    frames(1);
    EXPECT_NEAR(sc.getHorizontal(), 0.5f, 1e-4f);
    EXPECT_NEAR(car().getHorizontal(), 0.5f, 1e-4f);
    touchAt(0, 20);  // far left: limited to -1
    frames(1);
    EXPECT_FLOAT_EQ(sc.getHorizontal(), -1.0f);
    touchAt(sc.halfScreenWidth + 1, 20);  // right half: no steering, the wheel returns
    engine().frame(0.1f);
    EXPECT_NEAR(sc.getHorizontal(), -1.0f + 0.7f, 1e-4f);  // 7 * dt of the way back
    // 7 * 0.2 is 1.4, so the share has to stop at 1. Uncapped, the remaining -0.3 would overshoot
    // to 0.12.
    engine().frame(0.2f);                                  // dt >= 1/7: all of it
    EXPECT_FLOAT_EQ(sc.getHorizontal(), 0.0f);
}

TEST_F(Controls, WheelScaleFollowsTheScreen) {
    struct Case {
        int height;
        float dpi, scaler;
    };
    // Without a dpi the height picks the scale. With one, the formula decides instead: 5 * 320 *
    // 0.6 / 768 is 1.25, not the 1.3 that a height of 720 gives alone.
    for (Case c :
         {Case{480, 0, 0.85f}, Case{720, 0, 1.3f}, Case{1080, 0, 1.7f}, Case{720, 320, 5 * 320 * 0.6f / 768}}) {
        buildRace();
        engine().screen().height = c.height;
        engine().screen().width = c.height * 16 / 9;
        engine().screen().dpi = c.dpi;
        // Called by hand because the screen changed after the build and no frame runs before the
        // checks.
        wheel().measureScreen();
        EXPECT_NEAR(wheel().myMagicScaler, c.scaler, 1e-4f) << c.height;
        EXPECT_GE(wheel().myMagicScalerTimesPanoCoeffLimited, 0.75f);
        EXPECT_LE(wheel().myMagicScalerTimesPanoCoeffLimited, 1.3f);
    }
}

TEST_F(Controls, AFingerSlidingFromLeftToRightSteersRightAndLiftingReleasesBoth) {
    GameStateManager::controllerMode = ControllerMode::DIGITAL;
    build();
    LeftButton& left = *engine().findComponent<LeftButton>(controls::kLeftButton);
    GameObject* right = engine().find(controls::kRightButton);
    left.OnPress(true);
    frames(1);
    EXPECT_TRUE(car().leftPressed);
    // The left button keeps receiving the events of the finger that started on it, so it must
    // release its own side and press the other one.
    left.onDragOver(right);
    frames(1);
    EXPECT_FALSE(car().leftPressed);
    EXPECT_TRUE(car().rightPressed);
    left.onDragOver(right);  // still over the right button: nothing changes
    EXPECT_TRUE(car().rightPressed);
    left.onDragOver(&left.gameObject());  // back over the left one
    EXPECT_TRUE(car().leftPressed);
    EXPECT_FALSE(car().rightPressed);
    left.onDragOver(right);
    left.OnPress(false);  // lifted over the right button
    EXPECT_FALSE(car().leftPressed);
    EXPECT_FALSE(car().rightPressed);
    left.OnPress(true);
    left.onDragOver(nullptr);  // off both
    EXPECT_FALSE(car().leftPressed);
    EXPECT_FALSE(car().rightPressed);
}

class HeadlightFlash : public RaceFixture {};

TEST_F(HeadlightFlash, TheCarAheadInOurLaneMovesAsideAMomentLater) {
    buildRace(true, 3);
    auto& spawner = *engine().findComponent<RandomCarSpawner>(RandomCarSpawner::kObjectName);
    // Keeps new cars from arriving during the short run.
    spawner.spawnInterval = 1.0e9f;
    frames(2);
    TrafficMover* ahead = nullptr;
    for (TrafficMover* tm : spawner.passiveTrafficList())
        if (tm->getHalfWidth() < 8.0f && !tm->isSpeedy) {
            ahead = tm;
            break;
        }
    ASSERT_NE(ahead, nullptr);
    // The player goes to the same lane index the chosen car is spawned in.
    body()->setLocalPosition(withX(body()->localPosition(), spawner.getLanes()[2]));
    spawner.SpawnCar(*ahead, 2, 60.0f, 100.0f);
    ahead->setCanSwitchLane(5);
    const float before = ahead->switchLaneSpeed();
    // On and straight off again makes one flash.
    car().turnSelektorOn(true);
    car().turnSelektorOn(false);
    // The reaction is delayed: nothing is allowed yet after 0.25 s, but it must have happened by
    // 0.55 s.
    step(0.25);
    EXPECT_FALSE(ahead->getCanSwitchLane());
    step(0.3);
    EXPECT_GT(ahead->switchLaneSpeed(), before);
    EXPECT_TRUE(ahead->getCanSwitchLane() || ahead->getLaneSwitched());  // allowed to move aside, or already moving
}

}  // namespace
}  // namespace rl
