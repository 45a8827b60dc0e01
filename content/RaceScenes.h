#pragma once

namespace rl {
class Engine;
}

namespace rl::content {

/// Registers the race scenes "lvl1_yeni" .. "lvl6_yeni" (one per location; "lvl1_yeni" is the fallback).
void registerRaceScenes(Engine& engine);

/// Where the race camera starts, relative to the player's car at the origin.
inline constexpr float kCameraStartHeight = 36.0f;
inline constexpr float kCameraStartBehind = 78.0f;

}  // namespace rl::content
