/*
 * Keeps its object across scene loads and dispatches pending ad answers once per frame.
 */
#include "services/AdOrganizer.h"

#include "platform/Engine.h"
#include "services/MyAdNetworkManager.h"

namespace rl {

void AdOrganizer::start() { engine().dontDestroyOnLoad(gameObject()); }

void AdOrganizer::update(float) { MyAdNetworkManager::dispatchPending(time().realTime(), &engine()); }

}  // namespace rl
