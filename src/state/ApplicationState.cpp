/*
 * Brings process-wide state back to its start-up values, by calling the owners' own resets or by
 * clearing their statics directly. It then runs the resets that other layers have registered. The
 * registrations sit in one list that a reset does not empty, so registering once covers every
 * later call.
 */
#include "state/ApplicationState.h"

#include <algorithm>
#include <vector>

#include "audio/SoundManager.h"
#include "hud/HUDManager.h"
#include "menus/CarSelectOSDManager.h"
#include "menus/GameModeOSDManager.h"
#include "menus/LocalizeAtlas.h"
#include "persistence/Persistence.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/ui/UiLabel.h"
#include "services/GamesServiceIds.h"
#include "services/GamesServiceManager.h"
#include "services/GeneralUtils.h"
#include "state/GameStateManager.h"
#include "state/GlobalMenuManager.h"
#include "state/Globals.h"
#include "state/MenuLoader.h"

namespace rl {

namespace {
// Built on first use, so a registration made while other files' statics are still being
// initialised finds the list ready.
std::vector<void (*)()>& laterLayerResets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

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
    LocalizeAtlas::reset();
    GamesServiceIds::reset();
    GeneralUtils::reset();
    GamesServiceManager::authenticateSuccess.clear();
    GamesServiceManager::authenticateFailed.clear();
    GamesServiceManager::reset();
    HUDManager::curScore = 0;
    HUDManager::closeDialogCallback.clear();
    CarSelectOSDManager::closeDialogCallback.clear();
    GameModeOSDManager::closeDialogCallback.clear();
    // Runs in order of registration. A reset called here must not register a new one, as growing
    // the vector would invalidate this loop.
    for (void (*reset)() : laterLayerResets()) reset();
}

void addApplicationStateReset(void (*reset)()) {
    auto& resets = laterLayerResets();
    if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

}  // namespace rl
