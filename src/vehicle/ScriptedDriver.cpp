/*
 * Plays the game in place of a person by writing into the engine's input or adding an autopilot to
 * the scene. makeScriptedDriver() picks a driver by name, and the run then calls its beforeFrame()
 * ahead of each frame. The hold, autopilot and chase drivers first step a PromptReader, so a
 * waiting speed tip gets dismissed. The hold driver then renews its touch every frame, while the
 * two autopilot drivers act once and leave the rest to the Autopilot component.
 */
#include "vehicle/ScriptedDriver.h"

#include <algorithm>
#include <optional>

#include "hud/HudNames.h"
#include "hud/ModeHudNames.h"
#include "platform/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "state/GameStateManager.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarMover.h"
#include "vehicle/RaceControlNames.h"

namespace rl {

void PromptReader::step(Engine& engine) {
    // Looked up once per scene.
    if (engine.sceneHistory().size() != scenes_) {
        // scenes_ starts at the largest size_t, so the first step does the lookup too. A tip that
        // is not found stays null until the scene count changes.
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
    // Clearing the time makes a tip that stays open wait a full second before the next press. Seen
    // at 12.0, it is pressed on the first frame at 13.0 or later.
    seenAt_ = -1;
    if (GameObject* hud = engine.find(hud::kObjectName)) hud->sendMessage(modenames::kTutorialSpeedContinuePressed);
}

void HoldGasDriver::beforeFrame(Engine& engine) {
    reader_.step(engine);
    hold(engine);
}

void HoldGasDriver::hold(Engine& engine) {
    // Looked up once per scene.
    if (engine.sceneHistory().size() != scenes_) {
        scenes_ = engine.sceneHistory().size();
        gasButton_ = engine.find(controls::kGasButton);
    }
    pressWith(engine, gasButton_);
}

void HoldGasDriver::press(Engine& engine) { pressWith(engine, engine.find(controls::kGasButton)); }

void HoldGasDriver::pressWith(Engine& engine, const GameObject* gasButton) {
    std::optional<Vec2> at;
    if (GameStateManager::accelerationMode == AccelerationMode::MANUAL) {
        if (GameStateManager::controllerMode == ControllerMode::ANALOG) {
            at = CarMover::gasZonePoint(engine.screen());
        } else if (const UiWidget* b = gasButton ? gasButton->getComponent<UiButton>() : nullptr;
                   b && b->isActiveAndEnabled() && b->canvas()) {
            at = b->canvas()->uiToScreen(b->rect().center());
        }
    }
    if (!at) {
        release(engine);
        return;
    }
    std::vector<Touch>& touches = engine.input().touches;
    auto held = std::find_if(touches.begin(), touches.end(), [](const Touch& t) { return t.id == kTouchId; });
    // A new finger is Began for one frame and Stationary from the next. After a move, the frame
    // without the touch makes this branch run again at the new place.
    if (held == touches.end()) {
        touches.push_back(Touch{kTouchId, *at, TouchPhase::Began});
    } else if (held->position != *at) {
        // The gas moved (the settings or the screen changed): a finger slid there would drag what
        // it pressed, so it is lifted now and put down there next frame.
        touches.erase(held);
    } else {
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
    // Reusing an existing autopilot keeps repeated calls from adding a second one.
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
