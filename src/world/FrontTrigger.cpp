/*
 * Handles contacts at the front of a car in two modes. With isAI false it makes the parent traffic
 * car react to the player through trafficHitByPlayer(); with isAI true it limits the speed of the
 * active suspect. Entering sets a first speed and staying lowers it further. The player's car must
 * be found in start(), or both handlers return at once.
 */
#include "world/FrontTrigger.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/TriggerVolume.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"
#include "world/TrafficCrashedMover.h"
#include "world/TrafficMover.h"

namespace rl {

void FrontTrigger::trafficHitByPlayer(TrafficMover& tm, TrafficCrashedMover& tcm, const CarMover& player,
                                      SoundManager* sound) {
    // Enabling this component also marks the car as hit, so CarCollisionDetector::hitTraffic()
    // will not repeat the horn and hit sound for it.
    tcm.setEnabled(true);
    tm.tinyHitFront();
    // Sets the speed rather than limiting it: a player at 60 gives 58, and a player at 1 gives 0
    // instead of -1.
    tm.setSpeed(std::max(0.0f, player.getSpeed() - kPlayerSpeedMargin));
    if (sound) {
        sound->playRandomHornType(tm.getHornType(), SoundManager::panFor(tm.getCurPosX() - player.getPosX()));
        sound->playRandomHit();
    }
}

void FrontTrigger::start() {
    Engine& e = engine();
    carMover_ = e.findComponentWithTag<CarMover>(kPlayerBodyTag);
    soundManager_ = e.findComponent<SoundManager>(SoundManager::kObjectName);
    if (GameObject* p = gameObject().parent()) {
        // Either pointer may stay null when the parent lacks the component; the traffic branch of
        // onTriggerEnter() needs both.
        trafficMover_ = p->getComponent<TrafficMover>();
        trafficCrashedMover_ = p->getComponent<TrafficCrashedMover>();
    }
}

void FrontTrigger::onTriggerEnter(TriggerVolume& other) {
    if (!carMover_) return;
    const bool isPlayer = other.gameObject().compareTag(kPlayerBodyTag);
    if (!isAI) {
        if (isPlayer && trafficMover_ && trafficCrashedMover_ && GameStateManager::carState != CarState::CRASHED)
            trafficHitByPlayer(*trafficMover_, *trafficCrashedMover_, *carMover_, soundManager_);
        return;
    }
    CarMover* suspect = GameStateManager::activeAIMover;
    // The suspect is looked up at each contact instead of being kept from start(), so a change of
    // the active suspect is followed.
    if (!suspect) return;
    if (!isPlayer) {
        GameObject* p = other.gameObject().parent();
        if (TrafficMover* tm = p ? p->getComponent<TrafficMover>() : nullptr)
            suspect->setSpeed(std::max(0.0f, tm->getSpeed() - kSuspectIntoTraffic));
    } else if (GameStateManager::policeState != PoliceState::DEAD) {
        suspect->setSpeed(std::max(0.0f, carMover_->getSpeed() - kPlayerSpeedMargin));
        if (soundManager_) soundManager_->playRandomHit();
    }
}

void FrontTrigger::onTriggerStay(TriggerVolume& other) {
    if (!isAI || !carMover_ || GameStateManager::policeState == PoliceState::DEAD) return;
    CarMover* suspect = GameStateManager::activeAIMover;
    if (!suspect) return;
    // Touching the player holds the suspect 5 below the player's speed. Any other volume takes off
    // 3 per call, so 40 goes to 37, then 34, and stops at 0.
    if (other.gameObject().compareTag(kPlayerBodyTag))
        suspect->setSpeed(std::max(0.0f, carMover_->getSpeed() - kSuspectPushedByPlayer));
    else
        suspect->setSpeed(std::max(0.0f, suspect->getSpeed() - kSuspectBrakePerStep));
}

}  // namespace rl
