// Traffic and road in the real race scenes: the game's templates, road sets and player's car.
#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>
#include "RaceFixture.h"
#include "audio/SoundManager.h"
#include "platform/Camera.h"
#include "platform/Renderer.h"
#include "platform/audio/AudioSource.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CameraShakerMover.h"
#include "vehicle/ScriptedDriver.h"
#include "world/AmbulanceController.h"
#include "world/RandomCarSpawner.h"
#include "world/TrafficMover.h"
#include "world/WorldRecentre.h"
#include "world/YolManager2.h"
#include "world/YolSet.h"

namespace rl::testing {
namespace {

// Race scenes with real traffic. The globals are reset on top of the fixture's own set-up, so a
// warm-up flag set by one test does not carry over. Tests choose mode, level and density first and
// call buildRace afterwards.
class RaceTraffic : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        Globals::reset();
    }
    // Looks the spawner up by name on each call, since some tests build the race several times and
    // a kept reference would belong to the earlier scene.
    RandomCarSpawner& spawner() {
        GameObject* o = engine().find(RandomCarSpawner::kObjectName);
        EXPECT_NE(o, nullptr);
        return *o->getComponent<RandomCarSpawner>();
    }
};

TEST_F(RaceTraffic, TheGamesPoolHoldsEveryKindOfTrafficCar) {
    // Marks the warm-up as done, so that no car is being shown when the parked positions are
    // checked below.
    Globals::trafficWarmedUp = true;
    buildRace();
    frames(2);
    const RandomCarSpawner& s = spawner();
    ASSERT_GE(s.pool().size(), 20u);
    int minibus = 0, wide = 0, ambulances = 0, fast = 0;
    for (const TrafficMover* tm : s.pool()) {
        // The comparisons add up as 0 or 1, so each counter ends as the number of pool cars of its
        // kind. One car may count in several, for example as wide and as fast.
        minibus += tm->getHornType() == 2 && !tm->isAmbulance;
        wide += tm->getHalfWidth() > 8.0f && tm->getHornType() == 3;
        ambulances += tm->isAmbulance && tm->ambulanceController() != nullptr;
        fast += tm->isSpeedy;
        const GameObject& car = tm->gameObject();
        // These parts are looked up by name anywhere below the car, so a template may nest them
        // but must keep the names.
        for (const char* child : {"signal_left", "signal_right", "shadow", "tr_light_ground", "stop_left", "stop_right",
                                  "left_flare", "right_flare", "front_left_flare", "front_right_flare"})
            EXPECT_NE(car.findDescendant(child), nullptr) << car.templatePath << " lacks " << child;
        EXPECT_EQ(tm->getPosZ(), TrafficMover::kParkedZ);
    }
    EXPECT_GE(minibus, 1);
    EXPECT_GE(wide, 2);
    EXPECT_GE(ambulances, 1);
    EXPECT_GE(fast, 1);
}

TEST_F(RaceTraffic, TrafficSpeedsFollowTheTopSpeedOfThePlayersCar) {
    // Top speed carSpeed * 1.7 + 9; traffic runs top / 5.7 + 9 to top / 5.5 + 51.5.
    struct Case {
        float carSpeed, top, low, high;
    };
    // For car speed 55 the top is 55 * 1.7 + 9 = 102.5, so traffic runs from 102.5 / 5.7 + 9 =
    // 26.98 to 102.5 / 5.5 + 51.5 = 70.14. For 100 the top is 179, which gives 40.40 to 84.05.
    for (const Case c : {Case{55.0f, 102.5f, 26.98f, 70.14f}, Case{100.0f, 179.0f, 40.40f, 84.05f}}) {
        // The second pass builds a new race in the same test, so what the first one left in the
        // static state has to go before the car speed is set.
        GameStateManager::resetStatics();
        GameStateManager::carSpeed = c.carSpeed;
        Globals::trafficWarmedUp = true;
        buildRace(true, 9);
        step(5.0);
        EXPECT_FLOAT_EQ(car().getMaxSpeed(), c.top);
        EXPECT_NEAR(spawner().trafficMinSpeed(), c.low, 0.01f) << "car speed " << c.carSpeed;
        EXPECT_NEAR(spawner().trafficMaxSpeed(), c.high, 0.01f) << "car speed " << c.carSpeed;
        EXPECT_GT(spawner().counters().spawned, 0);
    }
}

TEST_F(RaceTraffic, AnAmbulanceSoundsItsSirenWhileItsLampsFlash) {
    Globals::trafficWarmedUp = true;
    buildRace();
    frames(2);
    TrafficMover* ambulance = nullptr;
    // The loop does not stop at a match, so the last ambulance in the pool is the one tested.
    for (TrafficMover* tm : spawner().pool())
        if (tm->isAmbulance) ambulance = tm;
    ASSERT_NE(ambulance, nullptr);
    GameObject* siren = ambulance->gameObject().findDescendant(TrafficMover::kSiren);
    ASSERT_NE(siren, nullptr);
    AudioSource* sound = siren->getComponent<AudioSource>();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->clip(), nullptr);
    EXPECT_TRUE(sound->loop());
    SoundManager* sm = engine().findComponent<SoundManager>(SoundManager::kObjectName);
    EXPECT_NE(sm->audioAmbulanceSiren, nullptr) << "the emitter is handed to the sound controller";

    // Keeps the spawner's own attempts out of the way, so that the ambulance placed by hand in
    // lane 2 at z 300 has the road to itself.
    spawner().spawnInterval = 1.0e9f;
    spawner().SpawnCar(*ambulance, 2, 50.0f, 300.0f);
    ambulance->setSiren(true);
    // Runs over two half-second lamp changes, so both sound and routine must last beyond the first
    // flash.
    step(1.2);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(ambulance->ambulanceController()->isRunning());
    ambulance->setSiren(false);
    EXPECT_FALSE(sound->isPlaying());
    // Switched on again so that reset has a sounding siren to end.
    ambulance->setSiren(true);
    ambulance->reset();  // parking ends it too
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(ambulance->ambulanceController()->isSirenOn());
}

TEST_F(RaceTraffic, AnEndlessRunOfTenMinutesKeepsTrafficFlowing) {
    // The time trial: a crash costs a restore but never ends the run, so traffic flows throughout.
    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    buildRace(true, 11);
    AutopilotDriver::engage(engine());
    step(600.0);
    const TrafficCounters c = spawner().counters();
    std::printf("sprint 600 s: spawned %d, oncoming %d, maxActive %d, limit %d, laneChanges %d, parked %d\n", c.spawned,
                c.oncoming, c.maxActive, c.limit, c.laneChanges, c.parked);
    EXPECT_GT(c.spawned, 100);
    EXPECT_EQ(c.oncoming, 0);
    // The limit climbs from 5 to 14 in steps of 27 s and then falls back, so ten minutes pass
    // through its peak twice. Reaching 10 shows that the spawner keeps up with it, and more than
    // 14 would break it.
    EXPECT_GE(c.maxActive, 10);
    EXPECT_LE(c.maxActive, 14);
    EXPECT_GT(c.laneChanges, 0);
    // At the end no more than maxActive cars can still be on the road, so the rest must have been
    // parked. With 300 spawned and a peak of 13, at least 287 were.
    EXPECT_GE(c.parked, c.spawned - c.maxActive);
    // A car moves between the two lists and must not get lost or be held twice, so their sizes add
    // up to the pool.
    EXPECT_EQ(static_cast<int>(spawner().activeTrafficList().size()) +
                  static_cast<int>(spawner().passiveTrafficList().size()),
              static_cast<int>(spawner().pool().size()));
}

TEST_F(RaceTraffic, ALongRunIsRecentredAndEveryRuleSeesTheSameRelativePositions) {
    // Ten minutes of free ride cross the re-centring threshold several times; the 24-hour drive
    // is scripts/long_drive.sh.
    GameStateManager::gameMode = GameMode::RELAX;
    GameStateManager::trafficDensity = 6;
    buildRace(true, 11);
    engine().createObject("Autopilot").addComponent<Autopilot>();
    const WorldRecentre& recentre = *engine().findComponent<WorldRecentre>(WorldRecentre::kObjectName);
    const CameraShakerMover& cam = *engine().findComponentWithTag<CameraShakerMover>(kMainCameraTag);
    const YolManager2& road = *engine().findComponent<YolManager2>("YolManager");
    // The furthest the car can get in one frame of 1/60 s at top speed, with a hundredth to spare
    // for rounding.
    const float longestStep = car().getMaxSpeed() * TrafficMover::kSpeedFactor / 60.0f + 0.01f;
    // The distance runs on through a re-centring while the car's z jumps back, so its steps stay
    // small in the very frame of a shift. Comparing z itself would fail there.
    double last = recentre.carDistance();
    bool wasGoing = true;
    int checked = 0;
    for (int frame = 0; frame < 600 * 60; ++frame) {
        frames(1);
        const double distance = recentre.carDistance();
        const bool going = GameStateManager::carState == CarState::GOING;
        const float z = car().getPosZ();
        ASSERT_LT(z, WorldRecentre::kThreshold + 10.0f) << "frame " << frame;
        // Both this frame and the one before must be normal driving, since a crash or a restore
        // may move the car in ways these bounds do not cover.
        if (going && wasGoing) {
            ++checked;
            ASSERT_GE(distance - last, 0.0) << "frame " << frame;
            ASSERT_LE(distance - last, longestStep) << "frame " << frame;
            // Car and camera have to be shifted in the same frame. If one of them lagged behind,
            // the gap would leave 70 to 100 by the whole shift.
            const float gap = z - cam.getPosZ();
            ASSERT_GT(gap, 70.0f) << "frame " << frame;
            ASSERT_LT(gap, 100.0f) << "frame " << frame;
            // Traffic must move with the world as well: a car left out of a shift would fall
            // outside this window around the player. The window is wider than the normal range, so
            // ordinary driving does not touch its edges.
            for (const TrafficMover* tm : spawner().activeTrafficList()) {
                ASSERT_GT(tm->getPosZ(), z - 400.0f) << "frame " << frame;  // parked once 140 behind
                ASSERT_LT(tm->getPosZ(), z + TrafficMover::kMaxAhead + 10.0f) << "frame " << frame;
            }
        }
        if (frame % 60 == 0) {  // road under the car
            bool under = false;
            for (const YolSet* set : road.yolSetleri)
                for (const GameObject* piece : set->getYolParcalari())
                    under = under || std::fabs(piece->position().z - z) < road.yollarArasiFark;
            ASSERT_TRUE(under) << "no road under the car at frame " << frame;
        }
        // Updated in each frame, crashed ones included, so the next comparison spans a single
        // frame and not the whole crash.
        last = distance;
        wasGoing = going;
    }
    std::printf("recentred %d times, distance %.1f, car z %.1f\n", recentre.shifts(), recentre.carDistance(),
                car().getPosZ());
    EXPECT_GE(recentre.shifts(), 3);
    // Of 36000 frames more than 30000 must have been compared; otherwise a run spent mostly
    // crashed would pass with little checked.
    EXPECT_GT(checked, 30000);
    EXPECT_GT(spawner().counters().spawned, 300);
    // The total is what has been shifted away plus the car's present z, which is why it does not
    // jump.
    EXPECT_NEAR(recentre.carDistance(), recentre.shiftedDistance() + car().getPosZ(), 1e-6);
}

TEST_F(RaceTraffic, TwoWayTrafficComesTowardsThePlayerOnTheLeftLanesOnly) {
    GameStateManager::difficultyMode = DifficultyMode::CIFT_YON;
    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    buildRace(true, 5);
    AutopilotDriver::engage(engine());
    for (int i = 0; i < 120; ++i) {
        step(1.0);
        for (const TrafficMover* tm : spawner().activeTrafficList()) {
            // Comparing the two conditions checks both ways at once: an oncoming car outside lanes
            // 0 and 1 fails, and so does a car driving the player's way inside them.
            EXPECT_EQ(tm->getDirection() == -1, tm->getLaneNo() <= 1) << "lane " << tm->getLaneNo();
        }
    }
    const TrafficCounters c = spawner().counters();
    // Both directions must really occur, or the lane check above would have proved only half the
    // rule.
    EXPECT_GT(c.oncoming, 10);
    EXPECT_LT(c.oncoming, c.spawned);
}

TEST_F(RaceTraffic, EveryLocationHasAnEndlessRoadWithSetChanges) {
    for (Level level : {Level::SUBURB, Level::DESERT, Level::SNOW, Level::CITY_NIGHT, Level::RAINY}) {
        GameStateManager::resetStatics();
        GameStateManager::selectedLevel = level;
        buildRace(true, 3);
        GameObject* host = engine().find("YolManager");
        ASSERT_NE(host, nullptr);
        YolManager2& road = *host->getComponent<YolManager2>();
        ASSERT_TRUE(road.valid());
        EXPECT_GE(road.yolSetleri.size(), 2u);
        EXPECT_EQ(road.snowOn, level == Level::SNOW);
        EXPECT_EQ(road.rainOn, level == Level::RAINY);
        EXPECT_EQ(road.isNight, level == Level::CITY_NIGHT || level == Level::RAINY);
        holdGas();
        int changes = 0, last = road.activeYolSetNo();
        for (int i = 0; i < 240; ++i) {
            step(0.5);
            // Sampled twice a second for 120 s. A set that came and went between two samples is
            // not counted, so the total is a lower bound.
            if (road.activeYolSetNo() != last) ++changes, last = road.activeYolSetNo();
        }
        EXPECT_GE(changes, 2) << "location " << static_cast<int>(level);
        // Covers both cases in one comparison: more than three thunders with rain, three at most
        // without.
        EXPECT_EQ(road.thundersStarted() > 3, road.rainOn) << "thunder only in the rain";
    }
}

}  // namespace
}  // namespace rl::testing

namespace rl::testing {
namespace {

class PoliceCarSirens : public RaceFixture {};

TEST_F(PoliceCarSirens, TheDailyRunDressesItsOwnCarWhateverCarIsSelected) {
    for (const Level level : {Level::SUBURB, Level::CITY_NIGHT}) {
        GameStateManager::resetStatics();
        GameStateManager::gameMode = GameMode::DAILY;
        // The police car is selected on purpose: the daily run brings its own car, and neither the
        // siren nor missing paint slots may follow from this choice.
        GameStateManager::selectedCarNo = GameStateManager::POLICE_ID - 1;
        GameStateManager::selectedLevel = level;
        buildRace();
        frames(2);
        const Renderer* r = body()->getComponent<Renderer>();
        ASSERT_NE(r, nullptr);
        ASSERT_FALSE(r->materials().empty());
        // Each slot is checked by day and by night, as a paint that cannot be found for the
        // location would leave an empty one.
        for (std::size_t i = 0; i < r->materials().size(); ++i)
            EXPECT_NE(r->material(i), nullptr) << "slot " << i << ", location " << static_cast<int>(level);
        EXPECT_EQ(body()->getComponent<AmbulanceController>(), nullptr) << "the daily car has no siren lamps";
    }
}

TEST_F(PoliceCarSirens, ThePlayersPoliceCarFlashesItsLampsInItsPaint) {
    GameStateManager::selectedCarNo = GameStateManager::POLICE_ID - 1;
    // Paint 2 has to lead to the siren material whose name ends in 2, compared below as the same
    // shared object.
    GameStateManager::carMaterialNo = 2;
    buildRace();
    frames(2);
    AmbulanceController* ac = body()->getComponent<AmbulanceController>();
    ASSERT_NE(ac, nullptr);
    EXPECT_TRUE(ac->isPolice);
    ASSERT_NE(ac->left_siren_obj, nullptr);
    EXPECT_EQ(ac->left_siren_obj->getComponent<Renderer>()->material(0),
              engine().resources().material("carMat/car25/car25_siren_2"));
    EXPECT_FALSE(ac->left_siren_light->activeSelf()) << "no lamp lights by day";
    ac->setSirenOn(true);
    ac->runSiren();
    const bool left = ac->leftSiren->activeSelf();
    EXPECT_NE(left, ac->rightSiren->activeSelf());
    // Past the change at 0.5 s and short of the next at 1.0 s, so the lamp has changed sides
    // exactly once.
    step(0.55);
    EXPECT_NE(ac->leftSiren->activeSelf(), left);
}

}  // namespace
}  // namespace rl::testing
