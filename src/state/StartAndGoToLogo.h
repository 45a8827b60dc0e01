#pragma once
#include "platform/Component.h"

namespace rl {

/// The first scene's component: sets the engine's lowest quality level and the game's graphics
/// quality the player chose (GameStateManager::loadGfxQuality), then opens the logo scene
/// "primes" kDelay seconds after the first frame.
class StartAndGoToLogo : public Component {
public:
    static constexpr double kDelay = 0.4;

protected:
    void awake() override;
    void start() override;

private:
    Routine goToLogo();
};

}  // namespace rl
