/*
 * Blinks a lamp by toggling its renderer on a timer, with the mirror child switched alongside
 * where flares are allowed. setSignalOn() resets the timer, sets the lamp and changes the idle
 * state; update() does the later flips.
 */
#include "vehicle/SignalBlinker.h"

#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "state/GameStateManager.h"

namespace rl {

void SignalBlinker::awake() {
    lamp_ = gameObject().getComponent<Renderer>();
    signalMirror_ = gameObject().findChild(kMirrorName);
    if (signalMirror_ && !GameStateManager::canShowFlares()) signalMirror_->setActive(false);
}

void SignalBlinker::start() {
    curSignalTimer_ = 0.0f;
    if (signalMirror_) signalMirror_->setActive(false);
}

bool SignalBlinker::isLampLit() const { return lamp_ && lamp_->enabled(); }

void SignalBlinker::showLamp(bool on) {
    if (lamp_) lamp_->setEnabled(on);
    if (signalMirror_ && GameStateManager::canShowFlares()) signalMirror_->setActive(on);
}

void SignalBlinker::setSignalOn(bool so) {
    curSignalTimer_ = 0.0f;
    signalOn_ = so;
    setIdle(!so);
    showLamp(so);
}

void SignalBlinker::update(float dt) {
    // One blinking loop per lamp, however often the signal is switched on.
    if (!signalOn_) return;
    if (curSignalTimer_ > signalLength) {
        showLamp(!isLampLit());
        // The reset comes before dt is added, so this frame counts towards the new state: with
        // 0.125 s frames and a 0.3 s length, later flips come every third frame.
        curSignalTimer_ = 0.0f;
    }
    curSignalTimer_ += dt;
}

}  // namespace rl
