// Costs of the save layer: what a save, a frame without saves and a protected read take.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "persistence/Persistence.h"
#include "persistence/SaveGameManager.h"
#include "persistence/SaveHelper.h"
#include "persistence/SecureSaveGameManager.h"
#include "platform/Prefs.h"

namespace {

/// Cars in a well-advanced save.
constexpr int kCars = 40;

/// A temporary folder with a save of a player who has bought and upgraded every car.
struct BenchSave {
    std::string dir;
    BenchSave() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rushlane-bench-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        rl::Persistence::start(dir + "/prefs");
        using SGM = rl::SaveGameManager;
        for (int car = 0; car < kCars; ++car) {
            SGM::saveSpeedLevelForCar(car, 5);
            SGM::saveHandlingLevelForCar(car, 5);
            SGM::saveBrakingLevelForCar(car, 5);
            SGM::saveCurColorNoForCar(car, 3);
            SGM::saveCurWheelNoForCar(car, 4);
            SGM::saveColor3AvailableForCar(car, true);
            SGM::saveWheel4AvailableForCar(car, true);
            SGM::saveAvailableForCar(car, true, true);
        }
        SGM::saveTotalMoney(123456, true);
        rl::Prefs::flushPending();
    }
    ~BenchSave() {
        rl::Persistence::reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_SaveOfProgressWithFlush(benchmark::State& state) {
    BenchSave save;
    int money = 0;
    for (auto _ : state) {
        rl::SaveGameManager::increaseTotalMoney(++money);
        rl::SaveGameManager::saveSpeedLevelForCar(0, money & 7);
        if (!rl::Prefs::flushPending()) state.SkipWithError("flush failed");
    }
    state.counters["entries"] = static_cast<double>(rl::Prefs::size());
}
BENCHMARK(BM_SaveOfProgressWithFlush)->Unit(benchmark::kMillisecond);

void BM_FrameEndWithoutSaves(benchmark::State& state) {
    BenchSave save;
    for (auto _ : state) benchmark::DoNotOptimize(rl::Prefs::flushPending());
}
BENCHMARK(BM_FrameEndWithoutSaves);

void BM_ProtectedCashRead(benchmark::State& state) {
    BenchSave save;
    for (auto _ : state) benchmark::DoNotOptimize(rl::SaveGameManager::getTotalMoney());
}
BENCHMARK(BM_ProtectedCashRead)->Unit(benchmark::kMicrosecond);

void BM_LoadAtStartUp(benchmark::State& state) {
    BenchSave save;
    for (auto _ : state) {
        rl::Persistence::start(save.dir + "/prefs");
        benchmark::DoNotOptimize(rl::SaveGameManager::getSpeedLevelForCar(0));
    }
}
BENCHMARK(BM_LoadAtStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
