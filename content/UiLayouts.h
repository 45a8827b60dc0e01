#pragma once
#include <string>
#include <string_view>

#include "platform/ui/UiLayout.h"

namespace rl {
class Engine;
class GameObject;
}  // namespace rl

namespace rl::content {

/// Reads and checks every layout in data/ui/ and registers each as the resource "ui/<file stem>"
/// (data/ui/race_controls.json is "ui/race_controls"). False with `error` naming the file and the
/// widget at the first fault.
bool registerUiLayouts(Engine& engine, std::string& error);

/// Builds the registered layout "ui/<name>" under `parent`. On a missing layout or a target the
/// scene lacks it logs a warning naming both and returns false (the scene goes on without it).
bool addUiLayout(Engine& engine, std::string_view name, GameObject* parent, UiLayout& out);

}  // namespace rl::content
