/*
 * Checks single traffic cars in a small headless race world: how they follow, brake, change lane,
 * fade out, park and start another trip. A test builds a pool, either of plain cars with known
 * sizes or of the game's own templates where lamps, shadows or sirens matter, puts cars on the
 * road with SpawnCar, steps the engine and reads the car's state. Order counts: statics such as
 * difficultyMode are set before the build, and pool cars exist only after it. The player stands at
 * z = 0 unless a test moves it, so zAhead is then the car's own z.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "WorldFixture.h"
#include "content/TrafficContent.h"
#include "content/traffic/TrafficData.h"
#include "platform/Renderer.h"
#include "vehicle/SignalBlinker.h"
#include "world/AmbulanceController.h"

namespace rl::test {
namespace {

// WorldTest resets the global statics before and after each test, so a test may change them
// without putting them back.
class TrafficMoverTest : public WorldTest {
protected:
    /// The spawner with the game's own templates (signals, lights, sirens).
    void buildWithGameCars() {
        // Registration has to come before build(), whose first frame makes the pool from these
        // paths.
        content::registerTraffic(engine);
        const content::TrafficData data = content::loadTrafficData(content::defaultTrafficDataPath());
        std::vector<std::string> paths;
        for (const auto& t : data.templates) paths.push_back(content::trafficTemplatePath(t.name));
        build(paths);
    }
    TrafficMover& byName(const std::string& name) {
        for (TrafficMover* tm : spawner->pool())
            if (tm->gameObject().templatePath == content::trafficTemplatePath(name)) return *tm;
        // ADD_FAILURE marks the test as failed but lets it run on, so a reference must still be
        // returned; the first pool car serves, which needs a pool that is not empty.
        ADD_FAILURE() << "no template " << name;
        return *spawner->pool().front();
    }
    // A car counts as parked only when three things agree: it is in the passive list, its mover is
    // disabled and it stands exactly at kParkedZ. A car that is half put away therefore fails the
    // check.
    bool parked(const TrafficMover& tm) const {
        const auto& p = spawner->passiveTrafficList();
        return std::find(p.begin(), p.end(), &tm) != p.end() && !tm.enabled() && tm.getPosZ() == TrafficMover::kParkedZ;
    }
};

TEST_F(TrafficMoverTest, FollowingSlowsDownWithoutEverSpeedingUpAndNudgesTheCarAhead) {
    // With the default sizes the follower's front is at 214 and the rear ahead at 288, so the pair
    // starts 74 apart and does not overlap.
    build(registerTestCars(engine, 3));
    TrafficMover& ahead = spawn(1, 1, 40.0f, 300.0f);
    TrafficMover& follower = spawn(0, 1, 80.0f, 200.0f);
    follower.setCanSwitchLane(5);
    ahead.setCanSwitchLane(5);
    float last = follower.getSpeed();
    bool nudged = false;
    for (int i = 0; i < 150; ++i) {  // 3 s, well before a speed-change try
        run(kStep);
        EXPECT_LE(follower.getSpeed(), last + 1e-4f) << "step " << i;
        last = follower.getSpeed();
        // Kept as a running "or", because the push has to show in at least one step and not
        // necessarily in the last.
        nudged = nudged || ahead.getSpeed() > 40.0f;
    }
    EXPECT_LT(follower.getSpeed(), 80.0f);
    EXPECT_TRUE(nudged);
    // The braking rate comes from the speed of this trip: 0.6 * 80 = 48 speed units per second.
    EXPECT_FLOAT_EQ(follower.maxBrakePower(), 0.6f * 80.0f);
}

TEST_F(TrafficMoverTest, AParkedCarsNextTripKeepsNothingOfTheLastOnesRoutines) {
    buildWithGameCars();
    spawner->spawnInterval = 1.0e9f;
    TrafficMover& car = spawn(0, 1, 60.0f, 300.0f);
    car.setCanSwitchLane(5);
    car.slowlyDecreaseSpeed();  // toward 55
    car.switchLane(2);
    run(0.1);
    // Proves that the slowing routine is really at work before the reset; without it the checks at
    // the end could pass with nothing to cancel.
    ASSERT_LT(car.getSpeed(), 60.0f);
    car.reset();
    // Put straight back on the road, before the old routines would next have looked.
    spawn(0, 0, 60.0f, 300.0f).setCanSwitchLane(5);
    // Leftovers of the first trip would pull the car toward speed 55 and lane 2, while the second
    // trip should hold 60 in lane 0, so either one would show.
    run(2.0);
    EXPECT_FLOAT_EQ(car.getSpeed(), 60.0f) << "braking toward the old trip's target";
    EXPECT_FLOAT_EQ(car.getCurPosX(), spawner->getLanes()[0]) << "sliding toward the old trip's lane";
    EXPECT_EQ(car.getLaneNo(), 0);
    EXPECT_FALSE(car.getLaneSwitched());
}

TEST_F(TrafficMoverTest, BrakeLightsGoOnBehindASlowerCar) {
    buildWithGameCars();
    TrafficMover& ahead = spawn(1, 2, 30.0f, 300.0f);
    TrafficMover& follower = spawn(0, 2, 70.0f, 230.0f);
    ahead.setCanSwitchLane(5);
    follower.setCanSwitchLane(5);
    run(kStep);
    EXPECT_TRUE(follower.stopsOn());
    // Fatal on purpose, since the next line dereferences the pointer.
    ASSERT_NE(follower.crashedMover(), nullptr);
    EXPECT_TRUE(follower.crashedMover()->stopsOn());
    EXPECT_TRUE(follower.gameObject().findChild("stop_left")->activeSelf());
}

TEST_F(TrafficMoverTest, OverlappingTheCarAheadTakesItsSpeedLessSix) {
    build(registerTestCars(engine, 3));
    TrafficMover& ahead = spawn(1, 1, 40.0f, 300.0f);
    TrafficMover& follower = spawn(0, 1, 80.0f, 290.0f);  // front 304 beyond the rear 288 ahead
    ahead.setEnabled(false);                              // holds still
    run(kStep);
    // The disabled car does not move but still reports speed 40, so the follower gets 40 - 6 = 34
    // in a single step. Ordinary braking at 48 per second would only have brought it from 80 to
    // 79.04.
    EXPECT_FLOAT_EQ(follower.getSpeed(), 34.0f);
    ahead.setSpeed(0.0f);
    run(kStep);
    EXPECT_FLOAT_EQ(follower.getSpeed(), -6.0f) << "rolls backwards behind a stopped car";
}

TEST_F(TrafficMoverTest, MaximumBrakingPowerIsNeverLowered) {
    build(registerTestCars(engine, 3));
    TrafficMover& ahead = spawn(1, 1, 40.0f, 300.0f);
    TrafficMover& follower = spawn(0, 1, 80.0f, 200.0f);
    ahead.setEnabled(false);
    run(kStep);
    ASSERT_FLOAT_EQ(follower.maxBrakePower(), 48.0f);
    // Both cars go back to the pool here, because the second trip uses the same two objects again
    // and the kept braking power belongs to the object.
    follower.reset();
    ahead.reset();
    EXPECT_FLOAT_EQ(follower.maxBrakePower(), 48.0f) << "not even by reset()";
    // A second trip at a low speed still brakes at the old, larger rate.
    TrafficMover& slow = spawn(1, 2, 10.0f, 400.0f);
    slow.setEnabled(false);
    TrafficMover& again = spawn(0, 2, 30.0f, 300.0f);
    again.setCanSwitchLane(5);
    run(kStep);
    // The old rate gives 30 - 48 * 0.02 = 29.04. A rate worked out afresh from speed 30 would be
    // 18 and give 29.64, far outside the tolerance.
    EXPECT_NEAR(again.getSpeed(), 30.0f - 48.0f * kStep, 1e-4f);
    EXPECT_FLOAT_EQ(again.maxBrakePower(), 48.0f);
}

TEST_F(TrafficMoverTest, ALaneChangeTowardsALaneAlreadyPassedEndsAtOnce) {
    buildWithGameCars();
    TrafficMover& tm = spawn(0, 1, 60.0f, 300.0f);
    tm.setPosX(-40.0f);  // already beyond the centre of lane 0 (-37.5)
    // Going from lane 1 to lane 0 means moving toward smaller x, and -40 is already past -37.5, so
    // the change is over within this call and no frame is run.
    tm.switchLane(0);
    EXPECT_FALSE(tm.getLaneSwitched());
    EXPECT_FALSE(tm.getCanSwitchLane());
    ASSERT_NE(tm.leftSignal(), nullptr);
    EXPECT_FALSE(tm.leftSignal()->isSignalOn());
    EXPECT_FALSE(tm.leftSignal()->isLampLit());
    // The car stays where it was and is not pulled back to the lane centre, yet the change is
    // still counted below.
    EXPECT_FLOAT_EQ(tm.getCurPosX(), -40.0f);
    EXPECT_EQ(spawner->counters().laneChanges, 1);
}

TEST_F(TrafficMoverTest, ALaneChangeSignalsMovesOverAndStopsOnTheNewLane) {
    buildWithGameCars();
    TrafficMover& tm = spawn(0, 1, 60.0f, 300.0f);
    tm.setCanSwitchLane(5);
    tm.switchLane(2);
    EXPECT_TRUE(tm.getLaneSwitched());
    ASSERT_NE(tm.rightSignal(), nullptr);
    EXPECT_TRUE(tm.rightSignal()->isSignalOn());
    int lampChanges = 0;
    bool lit = tm.rightSignal()->isLampLit();
    // The cap of 600 frames is 10 s of game time, so a lane change that never ends fails the check
    // after the loop instead of hanging the test.
    for (int i = 0; i < 600 && tm.getLaneSwitched(); ++i) {
        engine.frame(1.0f / 60.0f);
        // Counts each switch of the lamp between lit and dark; the six asked for below make three
        // full blinks.
        if (tm.rightSignal()->isLampLit() != lit) ++lampChanges, lit = !lit;
    }
    EXPECT_FALSE(tm.getLaneSwitched());
    EXPECT_EQ(tm.getLaneNo(), 2);
    EXPECT_GE(tm.getCurPosX(), 12.5f);
    // The car is not snapped to the centre at 12.5, so up to one frame's sideways movement beyond
    // it is allowed.
    EXPECT_LT(tm.getCurPosX(), 12.5f + 1.0f) << "stops in the frame it crosses the centre";
    EXPECT_FALSE(tm.rightSignal()->isSignalOn());
    EXPECT_GE(lampChanges, 6) << "the indicator blinked";
}

// One row of the table: where the other car stands in lane 1, and whether our car in lane 0 may
// then move over.
struct LaneFreeCase {
    const char* what;
    float otherZ;  // -1: no other car
    bool changes;
};

// GoogleTest finds this overload by argument type and prints the row's description instead of its
// raw bytes.
void PrintTo(const LaneFreeCase& c, std::ostream* os) { *os << c.what; }

class TrafficLaneFree : public TrafficMoverTest, public ::testing::WithParamInterface<LaneFreeCase> {};

TEST_P(TrafficLaneFree, ChangesLaneOnlyWhenTheTargetLaneIsFree) {
    // These equal the default sizes but are written out because the z values in the table depend
    // on them.
    build(registerTestCars(engine, 3, {6.0f, 14.0f, 12.0f}));
    const LaneFreeCase c = GetParam();
    // Disabled so that it stays at the z of the table. At 250, for example, it covers 238 .. 264
    // and blocks the lane, while at 200 its front reaches only 214, short of 233.
    if (c.otherZ >= 0.0f) spawn(1, 1, 60.0f, c.otherZ).setEnabled(false);
    TrafficMover& tm = spawn(0, 0, 60.0f, 300.0f);
    tm.setCanSwitchLane(0);
    run(kStep);
    EXPECT_EQ(tm.getLaneSwitched(), c.changes) << c.what;
}

// Ours covers 288 .. 314; lane 1 must be free from 55 behind its rear to 110 beyond its front
// (233 .. 424), so another car of the same size blocks it from z 219 to 436.
INSTANTIATE_TEST_SUITE_P(
    Table, TrafficLaneFree,
    ::testing::Values(LaneFreeCase{"empty lane", -1.0f, true}, LaneFreeCase{"a car beside", 300.0f, false},
                      LaneFreeCase{"a car 40 behind", 250.0f, false}, LaneFreeCase{"a car 100 ahead", 400.0f, false},
                      LaneFreeCase{"a car far ahead", 460.0f, true}, LaneFreeCase{"a car far behind", 200.0f, true}));

TEST_F(TrafficMoverTest, AStoppedCarFadesOutInTenFlipsAndIsParkedWhole) {
    buildWithGameCars();
    TrafficMover& tm = byName("sedan_blue");
    spawner->SpawnCar(tm, 2, 0.0f, 300.0f);
    tm.setCanSwitchLane(5);
    run(0.9);
    EXPECT_TRUE(tm.isFadingOut());
    // Still short of the tenth flip after 0.9 s; the 0.6 s that follow must hold the last flip and
    // the parking.
    EXPECT_LE(tm.fadeFlips(), 9);
    EXPECT_FALSE(parked(tm));
    run(0.6);
    EXPECT_TRUE(parked(tm));
    EXPECT_EQ(spawner->counters().parked, 1);
    // Flipping switches renderers on and off, so a car parked in the wrong phase would begin its
    // next trip with parts missing. Only the ground light and the indicators may be off here.
    for (Renderer* r : tm.fullBodyComponents()) {
        const std::string& n = r->gameObject().name();
        if (n == "tr_light_ground")
            EXPECT_FALSE(r->enabled()) << "no light pool in daylight";
        else if (n == "signal_left" || n == "signal_right")
            EXPECT_FALSE(r->enabled()) << "indicators off";
        else
            EXPECT_TRUE(r->enabled()) << n;
    }
}

TEST_F(TrafficMoverTest, ACarPushedOffTheRoadFadesOutWhileMoving) {
    build(registerTestCars(engine, 2));
    TrafficMover& tm = spawn(0, 3, 60.0f, 300.0f);
    tm.setCanSwitchLane(5);
    // Only x is changed; the car keeps its speed of 60, so the fade has to start from the position
    // and not from standing still.
    tm.setPosX(41.0f);
    run(kStep);
    EXPECT_TRUE(tm.isFadingOut());
    run(1.5);
    EXPECT_TRUE(parked(tm));
}

// One row of the table; zAhead is measured from the player, negative values lying behind.
struct ParkCase {
    const char* what;
    int lane;  // lanes 0 and 1 come towards the player in two-way traffic
    float zAhead;
    bool parked;
};

void PrintTo(const ParkCase& c, std::ostream* os) { *os << c.what; }

class TrafficParking : public TrafficMoverTest, public ::testing::WithParamInterface<ParkCase> {};

TEST_P(TrafficParking, ParksBehindThePlayerAndFarAhead) {
    GameStateManager::difficultyMode = DifficultyMode::CIFT_YON;
    build(registerTestCars(engine, 2));
    const ParkCase c = GetParam();
    // Away from zero, so that the distance to the player decides and not the plain z: -145 puts
    // the car at 855, which is still far along the road.
    setPlayerZ(1000.0f);
    TrafficMover& tm = spawn(0, c.lane, 30.0f, c.zAhead);
    tm.setCanSwitchLane(5);
    run(kStep);
    EXPECT_EQ(parked(tm), c.parked) << c.what;
}

// The test runs in the physics step, before the frame moves the car (about 1.9 units at speed 30).
INSTANTIATE_TEST_SUITE_P(Table, TrafficParking,
                         ::testing::Values(ParkCase{"just behind the player", 3, -135.0f, false},
                                           ParkCase{"more than 140 behind", 3, -145.0f, true},
                                           ParkCase{"oncoming, more than 140 behind", 0, -141.0f, true},
                                           ParkCase{"oncoming, passing the player", 0, -130.0f, false},
                                           ParkCase{"far ahead", 2, 1401.0f, true},
                                           ParkCase{"ahead within reach", 2, 1390.0f, false},
                                           ParkCase{"oncoming far ahead", 1, 1402.0f, true}));

TEST_F(TrafficMoverTest, HeadlightFlashSpeedsUpLaneChangesUntilParked) {
    build(registerTestCars(engine, 2));
    TrafficMover& tm = spawn(0, 1, 60.0f, 300.0f);
    tm.increaseSwitchLaneSpeed();
    EXPECT_FLOAT_EQ(tm.switchLaneSpeed(), 0.18f);
    tm.setCanSwitchLane(0);
    EXPECT_TRUE(tm.getCanSwitchLane());
    tm.reset();
    // The faster rate belongs to one trip only; reset() brings 0.18 back to 0.1.
    EXPECT_FLOAT_EQ(tm.switchLaneSpeed(), 0.1f);
}

TEST_F(TrafficMoverTest, OncomingCarsTurnAroundAndMoveTheirShadow) {
    GameStateManager::difficultyMode = DifficultyMode::CIFT_YON;
    buildWithGameCars();
    TrafficMover& tm = byName("sedan_red");
    ASSERT_NE(tm.shadow(), nullptr);
    // Copied before the first spawn, to compare with the shadow's place after an oncoming trip and
    // then a one-way trip.
    const Vec3 oneWay = tm.shadow()->localPosition();
    spawner->SpawnCar(tm, 0, 30.0f, 500.0f);
    EXPECT_EQ(tm.getDirection(), -1);
    // Turns the forward axis by the car's rotation; a z of -1 means that it faces the other way.
    EXPECT_NEAR((tm.gameObject().rotation() * Vec3(0, 0, 1)).z, -1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(tm.shadow()->localPosition().z, 1.2f);
    const float z = tm.getPosZ();
    run(0.5);
    EXPECT_LT(tm.getPosZ(), z) << "drives towards -z";
    tm.reset();
    spawner->SpawnCar(tm, 3, 30.0f, 500.0f);
    EXPECT_EQ(tm.getDirection(), 1);
    EXPECT_NEAR((tm.gameObject().rotation() * Vec3(0, 0, 1)).z, 1.0f, 1e-4f);
    EXPECT_EQ(tm.shadow()->localPosition(), oneWay);
}

TEST_F(TrafficMoverTest, AHitCarBrakesToAStandstillAndIsParked) {
    buildWithGameCars();
    TrafficMover& tm = byName("hatch_white");
    spawner->SpawnCar(tm, 2, 50.0f, 300.0f);
    tm.setCanSwitchLane(5);
    // Enabling this component stands in for a collision, so no second car is needed.
    tm.crashedMover()->setEnabled(true);
    tm.crashedMover()->turnSignalsOn(true);
    run(1.0);
    // From 50 to 30 in one second is a loss of 20 per second, so the car stands after about 2.5 s
    // and the remaining 1.5 s cover the fade and the parking.
    EXPECT_NEAR(tm.getSpeed(), 30.0f, 1.0f);
    EXPECT_TRUE(tm.leftSignal()->isSignalOn());
    run(3.0);
    EXPECT_TRUE(parked(tm));
    EXPECT_FALSE(tm.crashedMover()->enabled());
    EXPECT_FALSE(tm.leftSignal()->isSignalOn());
}

TEST_F(TrafficMoverTest, ACarWithoutItsCompanionsStillFadesAndParks) {
    engine.resources().addPrefab("test/bare_ambulance", [](GameObject& root) {
        root.addComponent<TrafficMover>().isAmbulance = true;  // no siren parts, no TrafficCrashedMover
    });
    build({"test/bare_ambulance"});
    TrafficMover& tm = spawn(0, 2, 0.0f, 300.0f);
    // There are no siren parts to switch, so the call must simply do no harm.
    tm.setSiren(true);
    run(1.5);
    EXPECT_TRUE(parked(tm));
}

TEST_F(TrafficMoverTest, AnAmbulanceSirenFlashesItsLampsAndStopsWhenParked) {
    GameStateManager::selectedLevel = Level::CITY_NIGHT;
    buildWithGameCars();
    TrafficMover& tm = byName("ambulance");
    AmbulanceController* ac = tm.ambulanceController();
    ASSERT_NE(ac, nullptr);
    spawner->SpawnCar(tm, 2, 40.0f, 300.0f);
    tm.setCanSwitchLane(5);
    tm.setSiren(true);
    EXPECT_TRUE(tm.gameObject().findChild("siren")->activeSelf());
    const bool left = ac->leftSiren->activeSelf();
    // Exactly one of the two lamps is lit at a time; which one comes first does not matter to the
    // test.
    EXPECT_NE(left, ac->rightSiren->activeSelf());
    EXPECT_EQ(ac->left_siren_ground->activeSelf(), left) << "night: the pools follow the lamps";
    // Long enough for the lamps to have changed places an odd number of times, so the left one is
    // now in the opposite state.
    run(0.52);
    EXPECT_NE(ac->leftSiren->activeSelf(), left);
    tm.reset();
    EXPECT_FALSE(ac->leftSiren->activeSelf());
    EXPECT_FALSE(ac->rightSiren->activeSelf());
    EXPECT_FALSE(tm.gameObject().findChild("siren")->activeSelf());
}

}  // namespace
}  // namespace rl::test
