/*
 * Shows the listed objects one after another, holding each beside the car across a frame wait.
 */
#include "state/WarmUpGraphics.h"

#include "platform/Engine.h"
#include "platform/TriggerVolume.h"
#include "state/GameStateManager.h"

namespace rl {

void WarmUpGraphics::start() {
    if (!carMover) carMover = engine().findWithTag(kPlayerBodyTag);
    startRoutine(warmUp());
}

Routine WarmUpGraphics::warmUp() {
    std::vector<TriggerVolume*> volumes;
    for (GameObject* o : objects) {
        // With no car found, every object is skipped and finished_ still becomes true.
        if (!o || o->destroyed() || !carMover) continue;
        const Vec3 home = o->position();
        volumes.clear();
        o->getComponentsInChildren(volumes);
        // Volumes already off leave the list, so the restore below cannot switch them on.
        std::erase_if(volumes, [](TriggerVolume* v) { return !v->enabled(); });
        for (TriggerVolume* v : volumes) v->setEnabled(false);
        o->setPosition({kWarmUpX, home.y, carMover->position().z});
        co_await NextFrame{};
        // The object may have been destroyed during the wait.
        if (o->destroyed()) continue;
        o->setPosition(home);
        for (TriggerVolume* v : volumes) v->setEnabled(true);
    }
    finished_ = true;
}

}  // namespace rl
