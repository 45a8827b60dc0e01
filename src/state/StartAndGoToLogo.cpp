#include "state/StartAndGoToLogo.h"

#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "state/GameStateManager.h"
#include "state/SceneNames.h"

namespace rl {

void StartAndGoToLogo::awake() {
    engine().qualityLevel = 0;  // the engine's own level; the game's flares follow the player's choice
    GameStateManager::loadGfxQuality();
}

void StartAndGoToLogo::start() { startRoutine(goToLogo()); }

Routine StartAndGoToLogo::goToLogo() {
    SaveGameManager::getPlayedOnce();  // the store is read (and a damaged file set aside) before the logo
                                       // shows
    co_await WaitSeconds{kDelay};
    engine().loadScene(scenes::kPrimes);
}

}  // namespace rl
