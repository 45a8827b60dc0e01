#pragma once
// Shared set-up of the race benchmarks: the real content, the race scene of the current shared
// state, running, with a finger held on the gas.
#include <benchmark/benchmark.h>

#include <string>

#include "content/Content.h"
#include "platform/Engine.h"
#include "state/GameStateManager.h"
#include "vehicle/ScriptedDriver.h"

namespace rl::bench {

/// Builds the race into `engine` and runs its first frame; false (and the benchmark skipped) on
/// bad content.
inline bool startRace(Engine& engine, benchmark::State& state) {
    std::string error;
    if (!content::registerAll(engine, error) || !engine.loadSceneNow(GameStateManager::getSelectedLevelName())) {
        state.SkipWithError(error.c_str());
        return false;
    }
    engine.frame(1.0f / 60.0f);
    GameStateManager::gameState = GameState::RUNNING;
    HoldGasDriver::press(engine);
    return true;
}

}  // namespace rl::bench
