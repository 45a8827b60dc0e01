// Costs of the save layer: what a save, a frame without saves and a protected read take.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSave.h"
#include "persistence/Persistence.h"
#include "persistence/SaveGameManager.h"
#include "persistence/SaveHelper.h"
#include "persistence/SecureSaveGameManager.h"
#include "platform/Prefs.h"

namespace {

/// Cars in a well-advanced save.
constexpr int kCars = 40;

// The save folder is built before the timed loop and removed after it, so an iteration holds just
// the two changes and their flush.
void BM_SaveOfProgressWithFlush(benchmark::State& state) {
    rl::bench::AdvancedSave save(kCars);
    int money = 0;
    for (auto _ : state) {
        rl::SaveGameManager::increaseTotalMoney(++money);
        // The mask cycles the level through 0 to 7: money 7 stores 7, money 8 stores 0.
        // Consecutive iterations therefore store different levels.
        rl::SaveGameManager::saveSpeedLevelForCar(0, money & 7);
        if (!rl::Prefs::flushPending()) state.SkipWithError("flush failed");
    }
    state.counters["entries"] = static_cast<double>(rl::Prefs::size());
}
BENCHMARK(BM_SaveOfProgressWithFlush)->Unit(benchmark::kMillisecond);

void BM_FrameEndWithoutSaves(benchmark::State& state) {
    rl::bench::AdvancedSave save(kCars);
    // The set-up ended with a flush and the loop saves nothing, so these calls find no new
    // changes.
    for (auto _ : state) benchmark::DoNotOptimize(rl::Prefs::flushPending());
}
BENCHMARK(BM_FrameEndWithoutSaves);

void BM_ProtectedCashRead(benchmark::State& state) {
    rl::bench::AdvancedSave save(kCars);
    for (auto _ : state) benchmark::DoNotOptimize(rl::SaveGameManager::getTotalMoney());
}
BENCHMARK(BM_ProtectedCashRead)->Unit(benchmark::kMicrosecond);

void BM_LoadAtStartUp(benchmark::State& state) {
    rl::bench::AdvancedSave save(kCars);
    for (auto _ : state) {
        // Reopens the prefs that the set-up flushed to disk; the read below adds one lookup to the
        // timing.
        rl::Persistence::start(save.dir + "/prefs");
        benchmark::DoNotOptimize(rl::SaveGameManager::getSpeedLevelForCar(0));
    }
}
BENCHMARK(BM_LoadAtStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
