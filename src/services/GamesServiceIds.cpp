/*
 * Fills the games service's id strings from a settings object, or puts the built-in ones back. One
 * table ties each settings name to the string it sets, so loading and resetting walk the same
 * rows.
 */
#include "services/GamesServiceIds.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace rl {

namespace {

struct Id {
    const char* name;
    // Points at the static member itself, so a write through it changes the id for every reader.
    std::string* value;
    const char* shipped;
};

Id kIds[] = {
    {"leaderboard_scores", &GamesServiceIds::leaderboard_scores, "rushlane_leaderboard_scores"},
    {"achievement_10k", &GamesServiceIds::achievement_10k, "rushlane_achievement_10k"},
    {"achievement_25k", &GamesServiceIds::achievement_25k, "rushlane_achievement_25k"},
    {"achievement_50k", &GamesServiceIds::achievement_50k, "rushlane_achievement_50k"},
    {"achievement_100k", &GamesServiceIds::achievement_100k, "rushlane_achievement_100k"},
    {"achievement_500k", &GamesServiceIds::achievement_500k, "rushlane_achievement_500k"},
    {"achievement_750k", &GamesServiceIds::achievement_750k, "rushlane_achievement_750k"},
};

}  // namespace

void GamesServiceIds::load(const nlohmann::json& settings) {
    if (!settings.is_object()) return;
    for (const Id& id : kIds) {
        const auto it = settings.find(id.name);
        // A missing name keeps the current value, which after an earlier load may differ from the
        // shipped one.
        if (it == settings.end()) continue;
        if (it->is_string() && !it->get<std::string>().empty())
            *id.value = it->get<std::string>();
        else
            log::warn("Games service: the id {} in the settings is not a text; keeping \"{}\"", id.name, *id.value);
    }
}

void GamesServiceIds::reset() {
    for (const Id& id : kIds) *id.value = id.shipped;
}

}  // namespace rl
