/*
 * Drives a siren's lamp routine and the police radio's timer in a bare engine, frame by frame, and
 * checks when the lamps change and when messages come. Objects are created between beginBuild and
 * endBuild, after the mode, level, car or paint a test needs has been set, and run() then moves
 * the clock on in fixed steps. A siren takes two calls: setSirenOn sets its state and runSiren
 * starts the flashing. The game state is static, so it is reset before and after each test to keep
 * one test's choices out of the next.
 */
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "state/GameStateManager.h"
#include "world/AmbulanceController.h"
#include "world/PoliceRadioController.h"

namespace rl::test {
namespace {

// 50 frames a second. A half-second flash is due around frame 25, so the tests look at frame 24
// and again at frame 26.
constexpr float kStep = 0.02f;

// Counts the requests for a message instead of playing one, so the timing can be checked without
// sound.
class CountingRadio : public SoundManager {
public:
    void playRandomPoliceRadio() override { ++messages; }
    int messages = 0;
};

class EmergencyTest : public ::testing::Test {
protected:
    void SetUp() override { GameStateManager::resetStatics(); }
    void TearDown() override { GameStateManager::resetStatics(); }

    // Each call adds one more car to the same engine and runs a frame before handing it over, so
    // the caller gets a siren that has already been through a first update.
    AmbulanceController& siren(bool police = false) {
        engine.beginBuild();
        GameObject& car = engine.createObject("car");
        AmbulanceController& ac = car.addComponent<AmbulanceController>();
        ac.isPolice = police;
        ac.leftSiren = &engine.createObject("left", &car);
        ac.rightSiren = &engine.createObject("right", &car);
        ac.leftSiren2 = &engine.createObject("left_alt", &car);
        ac.left_siren_ground = &engine.createObject("left_ground", &car);
        ac.left_siren_ground_alt = &engine.createObject("left_ground_alt", &car);
        ac.right_siren_ground = &engine.createObject("right_ground", &car);
        engine.endBuild();
        engine.frame(kStep);
        return ac;
    }
    // Rounds to whole frames: 0.48 / 0.02 + 0.5 is cut to 24. Without the added half, a quotient
    // just under a whole number would lose a frame.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) engine.frame(kStep);
    }

    Engine engine{5};
};

TEST_F(EmergencyTest, LampsAlternateEveryHalfSecondWithOneRoutine) {
    AmbulanceController& ac = siren();
    ac.setSirenOn(true);
    ac.runSiren();
    ac.setSirenOn(true);
    ac.runSiren();  // a second switch-on starts no second routine
    EXPECT_EQ(engine.routines().running(), 1u);
    // The starting side is read, not assumed, so the test holds whichever lamp lights first.
    const bool first = ac.isLeftOn();
    EXPECT_EQ(ac.leftSiren->activeSelf(), first);
    EXPECT_NE(ac.rightSiren->activeSelf(), first);
    run(0.48);
    EXPECT_EQ(ac.isLeftOn(), first);
    run(0.04);
    EXPECT_NE(ac.isLeftOn(), first);
    EXPECT_EQ(ac.leftSiren->activeSelf(), !first);
}

TEST_F(EmergencyTest, SwitchingOffHidesBothLampsAtOnceAndEndsTheRoutine) {
    AmbulanceController& ac = siren();
    ac.setSirenOn(true);
    ac.runSiren();
    run(0.2);
    ac.setSirenOn(false);
    EXPECT_FALSE(ac.leftSiren->activeSelf());
    EXPECT_FALSE(ac.rightSiren->activeSelf());
    EXPECT_TRUE(ac.isRunning()) << "until its next flash";
    // With the 0.2 s before it this makes 0.6 s, past the flash due at 0.5 s, where the routine
    // ends.
    run(0.4);
    EXPECT_FALSE(ac.isRunning());
    EXPECT_FALSE(ac.leftSiren->activeSelf());
    EXPECT_EQ(engine.routines().running(), 0u);
}

TEST_F(EmergencyTest, ASirenFlashesAgainAfterItsCarWasSwitchedOffAndOn) {
    AmbulanceController& ac = siren();
    ac.setSirenOn(true);
    ac.runSiren();
    ac.gameObject().setActive(false);  // ends the routine with the object
    EXPECT_FALSE(ac.isRunning());
    ac.gameObject().setActive(true);
    ac.runSiren();
    EXPECT_TRUE(ac.isRunning());
    const bool left = ac.isLeftOn();
    run(0.52);
    EXPECT_NE(ac.isLeftOn(), left);
}

TEST_F(EmergencyTest, LightPoolsFollowTheLampsOnlyAtNightAndInTheRain) {
    for (Level level : {Level::SUBURB, Level::CITY_NIGHT, Level::RAINY}) {
        GameStateManager::selectedLevel = level;
        AmbulanceController& ac = siren();
        // Hidden by hand first, so that a lit pool can only come from the siren calls below.
        ac.left_siren_ground->setActive(false);
        ac.setSirenOn(true);
        ac.runSiren();
        const bool pools = level != Level::SUBURB;
        EXPECT_EQ(ac.left_siren_ground->activeSelf(), pools && ac.isLeftOn()) << static_cast<int>(level);
        ac.setSirenOn(false);
    }
}

TEST_F(EmergencyTest, ThePoliceCarInPaintThreeFlashesItsAlternativeLeftLamp) {
    GameStateManager::selectedCarNo = GameStateManager::POLICE_ID - 1;
    GameStateManager::carMaterialNo = 3;
    AmbulanceController& ac = siren(true);
    // Kept before the switch-on, because leftSiren itself is pointed at the alternative lamp and
    // the ordinary one could no longer be reached through it.
    GameObject* original = ac.leftSiren;
    ac.setSirenOn(true);
    EXPECT_EQ(ac.leftSiren, ac.leftSiren2);
    EXPECT_FALSE(original->activeSelf());
    EXPECT_EQ(ac.left_siren_ground, ac.left_siren_ground_alt);
    ac.runSiren();
    // Changes fall at 0.5 s and 1.0 s, so the left side has had its turn whichever side began.
    run(1.1);
    EXPECT_FALSE(original->activeSelf()) << "the ordinary lamp stays dark";
}

TEST_F(EmergencyTest, SirenMaterialsFollowThePaintNumber) {
    auto m = std::make_shared<Material>();
    m->name = "siren_2";
    engine.resources().addMaterial("carMat/car25/car25_siren_2", m);
    engine.beginBuild();
    GameObject& car = engine.createObject("car");
    AmbulanceController& ac = car.addComponent<AmbulanceController>();
    GameObject& lamp = engine.createObject("lamp", &car);
    lamp.addComponent<Renderer>();
    // Only this one lamp is wired up; the other lamp pointers stay as the component left them.
    ac.left_siren_obj = &lamp;
    engine.endBuild();
    ac.loadSirenMaterials(2);
    EXPECT_EQ(lamp.getComponent<Renderer>()->material(0), m);
    ac.blinkStarted();
    EXPECT_FALSE(lamp.activeSelf());
    ac.blinkFinished();
    EXPECT_TRUE(lamp.activeSelf());
}

class PoliceRadioTest : public EmergencyTest {
protected:
    CountingRadio& build() {
        engine.beginBuild();
        // Registered under the sound manager's own object name, so the controller's requests reach
        // the counter.
        CountingRadio& sound = engine.createObject(rl::SoundManager::kObjectName).addComponent<CountingRadio>();
        engine.createObject("radio").addComponent<PoliceRadioController>();
        engine.endBuild();
        return sound;
    }
};

TEST_F(PoliceRadioTest, OutsideThePoliceChaseTheRadioIsSilent) {
    GameStateManager::gameMode = GameMode::SPRINT;
    CountingRadio& sound = build();
    // Long enough to tell: in the chase at least six messages would have come by 116 s (11 + 5 *
    // 21).
    run(120.0);
    EXPECT_EQ(sound.messages, 0);
}

TEST_F(PoliceRadioTest, TheFirstMessageComesAfterElevenSecondsThenEveryFourteenToTwentyOne) {
    GameStateManager::gameMode = GameMode::POLICE;
    CountingRadio& sound = build();
    run(10.9);
    EXPECT_EQ(sound.messages, 0);
    run(0.2);
    EXPECT_EQ(sound.messages, 1);
    // Now at 25.0 s, just before the earliest second message (11 + 14). The last run ends at 32.2
    // s, past the latest one (11 + 21) but before a third could come at 39 s.
    run(13.9);
    EXPECT_EQ(sound.messages, 1);
    run(7.2);
    EXPECT_EQ(sound.messages, 2);
}

}  // namespace
}  // namespace rl::test
