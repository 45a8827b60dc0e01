/*
 * Gets the game from nothing to its first scene, reports which scenes and interface were shown,
 * and prepares the scripted player. Steps that can fail pass their reason back through the error
 * string and stop there.
 */
#include "app/StartFlow.h"

#include <cmath>

#include "app/ScriptVerbs.h"
#include "app/SummaryKeys.h"
#include "content/Content.h"
#include "platform/Engine.h"
#include "platform/ScriptPlayer.h"
#include "platform/StartupTrace.h"
#include "platform/ui/UiInspect.h"
#include "state/SceneNames.h"

namespace rl::app {

bool startFlow(Engine& engine, std::string& error) {
    // Content goes first, as the first scene is looked up by name in the engine; when registration
    // fails, no load is tried.
    if (!content::registerAll(engine, error)) return false;
    startup::mark("content registered");
    return loadFirstScene(engine, error);
}

bool loadFirstScene(Engine& engine, std::string& error) {
    if (!engine.loadSceneNow(scenes::kFirstScene)) {
        error = std::string("the first scene ") + scenes::kFirstScene + " is missing";
        return false;
    }
    startup::mark("first scene loaded");
    return true;
}

nlohmann::json flowSummary(Engine& engine) {
    nlohmann::json scenes = nlohmann::json::array();
    // Times are rounded to milliseconds: 1.23456 becomes 1235 / 1000 = 1.235.
    for (const Engine::SceneLoad& s : engine.sceneHistory())
        scenes.push_back({{summary::kSceneName, s.name}, {summary::kSceneAt, std::round(s.at * 1000.0) / 1000.0}});
    const UiShown ui = inspectUi(engine);
    nlohmann::json j;
    j[summary::kScenes] = std::move(scenes);
    // No open dialog is written as null instead of an empty string.
    j[summary::kUi] = {{summary::kUiDialog, ui.dialog.empty() ? nlohmann::json(nullptr) : nlohmann::json(ui.dialog)},
                       {summary::kUiLabels, ui.labels}};
    return j;
}

std::unique_ptr<ScriptPlayer> makeScriptPlayer(Engine& engine, const RunOptions& o, std::string& error) {
    if (o.script.empty()) return nullptr;
    auto player = std::make_unique<ScriptPlayer>(engine, o.headless);
    // The verbs go in before the script is loaded, so they are known by then. If loading fails,
    // the player is destroyed on return.
    addGameScriptVerbs(*player);
    if (!player->load(o.script, error)) return nullptr;
    return player;
}

}  // namespace rl::app
