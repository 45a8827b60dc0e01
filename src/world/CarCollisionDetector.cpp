/*
 * Sorts each contact of the player's car by the parent of the touched volume and by that volume's
 * tag. Contact with traffic leads to crash() or hitTraffic(), contact with the suspect to
 * hitSuspect(), and onTriggerStay() keeps the cars apart while they still touch. The shared
 * carState moves from GOING to CRASHED in crash(), to BLINKING in resetGameRoutine() after the
 * wait, and back to GOING in fixedUpdate() after the last flip. During that time carMover_ and
 * carCrashedMover_ take turns moving the same car. Without a CarMover on the player's body the
 * handlers do nothing.
 */
#include "world/CarCollisionDetector.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/TriggerVolume.h"
#include "state/GameStateManager.h"
#include "vehicle/CameraShakerMover.h"
#include "vehicle/CarMover.h"
#include "vehicle/CarParts.h"
#include "world/AmbulanceController.h"
#include "world/CarCrashedMover.h"
#include "world/FrontTrigger.h"
#include "world/TrafficCrashedMover.h"
#include "world/TrafficMover.h"

namespace rl {

namespace {
constexpr const char* kLeftTrigger = kLeftTriggerTag;
constexpr const char* kRightTrigger = kRightTriggerTag;
constexpr const char* kBackTrigger = kBackTriggerTag;
constexpr float kSmokeSideOffset = 5.0f;
constexpr float kSmokeFrontInset = 1.5f;
constexpr float kRamFactor = 0.85f;
constexpr float kRamStrafeDivisor = 5.0f;
constexpr float kRamMin = 1.0f, kRamMax = 30.0f;
constexpr float kRamBehindSlow = 8.0f;
constexpr float kPushBehindTraffic = 1.0f;
constexpr float kPushBehindSuspect = 5.0f;

// Compares object names. The flips in fixedUpdate() skip these parts, so blinking leaves their own
// on or off state alone.
bool blinkExempt(const std::string& name) {
    return name == carparts::kLightGround || name == carparts::kFarLights || name == carparts::kStopLeft ||
           name == carparts::kStopRight || name == carparts::kStopMiddle;
}
}  // namespace

void CarCollisionDetector::start() {
    Engine& e = engine();
    if (GameObject* body = e.findWithTag(kPlayerBodyTag)) {
        carTransform_ = body;
        carMover_ = body->getComponent<CarMover>();
        ambulanceController_ = body->getComponent<AmbulanceController>();
        carCrashedMover_ = body->getComponent<CarCrashedMover>();
    }
    soundManager_ = e.findComponent<SoundManager>(SoundManager::kObjectName);
    cameraShakerMover_ = e.findComponentWithTag<CameraShakerMover>(kMainCameraTag);
    // The renderers are gathered once, here. Parts added to the body later do not blink, and the
    // stored pointers need these parts to live as long as this component uses them.
    if (GameObject* full = e.findWithTag(carparts::kFullBodyTag)) full->getComponentsInChildren(fullBodyComponents_);
    carBoxCollider_ = gameObject().getComponent<TriggerVolume>();
    // Enabled, it would move the car every frame alongside carMover_. crash() switches it on and
    // the restore switches it off again.
    if (carCrashedMover_) carCrashedMover_->setEnabled(false);
    // With no such prefab the list stays empty, and crash() takes its instantiate() branch
    // instead.
    if (carTransform_ && e.resources().hasPrefab(smokeSprite))
        for (int i = 0; i < kReadySmokes; ++i)
            if (GameObject* smoke = e.prepareInstance(smokeSprite, carTransform_)) readySmokes_.push_back(smoke);
}

void CarCollisionDetector::setCollider(bool on) {
    if (carBoxCollider_) carBoxCollider_->setEnabled(on);
}

void CarCollisionDetector::markHit(TrafficMover& traffic) {
    // The enabled flag of the crashed mover doubles as the mark that this car was hit;
    // hitTraffic() reads it as alreadyHit. A traffic car without that component cannot be marked
    // and so reacts to each new hit.
    if (TrafficCrashedMover* tcm = traffic.crashedMover()) {
        tcm->setEnabled(true);
        tcm->turnSignalsOn(true);
        tcm->turnStopsOn(true);
    }
}

void CarCollisionDetector::onTriggerEnter(TriggerVolume& other) {
    if (!carMover_) return;
    GameObject* p = other.gameObject().parent();
    if (!p) return;
    // The tag names the side of the other car that was touched, not the side of the player's car.
    const std::string& tag = other.gameObject().tag();
    if (p->compareTag(kSuspectBodyTag)) {
        if (GameStateManager::policeState != PoliceState::DEAD) hitSuspect(tag);
        return;
    }
    TrafficMover* traffic = p->getComponent<TrafficMover>();
    if (!traffic) return;  // not a traffic car: nothing to crash into
    // While the car is CRASHED or BLINKING, a new contact with traffic neither crashes it nor
    // counts as a hit. Contact with the suspect was dealt with above, before this check.
    if (GameStateManager::carState != CarState::GOING) return;
    const float v = carMover_->getSpeed();
    // With traffic at 45, a player at 80 differs by exactly 35 and crashes, while at 79 it is only
    // a light hit. A car with direction -1 is a crash at any speed.
    if (v - traffic->getSpeed() >= kCrashSpeedDifference || traffic->getDirection() == -1) {
        crash(*traffic, tag);
        return;
    }
    hitTraffic(*traffic, tag);
}

void CarCollisionDetector::hitTraffic(TrafficMover& traffic, const std::string& tag) {
    TrafficCrashedMover* tcm = traffic.crashedMover();
    // Must be read before markHit(), which sets the very flag it tests.
    // FrontTrigger::trafficHitByPlayer() enables the same component, so a car that already honked
    // from there is silent here too.
    const bool alreadyHit = tcm && tcm->enabled();
    auto reactions = [&] {
        if (soundManager_) {
            soundManager_->playRandomHornType(traffic.getHornType(),
                                              SoundManager::panFor(traffic.getCurPosX() - carMover_->getPosX()));
            soundManager_->playRandomHit();
        }
        if (cameraShakerMover_) cameraShakerMover_->shakeWithDuration(kHitShake);
    };
    if (tag == kLeftTrigger || tag == kRightTrigger) {
        ++tinyHits_;
        // The loss applies to each new side contact, even with a car that was already hit; only
        // the horn, hit sound and shake are held back for repeats.
        carMover_->setSpeed(carMover_->getSpeed() - kSideHitLoss);
        if (!alreadyHit) {
            markHit(traffic);
            reactions();
        }
        carMover_->resetRotation();
        if (tag == kLeftTrigger)
            carMover_->tinyHitLeft();
        else
            carMover_->tinyHitRight();
        GameStateManager::carHitState = CarHitState::TINY_HIT_SIDE;
    } else if (tag == kBackTrigger) {
        ++tinyHits_;
        carMover_->tinyHitFront();
        // The count and the nudge above still happen for a car hit before, but it gets no second
        // horn, sound or shake.
        if (alreadyHit) return;
        reactions();
        markHit(traffic);
    }
}

void CarCollisionDetector::hitSuspect(const std::string& tag) {
    CarMover* suspect = GameStateManager::activeAIMover;
    if (!suspect) return;
    if (soundManager_) soundManager_->playRandomHit();
    const float v = carMover_->getSpeed();
    const float s = suspect->getSpeed();
    // The stronger of closing speed and sideways speed decides the ram. With v = 60, s = 40 and a
    // strafe speed of 50 it is max(20 * 0.85, 50 / 5) = max(17, 10) = 17. The absolute value makes
    // both strafe directions count alike and keeps the result from going below zero.
    const float siddet = std::max((v - s) * kRamFactor, std::fabs(carMover_->getStrafeSpeed() / kRamStrafeDivisor));
    // Only the damage is clamped: the gentlest touch still passes 1 to reduceHealth() and the
    // hardest 30. The camera shake gets the unclamped value.
    const float amount = clampf(siddet, kRamMin, kRamMax);
    if (tag == kLeftTrigger || tag == kRightTrigger) {
        ++tinyHits_;
        const bool left = tag == kLeftTrigger;
        if (cameraShakerMover_) cameraShakerMover_->shakeWithDurationAndAmount(siddet);
        suspect->reduceHealth(amount);
        left ? carMover_->tinyHitLeftAI() : carMover_->tinyHitRightAI();
        carMover_->setSpeed(carMover_->getSpeed() - kSideHitLoss);
        carMover_->resetRotation();
        left ? suspect->playImpactEffectLeft() : suspect->playImpactEffectRight();
        left ? suspect->hitToAIFromLeft() : suspect->hitToAIFromRight();
    } else if (tag == kBackTrigger) {
        if (GameStateManager::carState == CarState::CRASHED || GameStateManager::carState == CarState::BLINKING) return;
        ++tinyHits_;
        if (cameraShakerMover_) cameraShakerMover_->shakeWithDurationAndAmount(siddet);
        suspect->reduceHealth(amount);
        // Drops the player behind the suspect without ever speeding it up: with s = 40 the limit
        // is 32, so 60 becomes 32 and 20 stays 20. With s = 5 the limit would be -3, which is
        // raised to 0.
        carMover_->setSpeed(std::max(0.0f, std::min(carMover_->getSpeed(), s - kRamBehindSlow)));
        suspect->playImpactEffectBack();
        suspect->hitToAIFromBack();
    }
}

void CarCollisionDetector::onTriggerStay(TriggerVolume& other) {
    if (!carMover_) return;
    GameObject* p = other.gameObject().parent();
    if (!p) return;
    const std::string& tag = other.gameObject().tag();
    // Blocks only the speed limits for rear contact below; the side shoves still work while the
    // car is crashed or blinking.
    const bool blocked =
        GameStateManager::carState == CarState::CRASHED || GameStateManager::carState == CarState::BLINKING;
    const float v = carMover_->getSpeed();
    if (p->compareTag(kSuspectBodyTag)) {
        CarMover* suspect = GameStateManager::activeAIMover;
        if (!suspect || GameStateManager::policeState == PoliceState::DEAD) return;
        if (tag == kLeftTrigger) {
            carMover_->tinyHitLeftAI();
            carMover_->resetRotation();
        } else if (tag == kRightTrigger) {
            carMover_->tinyHitRightAI();
            carMover_->resetRotation();
        } else if (tag == kBackTrigger && !blocked) {
            carMover_->setSpeed(std::max(0.0f, std::min(v, suspect->getSpeed() - kPushBehindSuspect)));
        }
        return;
    }
    TrafficMover* traffic = p->getComponent<TrafficMover>();
    if (!traffic) return;
    if (tag == kLeftTrigger) {
        carMover_->tinyHitLeft();
        carMover_->resetRotation();
    } else if (tag == kRightTrigger) {
        carMover_->tinyHitRight();
        carMover_->resetRotation();
    } else if (tag == kBackTrigger && !blocked) {
        // Repeated while the contact lasts, so the player cannot drive through the car ahead: with
        // traffic at 45 a player at 50 is held to 44, and one at 30 keeps its speed.
        carMover_->setSpeed(std::max(0.0f, std::min(v, traffic->getSpeed() - kPushBehindTraffic)));
    }
}

void CarCollisionDetector::onTriggerExit(TriggerVolume& other) {
    if (!carMover_) return;
    carMover_->resetStrafeSpeed();
    GameObject* p = other.gameObject().parent();
    const std::string& tag = other.gameObject().tag();
    // Only leaving the side volume of a non-suspect car clears the side hit, since hitTraffic() is
    // where it is set. Other volumes of the same car leave the state as it is.
    if (p && !p->compareTag(kSuspectBodyTag) && GameStateManager::carHitState == CarHitState::TINY_HIT_SIDE &&
        (tag == kLeftTrigger || tag == kRightTrigger))
        GameStateManager::carHitState = CarHitState::NONE;
}

void CarCollisionDetector::crash(TrafficMover& traffic, const std::string& tag) {
    ++crashes_;
    const float v = carMover_->getSpeed();
    const float a = traffic.getSpeed();
    GameStateManager::carState = CarState::CRASHED;
    GameStateManager::crashedOnce = true;
    ++GameStateManager::timesCrashed;
    if (cameraShakerMover_) cameraShakerMover_->shakeWithSpeed(v * 3.0f);

    const Vec3 p = carTransform_->position();
    float x = p.x;
    // The tag is the other car's side, so the smoke moves 5 units toward +x for its left side and
    // toward -x for its right. Any other tag leaves it centred on the player's car.
    if (tag == kLeftTrigger) x += kSmokeSideOffset;
    if (tag == kRightTrigger) x -= kSmokeSideOffset;
    const Vec3 at{x, p.y, p.z + carMover_->getFrontLength() - kSmokeFrontInset};
    if (readySmokes_.empty()) {
        engine().instantiate(smokeSprite, at, identityQuat(), carTransform_);
    } else {
        GameObject* smoke = readySmokes_.back();
        readySmokes_.pop_back();
        smoke->setPosition(at);
        smoke->setRotation(identityQuat());
        smoke->setActive(true);  // wakes it: the smoke starts as a new one would
    }

    if (soundManager_) soundManager_->playCrashAudio(v - a);
    carMover_->resetEnginePitch();
    carMover_->setEnabled(false);
    if (carCrashedMover_) {
        // The sign carries the direction: an oncoming car at 40 gives 40 * -1 = -40, and the wreck
        // is carried backwards. The value is set before the mover is enabled, so its first update
        // does not use the speed of an earlier crash.
        carCrashedMover_->setCrashSpeed(a * static_cast<float>(traffic.getDirection()), v);
        carCrashedMover_->setEnabled(true);
    }
    if (soundManager_) soundManager_->fadeOutCarSounds(kCarSoundFade);
    // The routine waits before it changes anything, so the hit car is still marked as part of this
    // contact.
    resetGame();
    markHit(traffic);
}

void CarCollisionDetector::resetGame() { startRoutine(resetGameRoutine()); }

Routine CarCollisionDetector::resetGameRoutine() {
    co_await WaitSeconds{kRestoreSeconds};
    if (GameStateManager::gameState == GameState::FINISHED) {
        // The run is over: no restore. The wreck rolls on at the speed it was carried at and
        // coasts down toward the base speed under the driving model, so it stays in the picture.
        if (carCrashedMover_) {
            // After a head-on crash the carried speed is negative, so a baseSpeed of zero or more
            // wins and the car does not roll backwards. Returning from this branch leaves carState
            // at CRASHED, and no blinking starts.
            carMover_->setSpeed(std::max(carMover_->baseSpeed, carCrashedMover_->crashedTrafficSpeed));
            carCrashedMover_->setEnabled(false);
        }
        carMover_->setEnabled(true);
        co_return;
    }
    // Switched off before carMover_ comes back, so that the two do not both move the car.
    if (carCrashedMover_) carCrashedMover_->setEnabled(false);
    carMover_->setEnabled(true);
    carMover_->resetCar();
    blinkCarOn = true;
    GameStateManager::carState = CarState::BLINKING;
    GameStateManager::carHitState = CarHitState::NONE;
    GameStateManager::leftExtraLife = false;
    if (ambulanceController_) ambulanceController_->blinkStarted();
}

void CarCollisionDetector::fixedUpdate(float dt) {
    if (!carMover_) return;
    if (blinkCarOn) {
        // The timer restarts from zero at each flip, so a flip comes just after every
        // singleBlinkLength; ten of them take a little over one second at 0.1.
        if (curBlinkTimer > singleBlinkLength) {
            for (Renderer* r : fullBodyComponents_)
                if (!blinkExempt(r->gameObject().name())) r->setEnabled(!r->enabled());
            ++curBlinkNo;
            curBlinkTimer = 0;
        }
        curBlinkTimer += dt;
        // The count is even, so each flipped renderer ends in the state it started in. An odd
        // kBlinkFlips would leave the visible body parts hidden.
        if (curBlinkNo >= kBlinkFlips) {
            blinkCarOn = false;
            if (auto* own = gameObject().getComponent<Renderer>()) own->setEnabled(true);
            setCollider(true);
            curBlinkNo = 0;
            curBlinkTimer = 0;
            GameStateManager::carState = CarState::GOING;
            if (ambulanceController_) ambulanceController_->blinkFinished();
        }
    }
    if (carMover_->getSpeed() < kStallSpeed) {
        carMover_->resetCar();
        carMover_->turnStopsOn(false);
        blinkCarOn = true;
        // The volume stays off until the last flip above switches it on again, so the reset car
        // makes no contacts through it meanwhile.
        setCollider(false);
        if (ambulanceController_) ambulanceController_->blinkStarted();
    }
}

}  // namespace rl
