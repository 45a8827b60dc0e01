// Frame time of a race drawn in a 1280x720 window with a full pool of cars on the road, split
// into game logic and drawing. Needs a display: run it through scripts/bench_window.sh (Xvfb).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/Content.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/Log.h"
#include "platform/sdl/WindowLoop.h"
#include "state/GameStateManager.h"
#include "vehicle/CarParts.h"

namespace {

/// Cars standing in for the traffic pool: one of every car model, spread over the lanes ahead.
constexpr int kPoolCars = 30;

class Running : public rl::Component {
protected:
    void start() override { rl::GameStateManager::gameState = rl::GameState::RUNNING; }
};

void addTrafficStandIns(rl::Engine& e) {
    const float lanes[] = {-37.5f, -12.5f, 12.5f, 37.5f};
    for (int i = 0; i < kPoolCars; ++i) {
        rl::GameObject* car = e.instantiate("cars/car" + std::to_string(i % 25),
                                            {lanes[i % 4], 0.0f, 60.0f + 30.0f * static_cast<float>(i)});
        if (!car) continue;
        std::vector<rl::GameObject*> stack{car};
        while (!stack.empty()) {  // not the player's: no "body" tag
            rl::GameObject* o = stack.back();
            stack.pop_back();
            o->setTag("traffic");
            // Traffic drives with its lights on only in the night city, as the player's car does:
            // by day neither the lamps nor their beams and pools on the road.
            if (rl::GameStateManager::selectedLevel != rl::Level::CITY_NIGHT) {
                if (auto* l = o->getComponent<rl::Light>()) l->setEnabled(false);
                const std::string& name = o->name();
                for (const char* part : {rl::carparts::kFarLights, rl::carparts::kLightGround})
                    if (name.rfind(part, 0) == 0) o->setActive(false);
            }
            for (rl::GameObject* c : o->children()) stack.push_back(c);
        }
    }
}

/// False (and the benchmark skipped) when there is no display to open a window on.
bool hasDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    state.SkipWithError("no display: run scripts/bench_window.sh");
    return false;
}

void BM_WindowRaceFrame(benchmark::State& state) {
    if (!hasDisplay(state)) return;
    auto quiet = rl::log::setSink([](rl::log::Level, std::string_view) {});
    rl::GameStateManager::resetStatics();
    rl::GameStateManager::selectedLevel = static_cast<rl::Level>(state.range(0));
    rl::GameStateManager::carColor = {0.85f, 0.2f, 0.2f, 1};
    rl::Engine engine(1);
    rl::WindowLoop loop(engine);
    std::string error;
    if (!loop.open({}, error) || !rl::content::registerAll(engine, error) ||
        !engine.loadSceneNow(rl::GameStateManager::getSelectedLevelName())) {
        state.SkipWithError(error.c_str());
        return;
    }
    addTrafficStandIns(engine);
    engine.createObject("Running").addComponent<Running>();
    for (int i = 0; i < 30; ++i) loop.frame(1.0f / 60.0f);  // warm-up: uploads, first textures
    const long before = loop.timings().frames;
    const double logic0 = loop.timings().logicMs * static_cast<double>(before);
    const double draw0 = loop.timings().drawMs * static_cast<double>(before);
    // Full frames alternate with empty ones (the same window cleared and shown with nothing
    // drawn), so that both see the same load on the machine.
    using Clock = std::chrono::steady_clock;
    double fullSeconds = 0.0, emptySeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        loop.frame(1.0f / 60.0f);
        const auto t1 = Clock::now();
        loop.emptyFrame();
        const auto t2 = Clock::now();
        const double full = std::chrono::duration<double>(t1 - t0).count();
        fullSeconds += full;
        emptySeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(full);
    }
    const rl::FrameTimings& t = loop.timings();
    const double n = static_cast<double>(t.frames - before);
    const double logicMs = (t.logicMs * static_cast<double>(t.frames) - logic0) / n;
    const double drawMs = (t.drawMs * static_cast<double>(t.frames) - draw0) / n;
    state.counters["logic_ms"] = logicMs;
    state.counters["draw_ms"] = drawMs;
    // Means over the drawn frames, as the renderers counted them.
    state.counters["draw_calls"] = t.drawCalls;
    state.counters["scene_calls"] = t.sceneDrawCalls;
    state.counters["triangles"] = t.triangles;
    state.counters["drawn"] = t.renderersDrawn;
    state.counters["culled"] = t.renderersCulled;
    state.counters["scene_ms"] = t.sceneMs;
    const double iterations = static_cast<double>(state.iterations());
    const double fullMs = fullSeconds * 1000.0 / iterations, emptyMs = emptySeconds * 1000.0 / iterations;
    state.counters["full_ms"] = fullMs;
    state.counters["empty_ms"] = emptyMs;
    state.counters["full_over_empty"] = emptyMs > 0 ? fullMs / emptyMs : 0.0;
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
    rl::GameStateManager::resetStatics();
    rl::GameStateManager::selectedLevel = rl::Level::SUBURB;
    rl::Engine engine(1);
    rl::WindowLoop loop(engine);
    std::string error;
    if (!loop.open({}, error) || !rl::content::registerAll(engine, error) ||
        !engine.loadSceneNow(rl::GameStateManager::getSelectedLevelName())) {
        state.SkipWithError(error.c_str());
        return;
    }
    const bool even = state.range(0) != 0;
    loop.setSmoothing(even);
    engine.trackStepMotion(even);
    addTrafficStandIns(engine);
    engine.createObject("Running").addComponent<Running>();
    for (int i = 0; i < 60; ++i) loop.frame(1.0f / 60.0f);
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
