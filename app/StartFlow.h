#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunOptions.h"

namespace rl {
class Engine;
class ScriptPlayer;
}  // namespace rl

namespace rl::app {

/// Registers the game's content and opens the first scene: start-up, the logo, the main menu.
bool startFlow(Engine& engine, std::string& error);
/// Opens the first scene, the content being registered already.
bool loadFirstScene(Engine& engine, std::string& error);

/// The scenes loaded so far ([{name, at}], `at` in seconds since the start) and what the
/// interface shows ({dialog, labels}).
nlohmann::json flowSummary(Engine& engine);

/// The scripted player of options.script with every verb of the game, or nullptr (and `error`
/// set) when the script cannot be used. Null without error when no script was asked for.
std::unique_ptr<ScriptPlayer> makeScriptPlayer(Engine& engine, const RunOptions& options, std::string& error);

}  // namespace rl::app
