#pragma once

namespace rl {
class Engine;
}

namespace rl::content {

/// Adds the full race HUD to the race scene being built: the object "HUDManager" with its
/// HUDManager and, under it, the canvas with the driving HUD, the indicator panels, the bonus
/// items, the countdown, the on-screen control panels, the fader, the pause menu, its options
/// page and the game-over panel; and the object "SteeringController". Laid out on the 768-high
/// canvas for the engine's screen shape.
void addRaceHud(Engine& engine);

}  // namespace rl::content
