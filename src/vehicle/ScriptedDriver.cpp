#include "vehicle/ScriptedDriver.h"

#include <algorithm>

#include "hud/HudNames.h"
#include "hud/ModeHudNames.h"
#include "platform/Engine.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarMover.h"

namespace rl {

void PromptReader::step(Engine& engine) {
    // Looked up once per scene.
    if (engine.sceneHistory().size() != scenes_) {
        scenes_ = engine.sceneHistory().size();
        tip_ = engine.find(modenames::kTutorialSpeedPanel);
        seenAt_ = -1;
    }
    if (!tip_ || !tip_->activeInHierarchy()) {
        seenAt_ = -1;
        return;
    }
    const double now = engine.time().realTime();
    if (seenAt_ < 0) seenAt_ = now;
    if (now - seenAt_ < kReadingSeconds) return;
    seenAt_ = -1;
    if (GameObject* hud = engine.find(hud::kObjectName)) hud->sendMessage(modenames::kTutorialSpeedContinuePressed);
}

void HoldGasDriver::press(Engine& engine) {
    std::vector<Touch>& touches = engine.input().touches;
    const Vec2 at = CarMover::gasZonePoint(engine.screen());
    auto held = std::find_if(touches.begin(), touches.end(), [](const Touch& t) { return t.id == kTouchId; });
    if (held == touches.end()) {
        touches.push_back(Touch{kTouchId, at, TouchPhase::Began});
    } else {
        held->position = at;  // the screen may have turned
        held->phase = TouchPhase::Stationary;
    }
}

void HoldGasDriver::release(Engine& engine) {
    std::erase_if(engine.input().touches, [](const Touch& t) { return t.id == kTouchId; });
}

void AutopilotDriver::beforeFrame(Engine& engine) {
    reader_.step(engine);
    if (engaged_) return;
    engage(engine);
    engaged_ = true;
}

Autopilot& AutopilotDriver::engage(Engine& engine) {
    if (auto* existing = engine.findComponent<Autopilot>(Autopilot::kObjectName, Lookup::Optional)) return *existing;
    return engine.createObject(Autopilot::kObjectName).addComponent<Autopilot>();
}

void ChaseDriver::beforeFrame(Engine& engine) {
    reader_.step(engine);
    if (engaged_) return;
    AutopilotDriver::engage(engine).chaseSuspect = true;
    engaged_ = true;
}

std::unique_ptr<ScriptedDriver> makeScriptedDriver(std::string_view name) {
    if (name == HoldGasDriver::kName) return std::make_unique<HoldGasDriver>();
    if (name == AutopilotDriver::kName) return std::make_unique<AutopilotDriver>();
    if (name == ChaseDriver::kName) return std::make_unique<ChaseDriver>();
    if (name == IdleDriver::kName) return std::make_unique<IdleDriver>();
    return nullptr;
}

}  // namespace rl
