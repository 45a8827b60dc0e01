#include "menus/MenuPressGuard.h"

#include "platform/Time.h"

namespace rl {

namespace {
double guardEnds = -1.0;  // real time at which the guard is idle again
}

bool MenuPressGuard::ready(const Time& time) { return time.realTime() >= guardEnds; }

bool MenuPressGuard::tryPress(const Time& time) {
    if (!ready(time)) return false;
    // Starting the guard sets both its end and, with it, its busy state: one value, so a
    // restarted timer can never leave the guard idle.
    guardEnds = time.realTime() + kDelay;
    return true;
}

void MenuPressGuard::reset() { guardEnds = -1.0; }

}  // namespace rl
