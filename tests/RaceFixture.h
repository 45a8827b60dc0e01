#pragma once
// A race scene built headless from the real content, stepped at a fixed 60 frames per second.
#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "hud/HudNames.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GameStateManager.h"
#include "state/Globals.h"
#include "vehicle/CarMover.h"
#include "vehicle/ScriptedDriver.h"
#include "world/RandomCarSpawner.h"

namespace rl::testing {

/// Puts the race into RUNNING before its first frame, as a race without a countdown does.
class StartRunning : public Component {
protected:
    void start() override { GameStateManager::gameState = GameState::RUNNING; }
};

class RaceFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        GameStateManager::resetStatics();
        quietLog_ = log::setSink([](log::Level, std::string_view) {});
    }
    void TearDown() override {
        engine_.reset();
        log::setSink(std::move(quietLog_));
        GameStateManager::resetStatics();
    }

    /// Builds the race scene of the current selectedLevel; `running` skips straight to RUNNING;
    /// without `withTraffic` the spawner stays switched off, so the road is empty.
    void buildRace(bool running = true, std::uint64_t seed = 1) {
        engine_ = std::make_unique<Engine>(seed);
        std::string error;
        ASSERT_TRUE(content::registerAll(*engine_, error)) << error;
        ASSERT_TRUE(engine_->loadSceneNow(GameStateManager::getSelectedLevelName()));
        if (!withTraffic)
            if (GameObject* spawner = engine_->find(RandomCarSpawner::kObjectName)) spawner->setActive(false);
        if (running)
            engine_->createObject("StartRunning").addComponent<StartRunning>();
        else if (GameObject* hud = engine_->find(hud::kObjectName))
            hud->setActive(false);  // no HUD: the race stays in its set-up state
    }

    Engine& engine() { return *engine_; }
    GameObject* body() { return engine_->findWithTag(kPlayerBodyTag); }
    CarMover& car() {
        CarMover* c = body()->getComponent<CarMover>();
        EXPECT_NE(c, nullptr);
        return *c;
    }

    /// Holds a finger on the gas zone for the coming frames (as the headless run does), or lifts it.
    void holdGas(bool on = true) {
        if (on)
            HoldGasDriver::press(*engine_);
        else
            HoldGasDriver::release(*engine_);
    }
    void step(double seconds) {
        const auto frames = static_cast<long long>(seconds / kFrame + 0.5);
        for (long long i = 0; i < frames; ++i) engine_->frame(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->frame(kFrame);
    }

    /// Tests of the driving model switch the traffic off.
    bool withTraffic = true;
    std::unique_ptr<Engine> engine_;
    log::Sink quietLog_;
};

}  // namespace rl::testing
