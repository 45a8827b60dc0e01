#pragma once
// The ids of the games service's leaderboard and achievements: settings of the game.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace rl {

/// The service ids, read from the "gamesService" object of data/services.json; until then (and
/// for any id missing there) the values below, which are the shipped ones.
struct GamesServiceIds {
    static inline std::string leaderboard_scores = "rushlane_leaderboard_scores";
    static inline std::string achievement_10k = "rushlane_achievement_10k";
    static inline std::string achievement_25k = "rushlane_achievement_25k";
    static inline std::string achievement_50k = "rushlane_achievement_50k";
    static inline std::string achievement_100k = "rushlane_achievement_100k";
    static inline std::string achievement_500k = "rushlane_achievement_500k";
    static inline std::string achievement_750k = "rushlane_achievement_750k";

    /// Takes the ids given in `settings` (an object of id name to text); others stay.
    static void load(const nlohmann::json& settings);
    /// Back to the shipped ids (tests).
    static void reset();
};

}  // namespace rl
