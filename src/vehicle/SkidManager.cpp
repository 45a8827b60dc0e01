/*
 * Turns the skid flags and speed of a CarMover into road marks, smoke, sound and lost speed.
 * start() binds either the player's or the suspect's objects, then fixedUpdate() decides each step
 * whether the car skids and on which side. Two timed routines share canSkidSmoke and canSkidSound
 * with it and so set the rhythm of smoke and sound. Marks are handled for the player's car only.
 */
#include "vehicle/SkidManager.h"

#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"
#include "vehicle/CarParts.h"

namespace rl {

namespace {
void showMark(GameObject* mark, bool on) {
    if (!mark) return;
    if (auto* r = mark->getComponent<Renderer>()) r->setEnabled(on);
}

ParticleSystem* findEffect(Engine& e, const std::string& name) { return e.findComponent<ParticleSystem>(name); }
}  // namespace

void SkidManager::start() {
    Engine& e = engine();
    soundManager_ = e.findComponent<SoundManager>(SoundManager::kObjectName);
    // isAI must be set before this runs, because it selects the mover and the object names once.
    if (!isAI) {
        carMover_ = e.findComponentWithTag<CarMover>(kPlayerBodyTag);
        particleSmokeLeft = findEffect(e, carparts::kSkidSmokeLeft);
        particleSmokeRight = findEffect(e, carparts::kSkidSmokeRight);
        skidLeft = e.find(carparts::kSkidLeft);
        skidRight = e.find(carparts::kSkidRight);
        if (skidLeft) {
            showMark(skidLeft, false);
            // The pose and parent are recorded before any skid detaches the mark; resetSkid()
            // depends on them.
            initRotLeft_ = skidLeft->localRotation();
            initPosLeft_ = skidLeft->localPosition();
            initParentLeft_ = skidLeft->parent();
        }
        if (skidRight) {
            showMark(skidRight, false);
            initRotRight_ = skidRight->localRotation();
            initPosRight_ = skidRight->localPosition();
            initParentRight_ = skidRight->parent();
        }
    } else {
        carMover_ = GameStateManager::activeAIMover;
        particleSmokeLeft = findEffect(e, carparts::named(carparts::kSkidSmokeLeft, true));
        particleSmokeRight = findEffect(e, carparts::named(carparts::kSkidSmokeRight, true));
    }
}

void SkidManager::resetSkid() {
    auto put = [](GameObject* mark, GameObject* parent, Vec3 pos, Quat rot) {
        if (!mark) return;
        mark->setLocalScale(withX(mark->localScale(), 1.0f));
        // The parent goes first, since the local position and rotation set next are relative to
        // it.
        mark->setParent(parent, false);
        mark->setLocalPosition(pos);
        mark->setLocalRotation(rot);
        showMark(mark, false);
    };
    put(skidLeft, initParentLeft_, initPosLeft_, initRotLeft_);
    put(skidRight, initParentRight_, initPosRight_, initRotRight_);
}

void SkidManager::fixedUpdate(float dt) {
    if (!carMover_) return;
    carSpeed = carMover_->getSpeed();
    // Outside RUNNING only carSpeed is refreshed; the skid flags, marks and effects stay as they
    // were.
    if (GameStateManager::gameState != GameState::RUNNING) return;

    brakeToSkid = carMover_->getBrakeToSkid();
    rightToSkid = carMover_->getRightToSkid();
    leftToSkid = carMover_->getLeftToSkid();
    atLaunchToSkid = carMover_->getAtLaunchToSkid();
    // Braking needs more than 80, so exactly 80 does not skid, while a launch skids at any speed.
    bothShouldSkid = (brakeToSkid && carSpeed > kBrakeSkidSpeed) || atLaunchToSkid;

    bool skid;
    // While the smoke pause lasts, steering cannot skid. A skid caused by steering alone therefore
    // ends here and begins again with fresh marks once the pause is over, whereas braking and
    // launch skids carry on.
    if (!canSkidSmoke) {
        leftShouldSkid = rightShouldSkid = false;
        skid = bothShouldSkid;
    } else {
        leftShouldSkid = leftToSkid && carSpeed > kSteerSkidSpeed;
        rightShouldSkid = rightToSkid && carSpeed > kSteerSkidSpeed;
        skid = bothShouldSkid || leftShouldSkid || rightShouldSkid;
    }

    if (!skid) {
        if (skidding) {
            if (particleSmokeLeft) particleSmokeLeft->stop();
            if (particleSmokeRight) particleSmokeRight->stop();
            skidding = false;
            if (!isAI) {
                // The marks stay where they lie on the road.
                if (skidLeft) skidLeft->setParent(nullptr);
                if (skidRight) skidRight->setParent(nullptr);
                // The reset waits for the next skid, because doing it now would hide the marks
                // just left on the road.
                canReset = true;
            }
        }
        return;
    }

    if (!isAI && canReset) {
        resetSkid();
        canReset = false;
    }
    skidding = true;
    const bool left = bothShouldSkid || leftShouldSkid;
    const bool right = bothShouldSkid || rightShouldSkid;
    if (!isAI) {
        if (left && skidLeft) {
            showMark(skidLeft, true);
            // At speed 100 with a 0.02 s step the scale grows by 100 * 0.02 * 8.1 = 16.2, so a
            // fresh mark goes from 1 to 17.2.
            skidLeft->setLocalScale(
                withX(skidLeft->localScale(), skidLeft->localScale().x + carSpeed * dt * kMarkGrowth));
        }
        if (right && skidRight) {
            showMark(skidRight, true);
            skidRight->setLocalScale(
                withX(skidRight->localScale(), skidRight->localScale().x + carSpeed * dt * kMarkGrowth));
        }
    }
    // A 0.02 s step takes 0.24 off a car at 150 and 0.4 off one at 210.
    if (carSpeed > kCostlySkidSpeed)
        carMover_->setSpeed(carMover_->getSpeed() - dt * (carSpeed > kFastSkidSpeed ? kSkidLossFast : kSkidLossSlow));

    if (canSkidSmoke) {
        startRoutine(smokeWindow());
        if (canSkidSound) {
            if (left && particleSmokeLeft) particleSmokeLeft->play();
            if (right && particleSmokeRight) particleSmokeRight->play();
            if (soundManager_) {
                if (isAI)
                    atLaunchToSkid ? soundManager_->playAILaunchSkidAudio() : soundManager_->playAISkidAudio();
                else
                    atLaunchToSkid ? soundManager_->playLaunchSkidAudio() : soundManager_->playSkidAudio();
            }
            startRoutine(soundPause());
        }
    }
}

// A routine started at 0 s closes the smoke window at 0.5 s and opens it again at 1.0 s.
Routine SkidManager::smokeWindow() {
    co_await WaitSeconds{kSmokeWindow};
    canSkidSmoke = false;
    co_await WaitSeconds{kSmokeWindow};
    canSkidSmoke = true;
}

Routine SkidManager::soundPause() {
    canSkidSound = false;
    co_await WaitSeconds{kSoundPause};
    canSkidSound = true;
}

}  // namespace rl
