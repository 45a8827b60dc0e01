// What a save costs the frame it is made in: the end-of-frame work of the engine when progress
// was saved (the end of a race: cash and an upgrade), on a store of a player who owns every car.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "BenchSave.h"
#include "persistence/Persistence.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"

namespace {

/// Cars in a well-advanced save (about 300 entries).
constexpr int kSavedCars = 30;
constexpr float kFrameSeconds = 1.0f / 60.0f;

/// Slowest frames seen: "worst_ms" the slowest, "over_1ms" how many took longer than 1 ms.
struct FrameWatch {
    double worst = 0.0;
    int over1ms = 0;
    std::chrono::steady_clock::time_point start;
    void begin() { start = std::chrono::steady_clock::now(); }
    void end() {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, ms);
        if (ms > 1.0) ++over1ms;
    }
    void report(benchmark::State& state) const {
        state.counters["worst_ms"] = worst;
        state.counters["over_1ms"] = over1ms;
    }
};

/// One engine frame in which progress is saved.
void BM_FrameWithASave(benchmark::State& state) {
    rl::bench::AdvancedSave save(kSavedCars);
    rl::Engine engine;
    FrameWatch watch;
    int money = 0;
    for (auto _ : state) {
        watch.begin();
        rl::SaveGameManager::increaseTotalMoney(++money);
        rl::SaveGameManager::saveSpeedLevelForCar(0, money & 7);
        engine.frame(kFrameSeconds);
        watch.end();
    }
    if (!rl::Prefs::flush()) state.SkipWithError("the final flush failed");  // the quit: newest state on disk
    state.counters["entries"] = static_cast<double>(rl::Prefs::size());
    watch.report(state);
}
BENCHMARK(BM_FrameWithASave)->Unit(benchmark::kMicrosecond);

/// The same frame without a save, for comparison.
void BM_FrameWithoutASave(benchmark::State& state) {
    rl::bench::AdvancedSave save(kSavedCars);
    rl::Engine engine;
    FrameWatch watch;
    for (auto _ : state) {
        watch.begin();
        engine.frame(kFrameSeconds);
        watch.end();
    }
    watch.report(state);
}
BENCHMARK(BM_FrameWithoutASave)->Unit(benchmark::kMicrosecond);

}  // namespace
