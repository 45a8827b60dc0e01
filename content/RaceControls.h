#pragma once

namespace rl {
class Engine;
}

namespace rl::content {

/// Adds the on-screen controls of the race to the scene being built: gas and brake buttons, the
/// left/right button panels, the drawn wheel and the headlight button, shown for the saved
/// steering and acceleration settings, and the object "SteeringController".
void addRaceControls(Engine& engine);

}  // namespace rl::content
