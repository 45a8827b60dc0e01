#pragma once
// The race HUD on its own, with the car's readings set by the test, stepped through the real
// frame loop at 60 frames per second.
#include <gtest/gtest.h>

#include <memory>

#include "audio/SoundManager.h"
#include "hud/HUDManager.h"
#include "hud/HudNames.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "state/GameStateManager.h"
#include "state/Globals.h"

namespace rl::testing {

/// A HUD whose car is two numbers the test sets.
class ScriptedCarHud : public HUDManager {
public:
    float carSpeed = 0;
    float carX = 0;

protected:
    CarReading readCar() const override { return {carSpeed, carX}; }
};

class HudFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        GameStateManager::resetStatics();
        Globals::reset();
        Prefs::reset();
        quietLog_ = log::setSink([](log::Level, std::string_view) {});
    }
    void TearDown() override {
        engine_.reset();
        log::setSink(std::move(quietLog_));
        GameStateManager::resetStatics();
        Globals::reset();
        Prefs::reset();
    }

    /// Makes the HUD; with `warm`, the traffic counts as ready and the run is RUNNING on return.
    void build(bool warm = true) {
        engine_.reset();
        GameStateManager::gameState = GameState::MAIN_MENU;
        GameStateManager::carState = CarState::GOING;
        engine_ = std::make_unique<Engine>(1);
        addToScene(*engine_);
        Globals::trafficWarmedUp = warm;
        hud_ = &engine_->createObject(hud::kObjectName).addComponent<ScriptedCarHud>();
        if (warm) runUntilRunning();
    }
    /// Objects a test puts into the scene before the HUD starts (none by default).
    virtual void addToScene(Engine&) {}
    void runUntilRunning() {
        for (int i = 0; i < 600 && GameStateManager::gameState != GameState::RUNNING; ++i) engine_->frame(kFrame);
        ASSERT_EQ(GameStateManager::gameState, GameState::RUNNING);
    }
    void drive(float speed, float x = 0.0f) {
        hud_->carSpeed = speed;
        hud_->carX = x;
    }
    void step(double seconds) {
        const auto n = static_cast<long long>(seconds / kFrame + 0.5);
        for (long long i = 0; i < n; ++i) engine_->frame(kFrame);
    }
    double gameTime() { return engine_->time().gameTime(); }
    double realTime() { return engine_->time().realTime(); }

    std::unique_ptr<Engine> engine_;
    ScriptedCarHud* hud_ = nullptr;
    log::Sink quietLog_;
};

}  // namespace rl::testing
