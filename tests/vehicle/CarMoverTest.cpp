/*
 * Drives the player car and its chase camera frame by frame and compares speed, gear, rpm,
 * steering, lane and camera values with worked numbers. The fixtures build a race without traffic
 * and run one frame before a test touches the car, except where a setting must be in place before
 * the build. Tests force a state by setting the speed, a touch or the tilt and then run frames,
 * because the car and the camera act on them during the frame. A frame is 1/60 s unless a test
 * passes its own length.
 */
#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "platform/Camera.h"
#include "vehicle/CameraShakerMover.h"
#include "world/RandomCarSpawner.h"

namespace rl {
namespace {

using testing::RaceFixture;

class Driving : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        withTraffic = false;
        buildRace();
        frames(1);
    }
    // Despite its name this stops nothing; it looks up a child of the body, here the stop light
    // objects.
    GameObject* stop(const char* name) { return body()->findChild(name); }
};

TEST_F(Driving, HeldGasSettlesJustBelowTopSpeedInThirdGear) {
    holdGas();
    step(60.0);
    EXPECT_LT(car().getSpeed(), 102.5f);
    EXPECT_GT(car().getSpeed(), 102.4f);
    EXPECT_EQ(car().getGear(), 3);
    // Third gear starts at 82 with 1100 rpm and gains 70 per unit: 70 * (102.5 - 82) + 1100 =
    // 2535.
    EXPECT_NEAR(car().getRpm(), 2535.0f, 3.0f);
    EXPECT_FLOAT_EQ(car().getMaxSpeed(), 102.5f);
}

TEST_F(Driving, GearsShiftAtTheirSpeedsAndTheRpmCurveFollows) {
    // Power constant 1: up at 50, 82, 105, 130, 150, 175; rpm 85 per unit in first, 70 above.
    // First gear's curve starts at the base speed, 25: the idle, where the engine plays its loop
    // at the pitch it was made at.
    struct Case {
        float speed;
        int gear;
        float rpm;
    };
    // Above first gear the rpm is 70 times the speed beyond the gear's shift point plus that
    // gear's starting rpm. At 100 the car is in third, which begins at 82, so 70 * 18 + 1100 =
    // 2360.
    const Case cases[] = {{25, 1, 0},
                          {40, 1, 85 * 15},
                          {60, 2, 70 * 10 + 400},
                          {100, 3, 70 * 18 + 1100},
                          {120, 4, 70 * 15 + 1600},
                          {140, 5, 70 * 10 + 2000},
                          {160, 6, 70 * 10 + 2400},
                          {190, 7, 70 * 15 + 3150}};
    CarMover& c = car();
    // The normal top speed of 102.5 would cap the faster cases, which go up to 190.
    c.maxSpeed = 400;
    for (const Case& k : cases) {
        c.setSpeed(k.speed + 1.5f / 60.0f);  // the coasting loss of one frame brings it back to k.speed
        // Shifting takes frames, and the car would coast meanwhile, so the speed is set again
        // before each one. The limit of 400 frames makes a gear that is not reached fail the
        // checks below instead of hanging the test.
        for (int i = 0; i < 400 && (c.changingGear || c.getGear() != k.gear); ++i) {
            c.setSpeed(k.speed + 1.5f / 60.0f);
            frames(1);
        }
        c.setSpeed(k.speed + 1.5f / 60.0f);
        frames(1);
        EXPECT_EQ(c.getGear(), k.gear) << k.speed;
        EXPECT_NEAR(c.getRpm(), k.rpm, 1.0f) << k.speed;
    }
}

TEST_F(Driving, NoSpeedGainOrCoastingLossDuringAGearChange) {
    CarMover& c = car();
    c.setSpeed(49.9f);
    // At 49.9 first gear turns at 85 * 24.9, about 2117 rpm, while second at 50.2 wants 70 * 0.2 +
    // 400 = 414. The rpm has to fall that far, which keeps the gear change going long enough to
    // observe.
    frames(1);  // first gear's rpm at 49.9: above second gear's target
    holdGas();
    c.setSpeed(50.2f);
    frames(1);  // up-shift to 2nd starts the gear change
    ASSERT_TRUE(c.changingGear);
    const float s = c.getSpeed();
    frames(2);
    // Exactly equal: held gas adds nothing and coasting takes nothing while the gears change. Once
    // the change ends, the gas works again.
    EXPECT_FLOAT_EQ(c.getSpeed(), s);
    while (c.changingGear) frames(1);
    frames(1);
    EXPECT_GT(c.getSpeed(), s);
}

TEST_F(Driving, BrakingStopsAtBaseSpeedAndLightsStopsOnlyAboveIt) {
    CarMover& c = car();
    c.setSpeed(80);
    c.setBrakePressed(true);  // tilt steering with manual gas: the touch zones decide, so brake by touch
    engine().input().touches = {Touch{1, {10.0f, 10.0f}, TouchPhase::Stationary}};
    frames(2);
    EXPECT_TRUE(c.stopsOn);
    EXPECT_TRUE(stop("stop_left")->activeSelf());
    // Braking takes 107.5 per second, about 1.79 in a frame. Two frames must cost more than one
    // frame's worth, so the speed is below 78.21.
    EXPECT_LT(c.getSpeed(), 80.0f - 107.5f / 60.0f);
    // From 80 down to 25 at 107.5 per second takes about 0.51 s, so most of these two seconds are
    // spent braking at base speed, where the lights must be off again.
    step(2.0);
    EXPECT_FLOAT_EQ(c.getSpeed(), 25.0f);
    EXPECT_FALSE(c.stopsOn);
    EXPECT_FALSE(stop("stop_left")->activeSelf());
    EXPECT_FLOAT_EQ(c.timeGasPressed, 0.0f);
    // The counter goes up with the frames in which the brake is held, not with separate presses.
    // Passing 100 here shows that it also counts at base speed, since the slowing itself lasts
    // only about 31 frames.
    EXPECT_GT(GameStateManager::timesBrakePressed, 100);
}

TEST_F(Driving, StopLightsStayOffWhileBlinking) {
    GameStateManager::carState = CarState::BLINKING;
    car().setSpeed(80);
    engine().input().touches = {Touch{1, {10.0f, 10.0f}, TouchPhase::Stationary}};
    frames(3);
    // The brake does register while the car blinks; only the lights are held back.
    EXPECT_TRUE(car().getBrakeToSkid());
    EXPECT_FALSE(car().stopsOn);
}

TEST_F(Driving, WallScrapeCostsThirteenOnceUntilTheCarComesBackInside) {
    CarMover& c = car();
    c.setSpeed(90);
    // The road edge is at 50 from the centre, and the half that the car takes up is carried by
    // carWidth, so this is the furthest x the body may reach.
    const float limit = 50.0f - c.carWidth;
    GameObject* b = body();
    auto pushTo = [&](float x) { b->setLocalPosition(withX(b->localPosition(), x)); };
    frames(1);
    const float before = c.getSpeed();
    pushTo(limit + 3);
    frames(1);
    // One hit costs 13, and the same frame also takes the usual coasting loss of 1.5 per second.
    // The body is put back exactly on the limit.
    EXPECT_NEAR(c.getSpeed(), before - 13.0f - 1.5f / 60.0f, 0.01f);
    EXPECT_FLOAT_EQ(b->localPosition().x, limit);
    // Thirty more frames against the wall must not count as new hits, or a long scrape would drain
    // the speed at 13 a frame.
    for (int i = 0; i < 30; ++i) {
        pushTo(limit + 1);
        frames(1);
    }
    EXPECT_EQ(c.wallHits(), 1);
    pushTo(limit - 1.0f);  // not far enough inside to re-arm
    frames(1);
    pushTo(limit + 1);
    frames(1);
    EXPECT_EQ(c.wallHits(), 1);
    // Two units inside the limit re-arm the hit, where one unit did not, so trembling along the
    // wall stays a single hit.
    pushTo(limit - 2.0f);
    frames(1);
    pushTo(limit + 1);
    frames(1);
    EXPECT_EQ(c.wallHits(), 2);
}

// The tilt is multiplied by six to get the steering value, so 0.95 / 6 gives 0.95, which is not
// yet enough, and 0.96 / 6 gives 0.96, which is. Steering to positive x asks for the left skid and
// to negative x for the right one.
TEST_F(Driving, SkidRequestsNeedSteeringBeyondPointNinetyFive) {
    CarMover& c = car();
    for (auto [tilt, left, right] : {std::tuple{0.95f / 6.0f, false, false}, std::tuple{0.96f / 6.0f, true, false},
                                     std::tuple{-0.96f / 6.0f, false, true}}) {
        engine().input().acceleration.x = tilt;
        frames(1);
        EXPECT_EQ(c.getLeftToSkid(), left) << tilt;
        EXPECT_EQ(c.getRightToSkid(), right) << tilt;
    }
    engine().input().acceleration.x = 1.0f;  // far past full tilt: the steering value stops at 1
    frames(1);
    EXPECT_FLOAT_EQ(c.getHorizontal(), 1.0f);
}

TEST_F(Driving, SteeringLeansTheBodyAndTheLeanMovesTheCarSideways) {
    // Towards the centre line from the start lane right of it: the wider side of the road.
    const float start = car().getPosX();
    ASSERT_GT(start, 0.0f);
    // A tilt of -1/6 is full steering, -1, towards lower x.
    engine().input().acceleration.x = -1.0f / 6.0f;
    car().setSpeed(100);
    step(0.5);
    EXPECT_LT(car().getRotZ(), 0.0f);
    EXPECT_LT(car().getPosX(), start - 5.0f);
    engine().input().acceleration.x = 0.0f;
    // One second lets the body come upright before the position is taken; sideways motion comes
    // from the lean, so it fades only as the lean does.
    step(1.0);
    const float x = car().getPosX();
    step(0.5);
    EXPECT_NEAR(car().getPosX(), x, 0.5f);  // upright again: no more sideways motion
}

TEST_F(Driving, DigitalButtonsRampAtSixPerSecondAndReturnToCentre) {
    GameStateManager::controllerMode = ControllerMode::DIGITAL;
    CarMover& c = car();
    c.setRightPressed(true);
    frames(6);
    // Each frame adds 6 / 60 = 0.1, so six frames give 0.6.
    EXPECT_NEAR(c.getHorizontal(), 0.6f, 1e-4f);
    frames(20);
    // The ramp stops once it has reached 1, so the last step may carry it past by up to 0.1. Code
    // that uses the value must accept up to 1.1 with the buttons.
    EXPECT_LE(c.getHorizontal(), 1.0f + 6.0f / 60.0f);
    EXPECT_GE(c.getHorizontal(), 1.0f);
    c.setLeftPressed(true);  // both held: back to centre
    frames(30);
    // From at most 1.1 the way back takes about 11 frames. After 30 the value must be exactly
    // zero, not swinging around it by a step.
    EXPECT_FLOAT_EQ(c.getHorizontal(), 0.0f);
}

TEST_F(Driving, LaneIsTheNearestOneLowerIndexOnATie) {
    auto* spawner = engine().findComponent<RandomCarSpawner>(RandomCarSpawner::kObjectName);
    const auto lanes = spawner->getLanes();
    ASSERT_GE(lanes.size(), 2u);
    body()->setLocalPosition(withX(body()->localPosition(), lanes[1] + 0.1f));
    EXPECT_EQ(car().getCurLaneNo(), 1);
    // Halfway between two lanes both are equally near, and the lower index wins. The lane is read
    // straight after the move, with no frame in between.
    body()->setLocalPosition(withX(body()->localPosition(), (lanes[0] + lanes[1]) / 2.0f));
    EXPECT_EQ(car().getCurLaneNo(), 0);
}

class StartLane : public RaceFixture {};

TEST_F(StartLane, ThePlayerStartsInTheInnerLaneOfItsOwnSideNotOnTheCentreLine) {
    // Lane 2 is the first right of the line; with left-hand traffic lane 1, the first left of it.
    struct Case {
        bool leftHand;
        int lane;
    };
    for (const Case c : {Case{false, 2}, Case{true, 1}}) {
        // The reset comes first because it would clear the traffic side set next, and that side
        // must be set before the build, which places the car by it.
        GameStateManager::resetStatics();
        GameStateManager::leftHandTrafficEnabled = c.leftHand;
        withTraffic = false;
        buildRace();
        frames(1);
        const auto lanes = engine().findComponent<RandomCarSpawner>(RandomCarSpawner::kObjectName)->getLanes();
        ASSERT_GE(lanes.size(), 4u);
        EXPECT_FLOAT_EQ(car().getPosX(), lanes[static_cast<std::size_t>(c.lane)]) << c.leftHand;
        EXPECT_EQ(car().getCurLaneNo(), c.lane);
        EXPECT_NE(car().getPosX(), 0.0f);
    }
}

class BurnOut : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        withTraffic = false;
    }
};

// The limit is strict: 84 gives no skid, 84.5 does. The request may last only some frames, so each
// frame of the first second is looked at and any hit is remembered.
TEST_F(BurnOut, LaunchSkidNeedsCarSpeedAboveEightyFourAndGasHeldInFirst) {
    for (auto [carSpeed, expected] : {std::pair{84.0f, false}, std::pair{84.5f, true}}) {
        GameStateManager::carSpeed = carSpeed;
        buildRace();
        holdGas();
        bool skidded = false;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            skidded = skidded || car().getAtLaunchToSkid();
        }
        EXPECT_EQ(skidded, expected) << carSpeed;
    }
}

// Camera -------------------------------------------------------------------------------------------------

class ChaseCamera : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        withTraffic = false;
        buildRace();
        frames(1);
        cam = engine().findWithTag(kMainCameraTag)->getComponent<CameraShakerMover>();
    }
    CameraShakerMover* cam = nullptr;
};

TEST_F(ChaseCamera, DistanceAndTiltFollowSpeedWithinLimits) {
    struct Case {
        float speed, distance, tilt;
    };
    // Distance grows with speed from 78 to 85 while the tilt falls from 28.8 to 25.5. Speeds 30
    // and 50 give the same pair, which shows the lower limit; 104 lies between the limits.
    for (Case c : {Case{30, 78, 28.8f}, Case{50, 78, 28.8f}, Case{300, 85, 25.5f}, Case{104, 81, 28.15f}}) {
        car().maxSpeed = 400;
        // Ten seconds at a held speed let the smoothed values settle. The real gap gets a wider
        // tolerance than the wanted one because the camera trails a moving car.
        for (int i = 0; i < 600; ++i) {
            car().setSpeed(c.speed + 1.5f / 60.0f);
            frames(1);
        }
        EXPECT_NEAR(cam->carCameraDistanceToBe, c.distance, 0.02f) << c.speed;
        EXPECT_NEAR(cam->targetAngle, c.tilt, 0.02f) << c.speed;
        EXPECT_NEAR(car().getPosZ() - cam->getPosZ(), c.distance, 0.2f) << c.speed;
        EXPECT_NEAR(cam->gameObject().eulerAngles().x, c.tilt, 0.05f) << c.speed;
    }
}

TEST_F(ChaseCamera, AtAnyFrameRateTheGapToTheWantedDistanceNeverGrows) {
    // Frames last up to 1/3 s; the catch-up step must never overshoot the gap it closes.
    for (const float dt : {1.0f / 60.0f, 0.1f, 0.2f, 1.0f / 3.0f}) {
        buildRace();
        frames(1);
        // The build replaced the race, so the camera found in SetUp belongs to the old scene and
        // must be looked up again.
        cam = engine().findWithTag(kMainCameraTag)->getComponent<CameraShakerMover>();
        Vec3 p = cam->gameObject().position();
        p.z -= 30.0f;  // thirty units too far behind
        cam->gameObject().setPosition(p);
        // One unit above the thirty added, so the first frame has some room; from then on each
        // frame is held to the gap before it.
        float error = 30.0f + 1.0f;
        for (int i = 0; i < 40; ++i) {
            car().setSpeed(100.0f);
            engine().frame(dt);
            // The absolute value makes a camera that swings past its place count as an error as
            // well, which a long frame could cause if the catch-up were not limited.
            const float now = std::fabs(car().getPosZ() - cam->getPosZ() - cam->carCameraDistanceToBe);
            ASSERT_LE(now, error + 1e-3f) << "frame time " << dt << ", frame " << i;
            error = now;
        }
        EXPECT_LT(error, 0.5f) << "frame time " << dt;
    }
}

TEST_F(ChaseCamera, ShakesKeepTheStrongerAndLongerWithinTheirCaps) {
    cam->shakeWithDurationAndAmount(24);  // 24/120 + 0.2 = 0.4 s
    EXPECT_FLOAT_EQ(cam->shakeDuration, 0.4f);
    EXPECT_FLOAT_EQ(cam->shakeAmount, 24.0f);
    cam->shakeWithDurationAndAmount(6);  // weaker and shorter: the running shake wins
    EXPECT_FLOAT_EQ(cam->shakeDuration, 0.4f);
    EXPECT_FLOAT_EQ(cam->shakeAmount, 24.0f);
    // 500 would give 500 / 120 + 0.2, about 4.4 s, so both caps apply: 0.9 s and an amount of 100.
    cam->shakeWithDurationAndAmount(500);
    EXPECT_FLOAT_EQ(cam->shakeDuration, 0.9f);
    EXPECT_FLOAT_EQ(cam->shakeAmount, 100.0f);
    // Unlike the call above, this one replaces the running shake even though its own is weaker and
    // shorter.
    cam->shakeWithSpeed(100);
    EXPECT_FLOAT_EQ(cam->shakeDuration, 0.3f);
    EXPECT_FLOAT_EQ(cam->shakeAmount, 3.5f);
}

TEST_F(ChaseCamera, ShakeStaysInsideItsBoxAndEnds) {
    const Vec3 start = cam->initCameraPos;
    car().setSpeed(100);
    cam->shakeWithDurationAndAmount(100);
    // An amount of 100 gives about 1.03 s, capped to 0.9 s or 54 frames, so 60 frames run past the
    // end. Only x and y are held to the box, since z follows the car.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        const Vec3 p = cam->gameObject().position();
        ASSERT_LE(std::fabs(p.x - start.x), 0.25f + 1e-4f);
        ASSERT_LE(std::fabs(p.y - start.y), 0.5f + 1e-4f);
    }
    EXPECT_FALSE(cam->isShaking);
}

TEST_F(ChaseCamera, WhileCrashedTheCameraKeepsTheCarsSpeedWithoutClosingTheGap) {
    car().setSpeed(80);
    frames(30);
    GameStateManager::leftExtraLife = true;  // the run goes on: the wreck waits for its restore
    GameStateManager::carState = CarState::CRASHED;
    const float gap = car().getPosZ() - cam->getPosZ();
    const float speed = car().getSpeed();
    car().setEnabled(false);  // a crashed car stands; the camera moves on at its speed
    frames(30);
    // Thirty frames are half a second, hence the 0.5. At a speed near 79 the camera moves about
    // 128 units while the wreck stands, so the gap can turn negative as the camera passes it.
    EXPECT_NEAR(car().getPosZ() - cam->getPosZ(), gap - speed * 3.23f * 0.5f, 0.05f);
}

}  // namespace
}  // namespace rl
