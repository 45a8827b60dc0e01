// Cost of a running race frame (free ride on the autopilot, two-way traffic) at 0, 5, 10 and 20
// cars, with the mixer making samples (as a recording or a device would have it) and without
// (the headless run), and with the work only the picture shows (drawn: a window run) and without
// (the headless run). Counters: cars on the road, and the cost per car on top of the same
// benchmark's empty road (run first), in microseconds per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>

#include "RaceBench.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/Mixer.h"
#include "state/GameStateManager.h"
#include "vehicle/Autopilot.h"
#include "world/RandomCarSpawner.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
/// Frames driven before measuring: the pool fills up and the car reaches its cruising speed.
constexpr int kWarmUpFrames = 1800;
/// A capture is restarted after this many frames so that it does not grow without end.
constexpr int kCaptureFrames = 3600;

/// Microseconds per frame of the empty road, by mixing and drawing on or off.
std::map<std::pair<bool, bool>, double>& emptyRoadUs() {
    static std::map<std::pair<bool, bool>, double> m;
    return m;
}

void raceRunning(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    const bool mixing = state.range(1) != 0;
    const bool drawn = state.range(2) != 0;
    const std::pair<bool, bool> kind{mixing, drawn};
    auto quiet = rl::log::setSink([](rl::log::Level, std::string_view) {});
    rl::GameStateManager::resetStatics();
    rl::GameStateManager::gameMode = rl::GameMode::RELAX;
    rl::GameStateManager::difficultyMode = rl::DifficultyMode::CIFT_YON;
    rl::GameStateManager::trafficDensity = cars;
    rl::Engine engine(7);
    engine.setDrawsPicture(drawn);
    if (!rl::bench::startRace(engine, state)) {
        rl::log::setSink(std::move(quiet));
        return;
    }
    engine.input().touches.clear();
    engine.createObject(rl::Autopilot::kObjectName).addComponent<rl::Autopilot>();
    if (mixing) engine.audio().beginCapture(kCaptureFrames * kFrame + 1.0);
    for (int i = 0; i < kWarmUpFrames; ++i) engine.frame(kFrame);
    const auto* spawner = engine.find(rl::RandomCarSpawner::kObjectName)->getComponent<rl::RandomCarSpawner>();

    long long frames = 0, carFrames = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.frame(kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        carFrames += static_cast<long long>(spawner->activeTrafficList().size());
        ++frames;
        if (mixing && frames % kCaptureFrames == 0) {
            state.PauseTiming();
            (void)engine.audio().endCapture();
            engine.audio().beginCapture(kCaptureFrames * kFrame + 1.0);
            state.ResumeTiming();
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    const double usPerFrame = seconds / iterations * 1e6;
    const double onRoad = static_cast<double>(carFrames) / iterations;
    state.counters["cars"] = onRoad;
    if (cars == 0) emptyRoadUs()[kind] = usPerFrame;
    if (cars > 0 && emptyRoadUs().count(kind) && onRoad > 0)
        state.counters["usPerCar"] = (usPerFrame - emptyRoadUs()[kind]) / onRoad;
    state.counters["usPerFrame"] = usPerFrame;
    if (mixing) (void)engine.audio().endCapture();
    rl::log::setSink(std::move(quiet));
}

}  // namespace

BENCHMARK(raceRunning)
    ->Name("BM_RaceRunning")
    ->ArgNames({"cars", "mixing", "drawn"})
    ->ArgsProduct({{0, 5, 10, 20}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
