/*
 * Handles the player's body entering a traffic car's volume. Unless the race state is already
 * crashed, the contact first goes to FrontTrigger::trafficHitByPlayer; whatever the state, the
 * touched object is then moved along z. The partners are looked up once in start(), and without
 * the player's car nothing happens.
 */
#include "world/TrafficTrigger.h"

#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/TriggerVolume.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"
#include "world/BackTrigger.h"
#include "world/FrontTrigger.h"
#include "world/TrafficCrashedMover.h"
#include "world/TrafficMover.h"

namespace rl {

void TrafficTrigger::start() {
    Engine& e = engine();
    carMover_ = e.findComponentWithTag<CarMover>(kPlayerBodyTag);
    soundManager_ = e.findComponent<SoundManager>(SoundManager::kObjectName);
    trafficMover_ = gameObject().getComponent<TrafficMover>();
    trafficCrashedMover_ = gameObject().getComponent<TrafficCrashedMover>();
}

void TrafficTrigger::onTriggerEnter(TriggerVolume& other) {
    if (!carMover_ || !other.gameObject().compareTag(kPlayerBodyTag)) return;
    if (trafficMover_ && trafficCrashedMover_ && GameStateManager::carState != CarState::CRASHED)
        FrontTrigger::trafficHitByPlayer(*trafficMover_, *trafficCrashedMover_, *carMover_, soundManager_);
    // The car that was touched is pushed on; a car at the top of the scene pushes itself.
    GameObject& pushed = gameObject().parent() ? *gameObject().parent() : gameObject();
    // One displacement per entry, proportional to the player's speed and not scaled by frame time.
    pushed.translate({0.0f, 0.0f, carMover_->getSpeed() * BackTrigger::kPushPerSpeed});
}

}  // namespace rl
