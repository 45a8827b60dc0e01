// Cost of one race frame at 60 fps with the whole traffic pool on the road, against the same race
// with no traffic at all (free ride at density 0).
#include <benchmark/benchmark.h>

#include <string>

#include "RaceBench.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "state/GameStateManager.h"
#include "state/Globals.h"
#include "world/RandomCarSpawner.h"

namespace {

// Drives one race with the given level, density and direction, and reports the frame time with the
// traffic seen. The shared state must be reset before the settings are written, and these must be
// in place before startRace, which loads the scene of the selected level.
void trafficFrame(benchmark::State& state, rl::Level level, int density, bool twoWay) {
    auto quiet = rl::log::setSink([](rl::log::Level, std::string_view) {});
    rl::GameStateManager::resetStatics();
    rl::Globals::reset();
    rl::GameStateManager::selectedLevel = level;
    rl::GameStateManager::gameMode = rl::GameMode::RELAX;
    rl::GameStateManager::trafficDensity = density;
    rl::GameStateManager::difficultyMode = twoWay ? rl::DifficultyMode::CIFT_YON : rl::DifficultyMode::TEK_YON;
    rl::Engine engine(1);
    if (!rl::bench::startRace(engine, state)) {
        // The log sink is global, so the early exit has to put the earlier one back too; startRace
        // has already marked the benchmark as skipped.
        rl::log::setSink(std::move(quiet));
        return;
    }
    // Long enough for the pool to fill the road at cruising speed.
    for (int i = 0; i < 60 * 40; ++i) engine.frame(1.0f / 60.0f);
    // Looked up after the 2400 warm-up frames (40 seconds of game time). A missing host or
    // component leaves the pointer null, and the traffic counters then read 0.
    const rl::GameObject* host = engine.find(rl::RandomCarSpawner::kObjectName);
    const rl::RandomCarSpawner* spawner = host ? host->getComponent<rl::RandomCarSpawner>() : nullptr;
    double active = 0.0;
    for (auto _ : state) {
        engine.frame(1.0f / 60.0f);
        if (spawner) active += static_cast<double>(spawner->activeTrafficList().size());
    }
    // The sum is divided by the iteration count: 36000 cars over 3000 frames reports 12.
    state.counters["activeCars"] = benchmark::Counter(active, benchmark::Counter::kAvgIterations);
    state.counters["pool"] = spawner ? static_cast<double>(spawner->pool().size()) : 0.0;
    state.counters["objects"] = static_cast<double>(engine.objectCount());
    rl::log::setSink(std::move(quiet));
}

// The baseline: same level and one-way road as the full pool run below, so their difference is the
// cost of traffic.
void BM_TrafficFrameNoTraffic(benchmark::State& s) { trafficFrame(s, rl::Level::SUBURB, 0, false); }
void BM_TrafficFrameFullPool(benchmark::State& s) { trafficFrame(s, rl::Level::SUBURB, 99, false); }
void BM_TrafficFrameFullPoolTwoWay(benchmark::State& s) { trafficFrame(s, rl::Level::SUBURB, 99, true); }
void BM_TrafficFrameFullPoolRainNight(benchmark::State& s) { trafficFrame(s, rl::Level::RAINY, 99, false); }

}  // namespace

BENCHMARK(BM_TrafficFrameNoTraffic);
BENCHMARK(BM_TrafficFrameFullPool);
BENCHMARK(BM_TrafficFrameFullPoolTwoWay);
BENCHMARK(BM_TrafficFrameFullPoolRainNight);
