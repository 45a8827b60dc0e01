/*
 * Checks how the spawner decides how many cars may be on the road, where a new one fits and which
 * car is next ahead in a lane. Tests set mode, density and game state, register car templates and
 * build, then either let the spawner draw traffic over time or place cars by pool index, lane,
 * speed and z. Cars switched off after placing stay where they are, so the position queries can be
 * worked out by hand. Pool order follows the order of the registered templates, which is what the
 * indices rely on. The pool's cars are split between an active and a passive list, and several
 * tests check that none is lost or doubled.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <set>

#include "WorldFixture.h"

namespace rl::test {
namespace {

class SpawnerTest : public WorldTest {};

// One moment in one mode: the limit expected after so many seconds, given the density setting and
// the number of cars in the pool.
struct LimitCase {
    GameMode mode;
    int density;
    int poolSize;
    double at;
    int expected;
};

// GoogleTest finds this overload by the argument's type and uses it to name a case in its output;
// without it the struct would be printed as raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << "mode " << static_cast<int>(c.mode) << ", density " << c.density << ", pool " << c.poolSize << ", at "
        << c.at << " s";
}

class SpawnerLimit : public WorldTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SpawnerLimit, FollowsTheModeAndGrowsEvery27Seconds) {
    const LimitCase c = GetParam();
    GameStateManager::gameMode = c.mode;
    GameStateManager::trafficDensity = c.density;
    GameStateManager::gameState = GameState::STARTING;  // the limit runs during the countdown too
    build(registerTestCars(engine, c.poolSize));
    run(c.at - kStep);
    EXPECT_EQ(spawner->maxActiveTrafficNo(), c.expected) << "at " << c.at << " s";
}

// The limit starts at 5 and gains one each 27 s: after nine steps (243 s) it is 14, and the tenth
// (270 s) drops it to 6, not to 5. A pool of 8 caps it, so it still reads 8 at 300 s, when the
// larger pool has already fallen back. The police chase reads 4 and free ride its density setting
// after the same 300 s.
INSTANTIATE_TEST_SUITE_P(
    Modes, SpawnerLimit,
    // Each 27 s wait ends in the first frame after it is over, so the steps come a frame or so late.
    ::testing::Values(LimitCase{GameMode::SPRINT, 0, 20, 1.0, 5}, LimitCase{GameMode::SPRINT, 0, 20, 26.9, 5},
                      LimitCase{GameMode::SPRINT, 0, 20, 27.2, 6}, LimitCase{GameMode::SPRINT, 0, 20, 242.9, 13},
                      LimitCase{GameMode::SPRINT, 0, 20, 243.5, 14}, LimitCase{GameMode::SPRINT, 0, 20, 269.9, 14},
                      LimitCase{GameMode::SPRINT, 0, 20, 270.5, 6}, LimitCase{GameMode::TIME_ATTACK, 0, 20, 243.5, 14},
                      LimitCase{GameMode::DAILY, 0, 20, 270.5, 6}, LimitCase{GameMode::SPRINT, 0, 8, 300.0, 8},
                      LimitCase{GameMode::POLICE, 0, 20, 300.0, 4}, LimitCase{GameMode::RELAX, 9, 20, 300.0, 9},
                      LimitCase{GameMode::RELAX, 0, 20, 300.0, 0}));

TEST_F(SpawnerTest, FreeRideAtDensityZeroSpawnsNothing) {
    GameStateManager::gameMode = GameMode::RELAX;
    GameStateManager::trafficDensity = 0;
    GameStateManager::gameState = GameState::RUNNING;
    build(registerTestCars(engine, 6));
    // Room for about a hundred attempts at one per 0.2 s, so a limit of zero is what stops them.
    run(20.0);
    EXPECT_EQ(spawner->counters().spawned, 0);
    EXPECT_TRUE(spawner->activeTrafficList().empty());
}

TEST_F(SpawnerTest, FreeRideDensityAbovePoolPutsTheWholePoolOnTheRoad) {
    GameStateManager::gameMode = GameMode::RELAX;
    GameStateManager::trafficDensity = 17;
    GameStateManager::gameState = GameState::RUNNING;
    build(registerTestCars(engine, 6));
    // An attempt can fail when the drawn place is taken, so the test waits until the passive list
    // is empty, for at most 150 * 0.2 = 30 s, and not for a fixed number of attempts.
    for (int i = 0; i < 150 && !spawner->passiveTrafficList().empty(); ++i) run(0.2);
    EXPECT_EQ(spawner->activeTrafficList().size(), 6u);
    EXPECT_EQ(spawner->counters().maxActive, 6);
}

TEST_F(SpawnerTest, NothingSpawnsUntilTheRaceRuns) {
    GameStateManager::gameState = GameState::STARTING;
    build(registerTestCars(engine, 6));
    // Fifteen intervals pass during the countdown. They must not pile up: once the race runs, 0.1
    // s brings a single car and not a burst.
    run(3.0);
    EXPECT_EQ(spawner->counters().spawned, 0);
    GameStateManager::gameState = GameState::RUNNING;
    run(0.1);
    EXPECT_EQ(spawner->counters().spawned, 1) << "one attempt per 0.2 s";
}

TEST_F(SpawnerTest, SpawnedCarsLieAheadOnALaneAtADrawnSpeed) {
    GameStateManager::gameState = GameState::RUNNING;
    build(registerTestCars(engine, 20));
    // Spawning is relative to the player: with it at z 100 the cars appear at 875 to 1099, which a
    // spawner measuring from 0 would miss.
    setPlayerZ(100.0f);
    run(1.1);  // five attempts
    ASSERT_FALSE(spawner->activeTrafficList().empty());
    for (TrafficMover* tm : spawner->activeTrafficList()) {
        // The player stands still and these cars drive away from it, so the lower bound needs no
        // allowance and the upper one grows by the furthest drive at top speed.
        const float ahead = tm->getPosZ() - 100.0f;  // spawned 775..999 ahead, then driven for at most 1.1 s
        EXPECT_GE(ahead, 775.0f);
        EXPECT_LE(ahead, 999.0f + 1.1f * spawner->trafficMaxSpeed() * TrafficMover::kSpeedFactor);
        // The car must sit on the centre of the lane it reports, so no lane change may have begun
        // yet.
        EXPECT_FLOAT_EQ(tm->getCurPosX(), spawner->lanes[static_cast<std::size_t>(tm->getLaneNo())]);
        EXPECT_GE(tm->getSpeed(), spawner->trafficMinSpeed());
        EXPECT_LE(tm->getSpeed(), spawner->trafficMaxSpeed());
        EXPECT_EQ(tm->getDirection(), 1);
        EXPECT_TRUE(tm->enabled());
    }
    // Every car is in exactly one list.
    std::set<TrafficMover*> seen(spawner->activeTrafficList().begin(), spawner->activeTrafficList().end());
    // insert reports false for a car that is already in the set, which catches one held by both
    // lists or twice by the passive one. The final size of 20 shows that none is missing.
    for (TrafficMover* tm : spawner->passiveTrafficList()) EXPECT_TRUE(seen.insert(tm).second);
    EXPECT_EQ(seen.size(), 20u);
}

TEST_F(SpawnerTest, AnOccupiedAreaSpawnsNothing) {
    GameStateManager::gameState = GameState::STARTING;
    // Four long cars that cover the whole spawn band (775..999 ahead) in every lane.
    build(registerTestCars(engine, 8, {6.0f, 200.0f, 200.0f}));
    // At z 887 with 200 to the front and back each car covers 687 to 1087, more than the whole
    // band. Switched off, it stays there, so the lane is blocked for all of the fifteen or so
    // attempts that follow.
    for (int lane = 0; lane < 4; ++lane) spawn(lane, lane, 0.0f, 887.0f).setEnabled(false);  // parked in place
    GameStateManager::gameState = GameState::RUNNING;
    run(3.0);
    // Cars placed by a test pass through the same counter as drawn ones, hence 4 and not 0.
    EXPECT_EQ(spawner->counters().spawned, 4) << "only the four placed by the test";
    EXPECT_EQ(spawner->activeTrafficList().size(), 4u);
}

struct AreaCase {
    float checkZ;
    bool empty;
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << "z " << c.checkZ; }

class SpawnerArea : public WorldTest, public ::testing::WithParamInterface<AreaCase> {};

// At 868.9 our front reaches 882.9, just short of 883, and the place is free; at 869.1 it reaches
// 883.1 and is not. Ahead, 931.1 puts our rear at 919.1, just past 919, while 930.9 leaves it at
// 918.9.
TEST_P(SpawnerArea, KeepsAMarginOfFiveAroundEveryCarInTheLane) {
    build(registerTestCars(engine, 3, {6.0f, 14.0f, 12.0f}));
    TrafficMover& other = spawn(0, 2, 50.0f, 900.0f);  // covers 888 .. 914
    other.setEnabled(false);
    const AreaCase c = GetParam();
    // The second pool car serves as the candidate. It is only measured, not placed, so both
    // questions see the same road.
    EXPECT_EQ(spawner->isAreaEmpty(2, c.checkZ, *spawner->pool()[1]), c.empty) << "at " << c.checkZ;
    EXPECT_TRUE(spawner->isAreaEmpty(1, c.checkZ, *spawner->pool()[1])) << "other lanes are free";
}

// Our car covers checkZ - 12 .. checkZ + 14; clear behind when checkZ + 14 < 888 - 5, ahead when checkZ - 12 > 914 + 5.
INSTANTIATE_TEST_SUITE_P(Positions, SpawnerArea,
                         ::testing::Values(AreaCase{868.9f, true}, AreaCase{869.1f, false}, AreaCase{900.0f, false},
                                           AreaCase{930.9f, false}, AreaCase{931.1f, true}));

struct AheadCase {
    const char* what;
    int lane;
    // The window is measured from our front: it runs from ourZ + front + from to ourZ + front +
    // to. A car is found when its length overlaps that stretch, so a negative from reaches back
    // beside and behind us.
    float ourZ, front, back, from, to;
    int expected;  // pool index, -1 none
};

void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.what; }

class SpawnerAhead : public WorldTest, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(SpawnerAhead, FindsTheNearestCarAheadInTheWindow) {
    build(registerTestCars(engine, 5, {6.0f, 10.0f, 10.0f}));
    // Lane 1: cars 0, 1, 2 at z 100, 200 and 200 (a tie: car 1 comes first); lane 2: car 3 at 5.
    spawn(0, 1, 50.0f, 100.0f).setEnabled(false);
    spawn(1, 1, 50.0f, 200.0f).setEnabled(false);
    spawn(2, 1, 50.0f, 200.0f).setEnabled(false);
    // Covers -5 to 15. Its rear lies below 0, which the query treats as no car even though the
    // window reaches it.
    spawn(3, 2, 50.0f, 5.0f).setEnabled(false);
    const AheadCase c = GetParam();
    TrafficMover* got = spawner->getTrafficAhead(c.lane, c.ourZ, c.front, c.back, c.from, c.to);
    TrafficMover* want = c.expected < 0 ? nullptr : spawner->pool()[static_cast<std::size_t>(c.expected)];
    EXPECT_EQ(got, want) << c.what;
    // The speed query must pick the same car as the one above; -1 stands for no car ahead.
    EXPECT_FLOAT_EQ(spawner->getTrafficSpeedAheadV2(c.lane, c.ourZ, c.front, c.back, c.from, c.to),
                    want ? want->getSpeed() : -1.0f)
        << c.what;
}

// Each car covers 10 either way. From z 105 the window 1 to 40 spans 116 to 155 and misses car 0
// (90 to 110), while -55 to 40 spans 60 to 155 and finds it. From 140 it starts at 95 and still
// touches car 0; from 190 it starts at 145, so car 1 is the answer. In the rear cases it ends at
// 89 or at 90, and touching at 90 counts.
INSTANTIATE_TEST_SUITE_P(
    Table, SpawnerAhead,
    ::testing::Values(
        AheadCase{"car ahead within reach", 1, 0.0f, 10.0f, 10.0f, 1.0f, 140.0f, 0},
        AheadCase{"window ends before its rear (90)", 1, 0.0f, 10.0f, 10.0f, 1.0f, 79.0f, -1},
        AheadCase{"window reaches its rear exactly", 1, 0.0f, 10.0f, 10.0f, 1.0f, 80.0f, 0},
        AheadCase{"other lane", 0, 0.0f, 10.0f, 10.0f, 1.0f, 140.0f, -1},
        AheadCase{"passed car 0, tie of 1 and 2 goes to the first spawned", 1, 150.0f, 10.0f, 10.0f, 1.0f, 140.0f, 1},
        AheadCase{"car beside is missed with a positive window", 1, 105.0f, 10.0f, 10.0f, 1.0f, 40.0f, -1},
        AheadCase{"negative window finds the car beside", 1, 105.0f, 10.0f, 10.0f, -55.0f, 40.0f, 0},
        AheadCase{"negative window finds a car just behind", 1, 140.0f, 10.0f, 10.0f, -55.0f, 20.0f, 0},
        AheadCase{"negative window does not reach far behind", 1, 190.0f, 10.0f, 10.0f, -55.0f, 20.0f, 1},
        AheadCase{"a car whose rear is below 0 counts as none", 2, -30.0f, 10.0f, 10.0f, 1.0f, 140.0f, -1},
        AheadCase{"player's query (back 10, window 1..180)", 1, 20.0f, 17.2f, 10.0f, 1.0f, 180.0f, 0}));

// The window's ends are distances ahead of our front, which for an oncoming car means towards
// smaller z.
struct OncomingCase {
    const char* what;
    float ourZ;
    float from, to;
    int expected;
};

void PrintTo(const OncomingCase& c, std::ostream* os) { *os << c.what; }

class SpawnerOncomingAhead : public WorldTest, public ::testing::WithParamInterface<OncomingCase> {};

TEST_P(SpawnerOncomingAhead, MirrorsTheQueryForCarsDrivingTowardsMinusZ) {
    GameStateManager::difficultyMode = DifficultyMode::CIFT_YON;
    build(registerTestCars(engine, 4, {6.0f, 10.0f, 8.0f}));
    // Oncoming lane 0: cars 0 and 1 at z 300 and 500, ours (car 2) placed per case.
    spawn(0, 0, 30.0f, 300.0f).setEnabled(false);
    spawn(1, 0, 30.0f, 500.0f).setEnabled(false);
    const OncomingCase c = GetParam();
    TrafficMover& ours = *spawner->pool()[2];  // asks from where it stands, not on the road itself
    // This car is not spawned, so the direction that spawning in an oncoming lane would give it is
    // set by hand.
    ours.setDirection(-1);
    ours.setPosZ(c.ourZ);
    TrafficMover* got = spawner->getTrafficAhead_Karsi_Yon(0, &ours, c.from, c.to);
    TrafficMover* want = c.expected < 0 ? nullptr : spawner->pool()[static_cast<std::size_t>(c.expected)];
    EXPECT_EQ(got, want) << c.what;
}

// Ours covers z - 10 .. z + 8 (its front points to -z); the window runs from z - 10 - to up to z - 10 - from.
INSTANTIATE_TEST_SUITE_P(Table, SpawnerOncomingAhead,
                         ::testing::Values(OncomingCase{"nearest ahead is the one at 500", 600.0f, 1.0f, 140.0f, 1},
                                           OncomingCase{"out of reach", 700.0f, 1.0f, 140.0f, -1},
                                           OncomingCase{"reach to its back exactly (508)", 658.0f, 1.0f, 140.0f, 1},
                                           OncomingCase{"between them, ahead is 300", 420.0f, 1.0f, 140.0f, 0},
                                           OncomingCase{"beside car 0 only with a negative window", 290.0f, -55.0f,
                                                        100.0f, 0},
                                           OncomingCase{"beside car 0, positive window", 290.0f, 1.0f, 100.0f, -1}));

TEST_F(SpawnerTest, TwoWayTrafficComesTowardsThePlayerInLanesZeroAndOneOnly) {
    GameStateManager::difficultyMode = DifficultyMode::CIFT_YON;
    GameStateManager::gameMode = GameMode::RELAX;
    // As many as the pool holds, eleven ordinary cars and one fast one, so free ride may put all
    // of them on the road.
    GameStateManager::trafficDensity = 12;
    GameStateManager::gameState = GameState::RUNNING;
    std::vector<std::string> paths = registerTestCars(engine, 11);
    engine.resources().addPrefab("test/speedy",
                                 [](GameObject& root) { root.addComponent<TrafficMover>().isSpeedy = true; });
    paths.push_back("test/speedy");
    build(paths);
    int oncoming = 0;
    for (int i = 0; i < 100; ++i) {
        run(0.2);
        for (TrafficMover* tm : spawner->activeTrafficList()) {
            const int lane = tm->getLaneNo();
            EXPECT_EQ(tm->getDirection(), lane <= 1 ? -1 : 1) << "lane " << lane;
            if (tm->getDirection() == -1) {
                // Counts sightings, so a car seen in ten samples adds ten. The spawner's own
                // counter below counts each spawn once.
                ++oncoming;
                EXPECT_FALSE(tm->getCanSwitchLane());
            }
        }
    }
    EXPECT_GT(oncoming, 0);
    EXPECT_GT(spawner->counters().oncoming, 0);
    EXPECT_LT(spawner->counters().oncoming, spawner->counters().spawned);
}

TEST_F(SpawnerTest, AFastCarInAnOncomingLaneDrivesAtTheClampedSpeed) {
    GameStateManager::difficultyMode = DifficultyMode::CIFT_YON;
    engine.resources().addPrefab("test/speedy",
                                 [](GameObject& root) { root.addComponent<TrafficMover>().isSpeedy = true; });
    std::vector<std::string> paths = registerTestCars(engine, 2);
    // Pool indices 0 and 1 are ordinary cars, 2 and 3 fast ones.
    paths.insert(paths.end(), {"test/speedy", "test/speedy"});
    build(paths);
    // In an oncoming lane the speed is held between 25 and 35: 70 comes down to 35 and 10 goes up
    // to 25. A fast car gets half as much again in the player's direction (70 * 1.5 = 105), but
    // that must not get past the limit in lanes 0 and 1.
    EXPECT_FLOAT_EQ(spawn(0, 0, 70.0f, 900.0f).getSpeed(), 35.0f);
    EXPECT_FLOAT_EQ(spawn(1, 1, 10.0f, 700.0f).getSpeed(), 25.0f);
    EXPECT_FLOAT_EQ(spawn(2, 1, 70.0f, 900.0f).getSpeed(), 35.0f) << "not 105";
    EXPECT_FLOAT_EQ(spawn(3, 3, 70.0f, 900.0f).getSpeed(), 105.0f);
}

TEST_F(SpawnerTest, WideVehiclesNeverChangeLanes) {
    build(registerTestCars(engine, 30, {8.5f, 30.0f, 30.0f}));
    // Thirty cars across all four lanes. Cars that share a lane are 4 * 80 = 320 apart and only 60
    // long, so they do not overlap.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(spawn(i, i % 4, 50.0f, 200.0f + 80.0f * i).getCanSwitchLane());
}

TEST_F(SpawnerTest, WarmUpShowsEveryCarOnceAndParksItAgain) {
    Globals::trafficWarmedUp = false;
    build(registerTestCars(engine, 5));
    int shownAtOnce = 0;
    // One car is shown per frame or so, and 20 frames are ample for five; the bound keeps a
    // warm-up that does not finish from hanging the test.
    for (int i = 0; i < 20 && !Globals::trafficWarmedUp; ++i) {
        int shown = 0;
        for (TrafficMover* tm : spawner->pool())
            if (tm->getPosZ() > -1000.0f) ++shown;
        // The look comes before each frame, so the car shown straight after the build is included.
        // A parked car lies below -1000, and a maximum of 1 means that no two were out together.
        shownAtOnce = std::max(shownAtOnce, shown);
        engine.frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(Globals::trafficWarmedUp);
    EXPECT_EQ(shownAtOnce, 1);
    for (TrafficMover* tm : spawner->pool()) EXPECT_FLOAT_EQ(tm->getPosZ(), TrafficMover::kParkedZ);
}

TEST_F(SpawnerTest, ACarSpawnedWhileTheWarmUpShowsItStaysWhereTheSpawnerPutIt) {
    Globals::trafficWarmedUp = false;
    build(registerTestCars(engine, 6));
    TrafficMover* shown = nullptr;
    // The car on show is still in the passive list, so it can be told from the rest only by its
    // position.
    for (TrafficMover* tm : spawner->passiveTrafficList())
        if (tm->getPosZ() > -1000.0f) shown = tm;
    ASSERT_NE(shown, nullptr);
    spawner->SpawnCar(*shown, 2, 50.0f, 900.0f);
    shown->setCanSwitchLane(5);
    // The warm-up goes on to the other cars in these frames. It must leave this one alone: were it
    // parked as part of the show, its z would drop to the parked value and not pass 900.
    for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(Globals::trafficWarmedUp);
    EXPECT_TRUE(shown->enabled());
    EXPECT_GT(shown->getPosZ(), 900.0f);
    EXPECT_FLOAT_EQ(shown->getCurPosX(), spawner->lanes[2]);
    EXPECT_EQ(spawner->counters().parked, 0);
    EXPECT_EQ(spawner->activeTrafficList().size() + spawner->passiveTrafficList().size(), 6u);
}

TEST_F(SpawnerTest, ParkingTwiceDoesNotDuplicateACarInThePool) {
    build(registerTestCars(engine, 3));
    TrafficMover& tm = spawn(0, 1, 50.0f, 300.0f);
    spawner->disableTraffic(&tm);
    // The second call finds the car already parked and must change nothing. Otherwise the passive
    // list would hold 4 entries for 3 cars and the same car could be spawned twice.
    spawner->disableTraffic(&tm);
    EXPECT_EQ(spawner->passiveTrafficList().size(), 3u);
    EXPECT_EQ(spawner->counters().parked, 1);
}

}  // namespace
}  // namespace rl::test
