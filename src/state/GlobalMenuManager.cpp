/*
 * Spaces out menu presses: an accepted press sets the moment from which the next one counts, and
 * update() publishes the remaining wait from real time.
 */
#include "state/GlobalMenuManager.h"

#include "platform/Time.h"

namespace rl {

namespace {
void refresh(double now, double readyAt) {
    // Falls below zero once the wait is over.
    GlobalMenuManager::menuTimer = static_cast<float>(readyAt - now);
    GlobalMenuManager::menuButtonMode = now >= readyAt ? MenuButtonMode::Ready : MenuButtonMode::Animating;
    GlobalMenuManager::lastRealTime = static_cast<float>(now);
}
}  // namespace

bool GlobalMenuManager::ready(double now) { return now >= readyAt_; }

bool GlobalMenuManager::tryPress(double now) {
    if (!ready(now)) {
        refresh(now, readyAt_);
        return false;
    }
    // With the default delay, a press accepted at 10.0 blocks others until 10.75. Refused presses
    // do not extend the wait.
    readyAt_ = now + static_cast<double>(delay);
    refresh(now, readyAt_);
    return true;
}

void GlobalMenuManager::reset() {
    delay = 0.75f;
    menuTimer = 0.0f;
    lastRealTime = 0.0f;
    menuButtonMode = MenuButtonMode::Ready;
    readyAt_ = 0.0;
}

void GlobalMenuManager::update(float) { refresh(time().realTime(), readyAt_); }

}  // namespace rl
