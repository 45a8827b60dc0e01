// The drivers of runs nobody plays (the held gas, the autopilot) play with whatever steering and
// acceleration the save holds, through the controls a player of that setting has.
#include "vehicle/ScriptedDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "RaceFixture.h"
#include "content/RaceScenes.h"
#include "persistence/SaveGameManager.h"

namespace rl::testing {
namespace {

struct Setting {
    content::RaceHud hud;
    std::string_view steering;      // the saved steering text
    std::string_view acceleration;  // the saved acceleration text
};

std::string nameOf(const ::testing::TestParamInfo<Setting>& info) {
    return std::string(info.param.hud == content::RaceHud::Full ? "FullHud_" : "ReducedHud_") +
           std::string(info.param.steering) + "_" + std::string(info.param.acceleration);
}

/// A free ride (no tips, a crash does not end it) with the saved controls of the case.
class DriverSettings : public RaceFixture, public ::testing::WithParamInterface<Setting> {
protected:
    void TearDown() override {
        content::setRaceHud(content::RaceHud::Reduced);
        RaceFixture::TearDown();
    }
    void buildFreeRide(int density, std::uint64_t seed) {
        const Setting& s = GetParam();
        content::setRaceHud(s.hud);
        GameStateManager::gameMode = GameMode::RELAX;
        GameStateManager::trafficDensity = density;
        SaveGameManager::saveSteeringMode(s.steering);
        SaveGameManager::saveAccelerationMode(s.acceleration);
        buildRace(true, seed);
    }
};

using HoldGas = DriverSettings;

TEST_P(HoldGas, TheHeldGasTakesTheCarPastItsStartSpeed) {
    withTraffic = false;
    buildFreeRide(0, 1);
    HoldGasDriver driver;
    for (int i = 0; i < 10 * 60; ++i) {
        driver.beforeFrame(engine());
        frames(1);
    }
    // Without gas the car keeps the start speed of 25.
    EXPECT_GT(car().getSpeed(), 60.0f);
}

INSTANTIATE_TEST_SUITE_P(SavedControls, HoldGas,
                         ::testing::Values(Setting{content::RaceHud::Full, "TILT", "MANUAL"},
                                           Setting{content::RaceHud::Full, "TOUCH", "MANUAL"},
                                           Setting{content::RaceHud::Full, "WHEEL", "MANUAL"},
                                           Setting{content::RaceHud::Full, "WHEEL", "AUTO"},
                                           Setting{content::RaceHud::Reduced, "TILT", "MANUAL"},
                                           Setting{content::RaceHud::Reduced, "TOUCH", "MANUAL"},
                                           Setting{content::RaceHud::Reduced, "TOUCH", "AUTO"}),
                         nameOf);

using AutopilotControls = DriverSettings;

TEST_P(AutopilotControls, SteersThroughTrafficAtSpeedAndBrakes) {
    // The densest traffic: there is always a slower car to brake for.
    buildFreeRide(GameStateManager::kMaxTrafficDensity, 3);
    AutopilotDriver::engage(engine());
    float minX = 0, maxX = 0, topSpeed = 0;
    bool braked = false;
    for (int i = 0; i < 40 * 60; ++i) {
        frames(1);
        minX = std::min(minX, car().getPosX());
        maxX = std::max(maxX, car().getPosX());
        topSpeed = std::max(topSpeed, car().getSpeed());
        braked = braked || car().brakePressed;
    }
    // Left alone the car keeps its lane at the start speed of 25.
    EXPECT_GT(maxX - minX, 30.0f) << "it changed lanes";
    EXPECT_GT(topSpeed, 75.0f) << "it gave gas";
    EXPECT_TRUE(braked);
}

INSTANTIATE_TEST_SUITE_P(SavedControls, AutopilotControls,
                         ::testing::Values(Setting{content::RaceHud::Full, "TILT", "MANUAL"},
                                           Setting{content::RaceHud::Full, "TILT", "AUTO"},
                                           Setting{content::RaceHud::Full, "TOUCH", "MANUAL"},
                                           Setting{content::RaceHud::Full, "TOUCH", "AUTO"},
                                           Setting{content::RaceHud::Full, "WHEEL", "MANUAL"},
                                           Setting{content::RaceHud::Full, "WHEEL", "AUTO"},
                                           Setting{content::RaceHud::Reduced, "TOUCH", "MANUAL"},
                                           Setting{content::RaceHud::Reduced, "TILT", "AUTO"}),
                         nameOf);

}  // namespace
}  // namespace rl::testing
