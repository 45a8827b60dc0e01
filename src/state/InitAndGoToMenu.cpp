#include "state/InitAndGoToMenu.h"

#include "persistence/SaveGameManager.h"
#include "persistence/SecureSaveGameManager.h"
#include "platform/Engine.h"
#include "services/MyGameCenterManagerGlobal.h"
#include "state/ControlSettings.h"
#include "state/SceneNames.h"

namespace rl {

void InitAndGoToMenu::awake() { engine().dontDestroyOnLoad(gameObject()); }

void InitAndGoToMenu::start() { startRoutine(initAndGo()); }

Routine InitAndGoToMenu::initAndGo() {
    engine().targetFrameRate = kTargetFrameRate;
    SaveGameManager::getPlayedOnce();
    if (SecureSaveGameManager::getFirstPlayedDate().year() < kFirstValidYear)
        SecureSaveGameManager::saveFirstPlayedDate();
    // The options save the steering and acceleration they show: they must show the saved ones.
    loadControlSettings();
    // The sign-in, unless the player signed out last time. (This build has no ad network to start.)
    MyGameCenterManagerGlobal::authenticateAtStart();
    co_await WaitSeconds{kDelay};
    engine().loadScene(scenes::kMenu);
}

}  // namespace rl
