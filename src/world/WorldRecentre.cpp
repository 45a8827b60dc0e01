/*
 * Checks the car's z in the late tick, has the move prepared between 47000 and 50000, then
 * requests it and books the distance.
 */
#include "world/WorldRecentre.h"

#include "platform/Engine.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"

namespace rl {

void WorldRecentre::start() { car_ = engine().findComponentWithTag<CarMover>(kPlayerBodyTag, Lookup::Optional); }

double WorldRecentre::carDistance() const { return car_ ? static_cast<double>(car_->getPosZ()) + shifted_ : shifted_; }

void WorldRecentre::lateUpdate(float) {
    if (!car_) return;
    const float z = car_->getPosZ();
    if (z < kThreshold) {
        if (z >= kThreshold - kPrepareDistance) engine().prepareWorldShift(kThreshold, kRadius);
        return;
    }
    engine().requestWorldShift(Vec3(0.0f, 0.0f, -kShift), z, kRadius);
    // After a move at z 50010 the car stands at 10010, and carDistance() still gives 50010.
    shifted_ += static_cast<double>(kShift);
    ++shifts_;
}

}  // namespace rl
