#include "state/ApplicationState.h"

#include "audio/SoundManager.h"
#include "persistence/Persistence.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "state/GameStateManager.h"
#include "state/Globals.h"
#include "state/GlobalMenuManager.h"
#include "state/MenuLoader.h"
#include "platform/ui/UiLabel.h"

namespace rl {

void resetApplicationState() {
    GameStateManager::resetStatics();
    Globals::reset();
    SoundManager::resetStatics();
    Persistence::reset();
    log::setSink(nullptr);
    device::setSystemLocaleSource(nullptr);
    GlobalMenuManager::reset();
    MenuLoader::setReadinessCheck(nullptr);
    setUiLabelResolver(nullptr);
}

}  // namespace rl
