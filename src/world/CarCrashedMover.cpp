/*
 * Moves the wreck along z each frame by the speed stored at the crash, multiplied by dt so the
 * frame rate does not change the distance.
 */
#include "world/CarCrashedMover.h"

#include "platform/GameObject.h"

namespace rl {

void CarCrashedMover::setCrashSpeed(float trafficSpeed, float /*mySpeed*/) { crashedTrafficSpeed = trafficSpeed; }

void CarCrashedMover::update(float dt) {
    gameObject().translate({0.0f, 0.0f, crashedTrafficSpeed * dt * kSpeedFactor});
}

}  // namespace rl
