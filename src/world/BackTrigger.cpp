/*
 * Reacts once to each contact at the rear of the parent car. The player's body or the suspect's
 * front volume shoves the parent along z; otherwise, if the parent is the suspect, the traffic car
 * that ran into it is slowed.
 */
#include "world/BackTrigger.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/TriggerVolume.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"
#include "world/FrontTrigger.h"
#include "world/TrafficMover.h"

namespace rl {

void BackTrigger::start() { carMover_ = engine().findComponentWithTag<CarMover>(kPlayerBodyTag); }

void BackTrigger::onTriggerEnter(TriggerVolume& other) {
    GameObject* parent = gameObject().parent();
    if (!parent || !carMover_) return;
    GameObject& o = other.gameObject();
    if (o.compareTag(kPlayerBodyTag)) {
        // A single shove per entry, scaled by the speed of the car behind: at speed 50 it is 50 *
        // 0.02 = 1 world unit.
        parent->translate({0.0f, 0.0f, carMover_->getSpeed() * kPushPerSpeed});
        return;
    }
    CarMover* suspect = GameStateManager::activeAIMover;
    if (o.compareTag(kFrontTriggerTag) && o.parent() && o.parent()->compareTag(kSuspectBodyTag)) {
        if (suspect) parent->translate({0.0f, 0.0f, suspect->getSpeed() * kPushPerSpeed});
        return;
    }
    if (parent->compareTag(kSuspectBodyTag) && suspect) {
        GameObject* p = o.parent();
        if (TrafficMover* tm = p ? p->getComponent<TrafficMover>() : nullptr) {
            // The smaller value wins, so a traffic car is never sped up: with the suspect at 50
            // the limit is 45, so 60 drops to 45 and 40 stays.
            tm->setSpeed(std::min(tm->getSpeed(), suspect->getSpeed() - kTrafficBehindSuspect));
            tm->tinyHitFront();
        }
    }
}

}  // namespace rl
