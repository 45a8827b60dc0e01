#pragma once
// The scenes of the game, by name: the one table the loader, the menus and the race set-up use.
#include <string_view>

#include "state/GameEnums.h"

namespace rl::scenes {

/// The start-up scenes: the first scene of the application, then the maker's logo ("primes"),
/// which goes on to the main menu.
inline constexpr const char* kFirstScene = "start";
inline constexpr const char* kPrimes = "primes";
/// The loader every later change of screen passes through (GameStateManager::menuToLoad).
inline constexpr const char* kMenuLoader = "menu_loader";

/// The menu scenes (the menu music plays in these; any other scene is a race).
inline constexpr const char* kMenu = "menu";
inline constexpr const char* kCarSelect = "carselect_new";
inline constexpr const char* kGameMode = "gamemode";
inline constexpr std::string_view kMenuScenes[] = {kMenu, kCarSelect, kGameMode};

/// What GameStateManager::menuToLoad may also ask of the loader: the selected race, or the
/// same race again.
inline constexpr const char* kGame = "game";
inline constexpr const char* kRestart = "restart";

/// One race scene per location. "lvl1_yeni" (yeni: new) is the fallback of an unknown
/// location and shows the suburb too.
struct RaceScene {
    const char* name;
    Level level;
};
inline constexpr const char* kFallbackRace = "lvl1_yeni";
inline constexpr RaceScene kRaceScenes[] = {{kFallbackRace, Level::SUBURB}, {"lvl2_yeni", Level::DESERT},
                                            {"lvl3_yeni", Level::SNOW},     {"lvl4_yeni", Level::CITY_NIGHT},
                                            {"lvl5_yeni", Level::RAINY},    {"lvl6_yeni", Level::SUBURB}};

/// The race scene of a location: the last scene showing it (the suburb races in "lvl6_yeni"),
/// the fallback for a value outside the enum.
constexpr const char* raceSceneOf(Level level) {
    const char* found = kFallbackRace;
    for (const RaceScene& s : kRaceScenes)
        if (s.level == level) found = s.name;
    return found;
}

/// Whether `name` is one of the menu scenes.
constexpr bool isMenuScene(std::string_view name) {
    for (std::string_view m : kMenuScenes)
        if (m == name) return true;
    return false;
}

}  // namespace rl::scenes
