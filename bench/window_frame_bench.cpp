// Frame time of a race drawn in a 1280x720 window with a full pool of cars on the road, split
// into game logic and drawing. Needs a display: run it through scripts/bench_window.sh (Xvfb).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "content/Content.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/Log.h"
#include "platform/sdl/WindowLoop.h"
#include "state/GameStateManager.h"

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
            // Traffic drives with its lights on only in the night city, as the player's car does.
            if (auto* l = o->getComponent<rl::Light>();
                l && rl::GameStateManager::selectedLevel != rl::Level::CITY_NIGHT)
                l->setEnabled(false);
            for (rl::GameObject* c : o->children()) stack.push_back(c);
        }
    }
}

void BM_WindowRaceFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run scripts/bench_window.sh");
        return;
    }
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
    for (auto _ : state) loop.frame(1.0f / 60.0f);
    const rl::FrameTimings& t = loop.timings();
    const double n = static_cast<double>(t.frames - before);
    const double logicMs = (t.logicMs * static_cast<double>(t.frames) - logic0) / n;
    const double drawMs = (t.drawMs * static_cast<double>(t.frames) - draw0) / n;
    state.counters["logic_ms"] = logicMs;
    state.counters["draw_ms"] = drawMs;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Means over the drawn frames, as the renderers counted them.
    state.counters["draw_calls"] = t.drawCalls;
    state.counters["scene_calls"] = t.sceneDrawCalls;
    state.counters["triangles"] = t.triangles;
    state.counters["drawn"] = t.renderersDrawn;
    state.counters["culled"] = t.renderersCulled;
    state.counters["scene_ms"] = t.sceneMs;
    // The same window cleared and shown with nothing drawn, timed over as many frames.
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < static_cast<long>(state.iterations()); ++i) loop.emptyFrame();
    const double emptyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                           static_cast<double>(state.iterations());
    state.counters["empty_ms"] = emptyMs;
    state.counters["full_over_empty"] = emptyMs > 0 ? (logicMs + drawMs) / emptyMs : 0.0;
    state.SetLabel(rl::GameStateManager::getSelectedLevelName());
    rl::log::setSink(std::move(quiet));
}

}  // namespace

BENCHMARK(BM_WindowRaceFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
