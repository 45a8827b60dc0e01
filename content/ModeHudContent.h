#pragma once

namespace rl {
class Engine;
class GameObject;
}  // namespace rl

namespace rl::content {

/// Adds what the modes add to the race HUD on `hud` (the object "HUDManager") and its canvas:
/// the results screen (its lines inside the game-over panel, the corner balance, the video
/// offer and its dialog, the games-service buttons) with its ResultsScreen, and the police
/// chase's panels (close-chase timer, suspect health, the stop notice, the arrows) with its
/// PoliceChase; the siren button is wired to the chase's siren. Call after the race HUD is built.
void addModeHud(Engine& engine, GameObject& hud, GameObject& canvas, float halfWidth);

}  // namespace rl::content
