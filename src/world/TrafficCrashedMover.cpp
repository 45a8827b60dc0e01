#include "world/TrafficCrashedMover.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "state/GameStateManager.h"
#include "vehicle/SignalBlinker.h"
#include "world/TrafficMover.h"

namespace rl {

namespace {
SignalBlinker* blinkerAt(GameObject& root, const char* name) {
    GameObject* o = root.findDescendant(name);
    return o ? o->getComponent<SignalBlinker>() : nullptr;
}
}  // namespace

void TrafficCrashedMover::awake() {
    GameObject& self = gameObject();
    trafficMover_ = self.getComponent<TrafficMover>();
    leftSignal_ = blinkerAt(self, TrafficMover::kSignalLeft);
    rightSignal_ = blinkerAt(self, TrafficMover::kSignalRight);
    leftStop_ = self.findDescendant(kStopLeft);
    rightStop_ = self.findDescendant(kStopRight);
    leftStopMirror_ = leftStop_ ? leftStop_->findChild(TrafficMover::kLeftFlareMirror) : nullptr;
    rightStopMirror_ = rightStop_ ? rightStop_->findChild(TrafficMover::kRightFlareMirror) : nullptr;
    if (!GameStateManager::canShowFlares()) turnFlareMirrorsOff();
    stopsOn_ = false;
}

void TrafficCrashedMover::turnSignalsOn(bool so) {
    if (!leftSignal_ || !rightSignal_) return;
    leftSignal_->setSignalOn(so);
    rightSignal_->setSignalOn(so);
}

void TrafficCrashedMover::turnStopsOn(bool so) {
    if (leftStop_ && rightStop_) {
        leftStop_->setActive(so);
        rightStop_->setActive(so);
        if (GameStateManager::canShowFlares()) {
            if (leftStopMirror_) leftStopMirror_->setActive(so);
            if (rightStopMirror_) rightStopMirror_->setActive(so);
        }
    }
    stopsOn_ = so;
}

void TrafficCrashedMover::turnFlareMirrorsOff() {
    if (leftStopMirror_) leftStopMirror_->setActive(false);
    if (rightStopMirror_) rightStopMirror_->setActive(false);
}

void TrafficCrashedMover::update(float dt) {
    if (!trafficMover_) return;
    const float v = trafficMover_->getSpeed();
    if (v > 0.0f) trafficMover_->setSpeed(std::max(0.0f, v - kCrashBraking * dt));
}

}  // namespace rl
