#pragma once

namespace rl {
class Engine;
}

namespace rl::content {

/// Which race HUD the race scenes carry: the reduced one (no interface: the run starts at once
/// and only an endless crash ends it) or the full one (countdown, score, pause, game over).
enum class RaceHud { Reduced, Full };
/// Chooses the HUD of race scenes built from now on (application-wide; Reduced at start-up).
void setRaceHud(RaceHud hud);
RaceHud raceHud();

/// Registers the race scenes "lvl1_yeni" .. "lvl6_yeni" (one per location; "lvl1_yeni" is the fallback).
void registerRaceScenes(Engine& engine);

/// Where the race camera starts, relative to the player's car at the origin.
inline constexpr float kCameraStartHeight = 36.0f;
inline constexpr float kCameraStartBehind = 78.0f;

}  // namespace rl::content
