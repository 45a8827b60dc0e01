// Cost of one race frame at 60 fps: the frame step plus its physics steps, with the full race scene.
#include <benchmark/benchmark.h>

#include <string>

#include "RaceBench.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GameStateManager.h"

namespace {

void raceFrame(benchmark::State& state, rl::Level level) {
    auto quiet = rl::log::setSink([](rl::log::Level, std::string_view) {});
    rl::GameStateManager::resetStatics();
    rl::GameStateManager::selectedLevel = level;
    rl::Engine engine(1);
    if (!rl::bench::startRace(engine, state)) {
        rl::log::setSink(std::move(quiet));
        return;
    }
    // Warm up to cruising speed so that the measured frames are typical race frames.
    for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60.0f);
    for (auto _ : state) engine.frame(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(engine.objectCount());
    rl::log::setSink(std::move(quiet));
}

void BM_RaceFrameSuburb(benchmark::State& s) { raceFrame(s, rl::Level::SUBURB); }
void BM_RaceFrameNightCity(benchmark::State& s) { raceFrame(s, rl::Level::CITY_NIGHT); }

}  // namespace

BENCHMARK(BM_RaceFrameSuburb);
BENCHMARK(BM_RaceFrameNightCity);
