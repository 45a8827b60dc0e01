/*
 * Turns the requested target into a scene name and opens that scene after a short wait. The camera
 * colour is set in awake(), before load() begins waiting. The target is read again after both
 * delays, so a change made meanwhile decides the scene.
 */
#include "state/MenuLoader.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GameStateManager.h"
#include "state/SceneNames.h"

namespace rl {

namespace {
// Built on first use and shared by all loaders; while it is empty, load() skips the readiness
// wait.
MenuLoader::Readiness& readiness() {
    static MenuLoader::Readiness check;
    return check;
}
}  // namespace

void MenuLoader::setReadinessCheck(Readiness check) { readiness() = std::move(check); }

std::string MenuLoader::sceneFor(const Engine& engine, std::string_view target) {
    if (target == scenes::kGame || target == scenes::kRestart) return GameStateManager::getSelectedLevelName();
    // The loader's own scene is refused, since opening it would only run the loader again.
    if (!target.empty() && target != scenes::kMenuLoader && engine.hasScene(target)) return std::string(target);
    return scenes::kMenu;
}

void MenuLoader::awake() {
    const std::string& target = GameStateManager::menuToLoad;
    Camera* camera = engine().mainCamera();
    if (!camera) return;
    if (target == scenes::kRestart)
        camera->background = kRestartBackground;
    else if (target == scenes::kGame)
        camera->background = kGameBackground;
}

void MenuLoader::start() { startRoutine(load()); }

Routine MenuLoader::load() {
    co_await WaitSeconds{kStepDelay};
    co_await WaitSeconds{kStepDelay};
    const std::string target = GameStateManager::menuToLoad;
    const std::string scene = sceneFor(engine(), target);
    if (scene == scenes::kMenu && target != scenes::kMenu)
        log::warn("The loader has no scene \"{}\" to open; opening the main menu", target);
    if (const Readiness& ready = readiness()) {
        const double since = time().realTime();
        // The check is asked before the limit, so a ready scene opens without another frame. With
        // the two 0.1 s delays, the longest wait is about 10.2 s.
        while (!ready(scene)) {
            if (time().realTime() - since >= kMaxWait) {
                log::warn("Scene \"{}\" is still not ready after {} s; opening it anyway", scene, kMaxWait);
                break;
            }
            co_await NextFrame{};
        }
    }
    engine().loadScene(scene);
}

}  // namespace rl
