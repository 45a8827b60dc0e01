#include "app/HeadlessRun.h"

#include <chrono>

#include "app/RaceSetup.h"
#include "platform/Engine.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"
#include "world/RandomCarSpawner.h"

namespace rl::app {

namespace {

/// Starts the run at once (the countdown belongs to the race HUD, which a headless run has not).
class HeadlessRaceStarter : public Component {
protected:
    void start() override { GameStateManager::gameState = GameState::RUNNING; }
};

/// Holds the gas the way a player does: a finger on the gas zone (bottom right of the screen).
void holdGas(Engine& e) {
    const Screen& s = e.screen();
    Touch t;
    t.id = 1;
    t.position = {static_cast<float>(s.width) * 0.85f, static_cast<float>(s.height) * 0.15f};
    t.phase = e.time().frameCount() == 0 ? TouchPhase::Began : TouchPhase::Stationary;
    e.input().touches.assign(1, t);
}

}  // namespace

nlohmann::json raceSummary(Engine& e) {
    nlohmann::json j;
    j["simulatedSeconds"] = e.time().gameTime();
    j["frames"] = e.time().frameCount();
    j["fixedSteps"] = e.time().fixedStepCount();
    GameObject* body = e.findWithTag(kPlayerBodyTag);
    CarMover* car = body ? body->getComponent<CarMover>() : nullptr;
    if (car) {
        j["car"] = {{"x", car->getPosX()},   {"z", car->getPosZ()}, {"speed", car->getSpeed()},
                    {"gear", car->getGear()}, {"rpm", car->getRpm()}, {"maxSpeed", car->getMaxSpeed()}};
        j["wallHits"] = car->wallHits();
    } else {
        j["car"] = nullptr;
    }
    const GameObject* host = e.find(RandomCarSpawner::kObjectName);
    if (const RandomCarSpawner* spawner = host ? host->getComponent<RandomCarSpawner>() : nullptr) {
        const TrafficCounters t = spawner->counters();
        j["traffic"] = {{"spawned", t.spawned}, {"oncoming", t.oncoming},       {"maxActive", t.maxActive},
                        {"limit", t.limit},     {"laneChanges", t.laneChanges}, {"parked", t.parked}};
    }
    return j;
}

nlohmann::json runHeadless(const RunOptions& o, std::string& error) {
    const auto wallStart = std::chrono::steady_clock::now();
    Engine engine(o.seed);
    if (!startRace(engine, o, error)) return nullptr;
    engine.createObject("HeadlessRaceStarter").addComponent<HeadlessRaceStarter>();

    const auto frames = static_cast<long long>(o.seconds / kHeadlessFrameTime + 0.5);
    for (long long f = 0; f < frames && !engine.quitRequested(); ++f) {
        holdGas(engine);
        engine.frame(kHeadlessFrameTime);
    }
    nlohmann::json j = raceSummary(engine);
    j["wallSeconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    j["seed"] = o.seed;
    j["level"] = o.level;
    j["scene"] = engine.sceneName();
    return j;
}

}  // namespace rl::app
