#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RaceFixture.h"
#include "platform/Camera.h"
#include "platform/ParticleSystem.h"
#include "platform/TriggerVolume.h"
#include "vehicle/CameraShakerMover.h"
#include "world/CarCollisionDetector.h"
#include "world/RandomCarSpawner.h"
#include "world/TrafficCrashedMover.h"
#include "world/TrafficMover.h"

namespace rl {
namespace {

using testing::RaceFixture;

/// A race with the spawner's pool but no spawning of its own: tests put cars on the road by hand.
class Contacts : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        rebuild();
    }
    /// A fresh race scene from the current shared state.
    void rebuild() {
        buildRace(true, 7);
        spawner().spawnInterval = 1.0e9f;
        frames(2);
    }
    RandomCarSpawner& spawner() { return *engine().findComponent<RandomCarSpawner>(RandomCarSpawner::kObjectName); }
    CarCollisionDetector& detector() { return *body()->getComponent<CarCollisionDetector>(); }
    /// A pool car (a normal-width one) put in `lane`, `ahead` units in front of the player.
    TrafficMover& place(int lane, float ahead, float speed, int direction = 1) {
        for (TrafficMover* tm : spawner().passiveTrafficList()) {
            if (tm->getHalfWidth() > 7.0f || tm->isSpeedy || tm->isAmbulance) continue;
            spawner().SpawnCar(*tm, lane, speed, ahead);
            tm->setDirection(direction);
            tm->setInitSpeed(speed);
            return *tm;
        }
        ADD_FAILURE() << "no car left in the pool";
        return *spawner().pool().front();
    }
    /// Freezes the player's driving so that its speed stays as set, then lets the two cars touch:
    /// the traffic car's rear (an oncoming car's front) on the player's front.
    void rearContact(float playerSpeed, float trafficSpeed, int direction = 1) {
        body()->setLocalPosition(withX(body()->localPosition(), spawner().getLanes()[2]));
        car().setSpeed(playerSpeed);
        car().setEnabled(false);
        TrafficMover& tm = place(2, 60.0f, trafficSpeed, direction);
        const float contactZ = car().getPosZ() + car().getFrontLength() + tm.getBackLength() - 2.5f;
        tm.setPosZ(direction > 0 ? contactZ : car().getPosZ() + car().getFrontLength() + tm.getFrontLength() - 2.5f);
        other = &tm;
        engine().frame(0.02f);
        engine().frame(0.02f);
    }
    TrafficMover* other = nullptr;
};

TEST_F(Contacts, RearContactIsATinyHitBelowThirtyFiveAndACrashFromIt) {
    struct Case {
        float difference;
        bool crash;
    };
    for (Case c : {Case{34.9f, false}, Case{35.0f, true}}) {
        GameStateManager::resetStatics();
        rebuild();
        rearContact(100.0f, 100.0f - c.difference);
        EXPECT_EQ(GameStateManager::carState == CarState::CRASHED, c.crash) << c.difference;
        EXPECT_EQ(detector().crashes(), c.crash ? 1 : 0);
        EXPECT_EQ(detector().tinyHits(), c.crash ? 0 : 1);
        EXPECT_TRUE(other->crashedMover()->enabled());  // the other car brakes, hazard lights on, either way
        if (!c.crash) {
            EXPECT_EQ(GameStateManager::carHitState, CarHitState::TINY_HIT);
            EXPECT_FLOAT_EQ(car().getSpeed(), 100.0f);  // a rear hit costs no speed of its own (a side hit does)
        }
    }
}

TEST_F(Contacts, AnyContactWithAnOncomingCarIsACrash) {
    rearContact(30.0f, 30.0f, -1);
    EXPECT_EQ(GameStateManager::carState, CarState::CRASHED);
    EXPECT_TRUE(GameStateManager::crashedOnce);
    EXPECT_FALSE(car().enabled());
}

TEST_F(Contacts, BlinkingCarsDriveThroughTraffic) {
    GameStateManager::carState = CarState::BLINKING;
    rearContact(100.0f, 30.0f);
    EXPECT_EQ(GameStateManager::carState, CarState::BLINKING);
    EXPECT_EQ(detector().crashes(), 0);
}

TEST_F(Contacts, TheExtraLifeCoversOneCrashInTheEndlessMode) {
    GameStateManager::leftExtraLife = true;
    rearContact(100.0f, 30.0f);
    ASSERT_EQ(GameStateManager::carState, CarState::CRASHED);
    step(1.0);
    EXPECT_EQ(GameStateManager::gameState, GameState::RUNNING);  // a spare life: the run goes on
    other->reset();
    step(1.0);
    EXPECT_EQ(GameStateManager::carState, CarState::BLINKING);
    EXPECT_FALSE(GameStateManager::leftExtraLife);
    EXPECT_TRUE(car().enabled());
    EXPECT_FLOAT_EQ(car().getPosX(), car().startX());  // back in its lane
    EXPECT_NE(car().getPosX(), 0.0f);
    step(1.5);
    EXPECT_EQ(GameStateManager::carState, CarState::GOING);  // ten blinks later
    rearContact(100.0f, 30.0f);
    EXPECT_EQ(GameStateManager::carState, CarState::CRASHED);
    frames(1);
    EXPECT_EQ(GameStateManager::gameState, GameState::FINISHED);
    step(2.0);
    EXPECT_EQ(GameStateManager::carState, CarState::CRASHED);  // no restore once the run is over
}

TEST_F(Contacts, AfterTheRunEndsTheWreckCoastsDownAndTheCameraKeepsItInThePicture) {
    rearContact(100.0f, 30.0f);
    frames(1);
    ASSERT_EQ(GameStateManager::gameState, GameState::FINISHED);
    other->reset();
    const CameraShakerMover& cam = *engine().findComponentWithTag<CameraShakerMover>(kMainCameraTag);
    float lastSpeed = 1000.0f;
    for (int second = 0; second < 20; ++second) {
        step(1.0);
        const float gap = car().getPosZ() - cam.getPosZ();
        EXPECT_GT(gap, 40.0f) << "second " << second;
        EXPECT_LT(gap, 120.0f) << "second " << second;
        if (second >= 2) {
            EXPECT_TRUE(car().enabled());
            EXPECT_LE(car().getSpeed(), lastSpeed);
            EXPECT_GE(car().getSpeed(), car().baseSpeed - 0.1f);
            lastSpeed = car().getSpeed();
        }
    }
    EXPECT_EQ(GameStateManager::carState, CarState::CRASHED) << "no restore once the run is over";
}

TEST_F(Contacts, CrashOutsideTheEndlessModeIsRestoredAfterOnePointEightSeconds) {
    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    rearContact(100.0f, 30.0f);
    other->reset();
    step(1.75);
    EXPECT_EQ(GameStateManager::carState, CarState::CRASHED);
    step(0.1);
    EXPECT_EQ(GameStateManager::carState, CarState::BLINKING);
    EXPECT_EQ(GameStateManager::gameState, GameState::RUNNING);
}

TEST_F(Contacts, EveryCrashShowsANewSmokeAtTheCarsFrontAndKeepsTheEarlierOnes) {
    // More crashes than smokes are made ahead: the later ones build theirs.
    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    auto playingSmokes = [&] {
        std::vector<ParticleSystem*> all, playing;
        body()->getComponentsInChildren(all);
        for (ParticleSystem* ps : all)
            if (ps->gameObject().templatePath == carparts::kCrashSmokeTemplate && ps->isPlaying())
                playing.push_back(ps);
        return playing;
    };
    EXPECT_TRUE(playingSmokes().empty());
    for (int crash = 1; crash <= CarCollisionDetector::kReadySmokes + 2; ++crash) {
        const std::vector<ParticleSystem*> before = playingSmokes();
        rearContact(100.0f, 30.0f);
        ASSERT_EQ(detector().crashes(), crash);
        const std::vector<ParticleSystem*> after = playingSmokes();
        ASSERT_EQ(after.size(), static_cast<std::size_t>(crash));
        std::vector<ParticleSystem*> added;
        for (ParticleSystem* ps : after)
            if (std::find(before.begin(), before.end(), ps) == before.end()) added.push_back(ps);
        ASSERT_EQ(added.size(), 1u) << "crash " << crash;
        const ParticleSystem& smoke = *added.front();
        EXPECT_EQ(smoke.playCount(), 1) << "crash " << crash;
        EXPECT_EQ(smoke.gameObject().parent(), body());
        EXPECT_EQ(smoke.gameObject().name(), "crash_smoke(Clone)");
        const Vec3 local = smoke.gameObject().localPosition();
        EXPECT_NEAR(local.x, 0.0f, 1e-3f) << "crash " << crash;
        EXPECT_NEAR(local.z, car().getFrontLength() - 1.5f, 1e-3f) << "crash " << crash;
        other->reset();
        step(1.85);
        ASSERT_EQ(GameStateManager::carState, CarState::BLINKING);
        step(1.5);
        ASSERT_EQ(GameStateManager::carState, CarState::GOING);
    }
}

TEST_F(Contacts, StallResetFiresOnce) {
    car().setSpeed(5.0f);
    frames(2);
    EXPECT_FLOAT_EQ(car().getSpeed(), 25.0f);
    EXPECT_TRUE(detector().blinkCarOn);
    EXPECT_FALSE(body()->getComponent<TriggerVolume>()->enabled());  // no contacts while it blinks
    const float z = car().getPosZ();
    frames(3);
    EXPECT_GT(car().getPosZ(), z);  // not put back again
    step(1.5);
    EXPECT_FALSE(detector().blinkCarOn);
    EXPECT_TRUE(body()->getComponent<TriggerVolume>()->enabled());
}

TEST_F(Contacts, ContactWithAVolumeOfSomethingElseIsIgnored) {
    GameObject& stray = engine().createObject("stray");
    GameObject& part = engine().createObject("part", &stray);
    part.setTag("left_trigger");
    part.addComponent<TriggerVolume>().size = Vec3(50.0f);
    part.setLocalPosition(body()->position());
    frames(3);
    EXPECT_EQ(GameStateManager::carState, CarState::GOING);
    EXPECT_EQ(detector().tinyHits(), 0);
}

// Close passes ---------------------------------------------------------------------------------------------

class ClosePass : public Contacts {
protected:
    /// Drives a same-way car in the next lane from ahead of the player to far behind it, with the
    /// player at `speed` and `gap` units between the two cars' sides. Returns the passes reported.
    int pass(float speed, float gap, bool touched = false) {
        const auto& lanes = spawner().getLanes();
        car().setEnabled(false);
        car().setSpeed(speed);
        car().setPosZ(1000.0f);  // the test is made only for cars past the start line (z > 0)
        TrafficMover& tm = place(3, 40.0f, 30.0f);
        body()->setLocalPosition(
            withX(body()->localPosition(), lanes[3] - tm.getHalfWidth() - car().getHalfWidth() - gap));
        if (touched) tm.crashedMover()->setEnabled(true);
        const int before = spawner().counters().closePasses;
        for (float d = 40.0f; d > -90.0f; d -= 2.0f) {
            tm.setPosZ(car().getPosZ() + d);
            engine().frame(0.02f);
        }
        return spawner().counters().closePasses - before;
    }
};

TEST_F(ClosePass, ReportedOncePerTripForAFastCloseUntouchedPass) {
    struct Case {
        GameMode mode;
        float speed;
        float gap;
        bool touched;
        int reports;
    };
    const Case cases[] = {
        {GameMode::SPRINT, 101.0f, 5.0f, false, 1},  // close and fast
        {GameMode::SPRINT, 100.0f, 5.0f, false, 0},  // exactly 100 is not enough
        {GameMode::SPRINT, 101.0f, 7.5f, false, 0},  // more than 7 between the sides
        {GameMode::SPRINT, 101.0f, 5.0f, true, 0},   // a car the player touched
        {GameMode::RELAX, 150.0f, 1.0f, false, 0},   // free ride scores nothing
        {GameMode::DAILY, 71.0f, 5.0f, false, 1},    // the daily run counts from 70
        {GameMode::POLICE, 101.0f, 5.0f, false, 1},  // the chase hears the pass (no score)
    };
    for (const Case& c : cases) {
        GameStateManager::resetStatics();
        GameStateManager::gameMode = c.mode;
        rebuild();
        EXPECT_EQ(pass(c.speed, c.gap, c.touched), c.reports)
            << "mode " << static_cast<int>(c.mode) << " speed " << c.speed << " gap " << c.gap;
    }
}

TEST_F(ClosePass, NotReportedWhenThePlayerCrashedBeforeTheCarWasFarEnoughBehind) {
    GameStateManager::carState = CarState::CRASHED;
    EXPECT_EQ(pass(101.0f, 5.0f), 0);
}

}  // namespace
}  // namespace rl
