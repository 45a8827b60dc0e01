// Frame time of a race drawn in a 1280x720 window as the game plays it, split into game logic and
// drawing. Needs a display: run it through scripts/bench_window.sh (Xvfb).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "content/CarCatalogue.h"
#include "content/Content.h"
#include "content/DesignerData.h"
#include "content/RaceScenes.h"
#include "menus/CarProperties.h"
#include "menus/CarSelectOSDManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/sdl/WindowLoop.h"
#include "state/GameStateManager.h"
#include "state/Globals.h"
#include "vehicle/Autopilot.h"
#include "vehicle/ScriptedDriver.h"
#include "world/RandomCarSpawner.h"

namespace {

constexpr float kWindowFrame = 1.0f / 60.0f;
/// Most frames driven before measuring while the traffic fills up to its limit; then a second more
/// for the new cars' first uploads.
constexpr int kMostFillFrames = 60 * 90;
constexpr int kSettleFrames = 60;

/// False (and the benchmark skipped) when there is no display to open a window on.
bool hasDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    state.SkipWithError("no display: run scripts/bench_window.sh");
    return false;
}

/// The window the game opens, with the game's data folder (textures named by materials).
bool openWindow(rl::WindowLoop& loop, std::string& error) {
    rl::WindowLoop::Options options;
    options.dataDir = rl::content::dataDir();
    return loop.open(options, error);
}

/// The first catalogue car, as the garage's Play sends it with its own figures, first paint and
/// first wheels (the saved upgrades left out, so that every machine measures the same race).
bool chooseFirstCar(std::string& error) {
    rl::content::CarCatalogue catalogue;
    if (!rl::content::loadCarCatalogue(catalogue, error)) return false;
    const rl::CarRecord* record = rl::content::findCar(catalogue, 0);
    if (!record) {
        error = "the car catalogue is empty";
        return false;
    }
    rl::CarSelectOSDManager::writeCarToGameState(rl::CarProperties(*record), 0, 0, catalogue.paintColors);
    return true;
}

/// A race as the game plays it in its window: a free ride at the densest traffic a player can
/// choose, two-way, with the race's whole HUD, driven by the autopilot through the player's
/// controls (without its lapses of attention, so that it does not crash while measuring).
class WindowRace {
public:
    /// Opens the window and starts the race in `level`; false (and the benchmark skipped) on failure.
    bool start(benchmark::State& state, rl::Level level) {
        rl::GameStateManager::selectedLevel = level;
        rl::GameStateManager::gameMode = rl::GameMode::RELAX;
        rl::GameStateManager::difficultyMode = rl::DifficultyMode::CIFT_YON;
        rl::GameStateManager::trafficDensity = rl::GameStateManager::kMaxTrafficDensity;
        rl::content::setRaceHud(rl::content::RaceHud::Full);
        std::string error;
        if (!openWindow(loop, error) || !chooseFirstCar(error) || !rl::content::registerAll(engine, error) ||
            !engine.loadSceneNow(rl::GameStateManager::getSelectedLevelName())) {
            state.SkipWithError(error.c_str());
            return false;
        }
        loop.setBeforeFrame([this] { driver_.beforeFrame(engine); });
        loop.frame(kWindowFrame);
        rl::AutopilotDriver::engage(engine).lapseChancePerSecond = 0.0f;
        const rl::GameObject* host = engine.find(rl::RandomCarSpawner::kObjectName);
        spawner_ = host ? host->getComponent<rl::RandomCarSpawner>() : nullptr;
        if (!spawner_) {
            state.SkipWithError("the race has no traffic spawner");
            return false;
        }
        return true;
    }

    /// Drives until the traffic is at its limit (or kMostFillFrames), then kSettleFrames more.
    void fillTraffic() {
        for (int i = 0; i < kMostFillFrames && carsOnRoad() < spawner_->maxActiveTrafficNo(); ++i)
            loop.frame(kWindowFrame);
        for (int i = 0; i < kSettleFrames; ++i) loop.frame(kWindowFrame);
    }

    int carsOnRoad() const { return static_cast<int>(spawner_->activeTrafficList().size()); }

private:
    /// The shared game state made fresh before the engine is.
    struct FreshState {
        FreshState() {
            rl::GameStateManager::resetStatics();
            rl::Globals::reset();
        }
    } fresh_;

public:
    rl::Engine engine{1};
    rl::WindowLoop loop{engine};

private:
    rl::AutopilotDriver driver_;
    const rl::RandomCarSpawner* spawner_ = nullptr;
};

/// CPU time of the whole process so far: the game's thread and the GL driver's (software GL
/// draws on threads of its own).
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// The median of `seconds`, in milliseconds (0 when empty).
double medianMs(std::vector<double> seconds) {
    if (seconds.empty()) return 0.0;
    const auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    return *middle * 1000.0;
}

/// Mean of a running mean's samples taken after `before` (the same mean with `n0` samples).
double meanSince(double before, long n0, double now, long n) {
    return n > n0 ? (now * static_cast<double>(n) - before * static_cast<double>(n0)) / static_cast<double>(n - n0)
                  : 0.0;
}

/// Counters: full_ms and empty_ms (the same window cleared and shown, alternating with the full
/// frames), their ratio, the same of the medians (full_median_ms, empty_median_ms,
/// median_full_over_empty), full_cpu_ms and empty_cpu_ms (CPU time of all the process's threads: less
/// swayed by the machine's load than the wall time), the full frame's split (logic_ms, draw_ms, of it scene_ms and
/// ui_ms), per drawn frame what the renderers counted, traffic_cars on the road and running (the share of frames the
/// race was running).
void BM_WindowRaceFrame(benchmark::State& state) {
    if (!hasDisplay(state)) return;
    auto quiet = rl::log::setSink([](rl::log::Level, std::string_view) {});
    WindowRace race;
    if (!race.start(state, static_cast<rl::Level>(state.range(0)))) {
        rl::log::setSink(std::move(quiet));
        return;
    }
    race.fillTraffic();
    rl::WindowLoop& loop = race.loop;
    const rl::FrameTimings t0 = loop.timings();
    // Full frames alternate with empty ones, so that both see the same load on the machine.
    using Clock = std::chrono::steady_clock;
    double fullSeconds = 0.0, emptySeconds = 0.0;
    std::vector<double> fulls, empties;
    fulls.reserve(static_cast<std::size_t>(state.max_iterations));
    empties.reserve(static_cast<std::size_t>(state.max_iterations));
    long carFrames = 0, runningFrames = 0;
    double fullCpu = 0.0, emptyCpu = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpu0 = processCpuSeconds();
        loop.frame(kWindowFrame);
        const auto drawn = Clock::now();
        const double cpu1 = processCpuSeconds();
        loop.emptyFrame();
        const auto empty = Clock::now();
        const double full = std::chrono::duration<double>(drawn - start).count();
        fullSeconds += full;
        emptySeconds += std::chrono::duration<double>(empty - drawn).count();
        fulls.push_back(full);
        empties.push_back(std::chrono::duration<double>(empty - drawn).count());
        fullCpu += cpu1 - cpu0;
        emptyCpu += processCpuSeconds() - cpu1;
        state.SetIterationTime(full);
        carFrames += race.carsOnRoad();
        runningFrames += rl::GameStateManager::gameState == rl::GameState::RUNNING;
    }
    const rl::FrameTimings& t = loop.timings();
    auto perFrame = [&](double rl::FrameTimings::*field) {
        return meanSince(t0.*field, t0.frames, t.*field, t.frames);
    };
    auto perDrawn = [&](double rl::FrameTimings::*field) {
        return meanSince(t0.*field, t0.drawnFrames, t.*field, t.drawnFrames);
    };
    state.counters["logic_ms"] = perFrame(&rl::FrameTimings::logicMs);
    state.counters["draw_ms"] = perFrame(&rl::FrameTimings::drawMs);
    state.counters["scene_ms"] = perDrawn(&rl::FrameTimings::sceneMs);
    state.counters["ui_ms"] = perDrawn(&rl::FrameTimings::uiMs);
    state.counters["draw_calls"] = perDrawn(&rl::FrameTimings::drawCalls);
    state.counters["scene_calls"] = perDrawn(&rl::FrameTimings::sceneDrawCalls);
    state.counters["triangles"] = perDrawn(&rl::FrameTimings::triangles);
    state.counters["drawn"] = perDrawn(&rl::FrameTimings::renderersDrawn);
    state.counters["culled"] = perDrawn(&rl::FrameTimings::renderersCulled);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["traffic_cars"] = static_cast<double>(carFrames) / iterations;
    state.counters["running"] = static_cast<double>(runningFrames) / iterations;
    const double fullMs = fullSeconds * 1000.0 / iterations, emptyMs = emptySeconds * 1000.0 / iterations;
    state.counters["full_ms"] = fullMs;
    state.counters["empty_ms"] = emptyMs;
    state.counters["full_over_empty"] = emptyMs > 0 ? fullMs / emptyMs : 0.0;
    // The medians: a frame that another program held up moves them little.
    const double fullMedian = medianMs(fulls), emptyMedian = medianMs(empties);
    state.counters["full_median_ms"] = fullMedian;
    state.counters["empty_median_ms"] = emptyMedian;
    state.counters["median_full_over_empty"] = emptyMedian > 0 ? fullMedian / emptyMedian : 0.0;
    state.counters["full_cpu_ms"] = fullCpu * 1000.0 / iterations;
    state.counters["empty_cpu_ms"] = emptyCpu * 1000.0 / iterations;
    state.SetLabel(rl::GameStateManager::getSelectedLevelName());
    rl::log::setSink(std::move(quiet));
}

}  // namespace

BENCHMARK(BM_WindowRaceFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(300)->UseManualTime();

namespace {

/// How evenly the picture moves when the race runs in real time (paced to 60 frames a second) on
/// a busy machine: per drawn frame, how far the player's car moved. Argument 0 plays the frame
/// times as measured and draws fixed-step motion where the last step left it; 1 is the game's
/// way (evened-out frame times, fixed-step motion carried on to the frame's game time).
/// Counters: motion_jump = largest change of the motion from one frame to the next, over the
/// median motion; motion_cv = the motion's spread (standard deviation over mean); late_frames =
/// share of frames that took over 1.5 slots.
void BM_WindowPacing(benchmark::State& state) {
    if (!hasDisplay(state)) return;
    auto quiet = rl::log::setSink([](rl::log::Level, std::string_view) {});
    WindowRace race;
    if (!race.start(state, rl::Level::SUBURB)) {
        rl::log::setSink(std::move(quiet));
        return;
    }
    race.fillTraffic();
    rl::Engine& engine = race.engine;
    rl::WindowLoop& loop = race.loop;
    const bool even = state.range(0) != 0;
    loop.setSmoothing(even);
    engine.trackStepMotion(even);
    rl::GameObject* body = engine.findWithTag(rl::kPlayerBodyTag);
    if (!body) {
        state.SkipWithError("no player car");
        return;
    }
    std::vector<double> motion;
    long late = 0, frames = 0;
    double last = body->position().z + engine.drawOffset(*body).z;
    auto previous = std::chrono::steady_clock::now();
    for (auto _ : state) {
        loop.frame();
        const auto now = std::chrono::steady_clock::now();
        late += std::chrono::duration<double>(now - previous).count() > 1.5 / 60.0;
        previous = now;
        ++frames;
        const double z = body->position().z + engine.drawOffset(*body).z;
        motion.push_back(z - last);
        last = z;
    }
    std::vector<double> sorted = motion;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    double mean = 0.0, square = 0.0;
    for (double m : motion) mean += m / static_cast<double>(motion.size());
    for (double m : motion) square += (m - mean) * (m - mean) / static_cast<double>(motion.size());
    double jump = 0.0;
    for (std::size_t i = 1; i < motion.size(); ++i) jump = std::max(jump, std::abs(motion[i] - motion[i - 1]));
    state.counters["motion_jump"] = median > 0.0 ? jump / median : 0.0;
    state.counters["motion_cv"] = mean > 0.0 ? std::sqrt(square) / mean : 0.0;
    state.counters["late_frames"] = static_cast<double>(late) / static_cast<double>(frames);
    state.SetLabel(even ? "evened out" : "as measured");
    rl::log::setSink(std::move(quiet));
}

}  // namespace

BENCHMARK(BM_WindowPacing)->DenseRange(0, 1)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
