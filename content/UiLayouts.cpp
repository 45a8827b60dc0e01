/*
 * Loads the JSON layouts of the data folder into the engine's resources, and later builds them
 * into scenes by name. registerUiLayouts has to run before addUiLayout can find anything. A fault
 * in registration goes back to the caller as text, while one in building is logged and comes back
 * only as false.
 */
#include "content/UiLayouts.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "content/DesignerData.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace rl::content {

bool registerUiLayouts(Engine& engine, std::string& error) {
    namespace fs = std::filesystem;
    const std::string dir = dataDir();
    const fs::path folder = fs::path(dir) / "ui";
    std::error_code ec;
    // With ec passed, a failed lookup counts as a missing folder instead of throwing.
    if (!fs::is_directory(folder, ec)) {
        error = "the layout folder " + folder.string() + " is missing";
        return false;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // the same first error on every machine
    for (const fs::path& f : files) {
        // Layouts earlier in the sorted order stay registered when a later one fails.
        auto doc = loadUiLayout(f.string(), dir, error);
        if (!doc) return false;
        engine.resources().addLayout("ui/" + f.stem().string(), std::move(doc));
    }
    return true;
}

bool addUiLayout(Engine& engine, std::string_view name, GameObject* parent, UiLayout& out) {
    const std::string path = "ui/" + std::string(name);
    const auto doc = engine.resources().layout(path);
    if (!doc) {
        log::warn("No UI layout \"{}\" is registered (scene \"{}\")", path, engine.sceneName());
        return false;
    }
    std::string error;
    if (!buildUiLayout(engine, *doc, parent, out, error)) {
        log::warn("UI layout not built in scene \"{}\": {}", engine.sceneName(), error);
        return false;
    }
    return true;
}

}  // namespace rl::content
