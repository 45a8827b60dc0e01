// What a save costs the frame it is made in: the end-of-frame work of the engine when progress
// was saved (the end of a race: cash and an upgrade), on a store of a player who owns every car.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "persistence/Persistence.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"

namespace {

/// Cars in a well-advanced save (about 300 entries).
constexpr int kSavedCars = 30;
constexpr float kFrameSeconds = 1.0f / 60.0f;

/// A temporary folder holding such a save; the store is open on it.
struct FrameBenchSave {
    std::string dir;
    FrameBenchSave() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rushlane-framebench-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        rl::Persistence::start(dir + "/prefs");
        using SGM = rl::SaveGameManager;
        for (int car = 0; car < kSavedCars; ++car) {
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
        rl::Prefs::flush();
    }
    ~FrameBenchSave() {
        rl::Persistence::reset();
        std::filesystem::remove_all(dir);
    }
};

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
    FrameBenchSave save;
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
    FrameBenchSave save;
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
