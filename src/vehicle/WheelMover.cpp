/*
 * Places a car's wheels and shadow under marker points that move with its body, adding lean,
 * steering and suspension effects. The player's objects are bound in start(), a suspect's in
 * initWheelsForAI(), and lateUpdate() does nothing until one of them has set bound_. From then on
 * each wheel is handled separately, so a missing wheel or marker skips only that wheel's
 * placement. Lean and steering are read as raw z and y quaternion components, not as angles.
 */
#include "vehicle/WheelMover.h"

#include <algorithm>

#include "platform/Engine.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"
#include "vehicle/CarParts.h"

namespace rl {

namespace {
constexpr float kFrontSlide = 2.0f;     // sideways shift of a front wheel per unit of lean
constexpr float kFrontCamber = -0.75f;  // front wheel tilt per unit of lean
constexpr float kFrontSteer = 2.1f;     // front wheels turn more than the body
constexpr float kSuspension = 5.0f;     // wheel lift per unit of lean

/// Overwrites the z (or y) component of a rotation and renormalises it.
Quat withZ(Quat q, float z) {
    q.z = z;
    return glm::normalize(q);
}
Quat withY(Quat q, float y) {
    q.y = y;
    return glm::normalize(q);
}

// Leaves the follower's height alone, so the body's vertical movement is not passed on.
void followXZ(GameObject& follower, const GameObject& point, float xOffset = 0.0f) {
    Vec3 p = follower.position();
    const Vec3 q = point.position();
    p.x = q.x + xOffset;
    p.z = q.z;
    follower.setPosition(p);
}
}  // namespace

void WheelMover::start() {
    if (isAI) return;  // a suspect binds when it is summoned
    Engine& e = engine();
    using namespace carparts;
    dummyToFollowFL = e.find(kFrontLeftDummy);
    dummyToFollowFR = e.find(kFrontRightDummy);
    dummyToFollowRL = e.find(kRearLeftDummy);
    dummyToFollowRR = e.find(kRearRightDummy);
    dummyToFollowShadow = e.find(kShadowDummy);
    wheelTransformFL = e.find(kFrontLeft);
    wheelTransformFR = e.find(kFrontRight);
    wheelTransformRL = e.find(kRearLeft);
    wheelTransformRR = e.find(kRearRight);
    shadowTransform = e.find(kShadowCar);
    wheelFL = e.find(kWheelFL);
    wheelFR = e.find(kWheelFR);
    wheelRL = e.find(kWheelRL);
    wheelRR = e.find(kWheelRR);
    // Rest heights are taken before lateUpdate() moves the wheels, since the suspension offsets
    // are added to them.
    if (wheelFL) wheelFirstPosY_FL = wheelFL->localPosition().y;
    if (wheelFR) wheelFirstPosY_FR = wheelFR->localPosition().y;
    if (wheelRL) wheelFirstPosY_RL = wheelRL->localPosition().y;
    if (wheelRR) wheelFirstPosY_RR = wheelRR->localPosition().y;
    if (shadowTransform) shadowFirstRotX = shadowTransform->eulerAngles().x;
    bound_ = true;
}

void WheelMover::initWheelsForAI() {
    // Suspect numbers wrap over five bodies: 1 gives 0, 5 gives 4 and 6 gives 0 again. Number 0
    // gives -1, because the remainder keeps its sign in C++, and is refused below.
    const int n = (GameStateManager::curAINo - 1) % 5;
    GameObject* car = GameStateManager::activeAICar;
    if (!car || n < 0) return;
    using namespace carparts;
    GameObject* body = car->findDescendant(suspectBody(n));
    // Returning here, or just above, leaves any earlier binding and bound_ unchanged.
    if (!body) return;
    dummyToFollowFL = body->findDescendant(named(kFrontLeftDummy, true));
    dummyToFollowFR = body->findDescendant(named(kFrontRightDummy, true));
    dummyToFollowRL = body->findDescendant(named(kRearLeftDummy, true));
    dummyToFollowRR = body->findDescendant(named(kRearRightDummy, true));
    dummyToFollowShadow = body->findDescendant(named(kShadowDummy, true));
    // The markers are searched for inside the chosen body, but the wheels and the shadow are
    // direct children of the car.
    wheelTransformFL = car->findChild(named(kFrontLeft, true));
    wheelTransformFR = car->findChild(named(kFrontRight, true));
    wheelTransformRL = car->findChild(named(kRearLeft, true));
    wheelTransformRR = car->findChild(named(kRearRight, true));
    shadowTransform = car->findChild(named(kShadowCar, true));
    wheelFL = wheelFR = wheelRL = wheelRR = nullptr;
    // Read at binding time, because lateUpdate() later overwrites the shadow's rotation using this
    // pitch.
    if (shadowTransform) shadowFirstRotX = shadowTransform->eulerAngles().x;
    bound_ = true;
}

void WheelMover::lateUpdate(float) {
    if (!bound_) return;
    if (wheelTransformFL && dummyToFollowFL) {
        const Quat r = dummyToFollowFL->rotation();
        Quat q = wheelTransformFL->rotation();
        // The front left wheel slides and tilts only for a positive lean: 0.1 moves it 0.2 along
        // world x and sets z to -0.075 before normalising. Otherwise it stands upright.
        if (r.z > 0) {
            followXZ(*wheelTransformFL, *dummyToFollowFL, kFrontSlide * r.z);
            q.z = kFrontCamber * r.z;
        } else {
            followXZ(*wheelTransformFL, *dummyToFollowFL);
            q.z = 0;
        }
        // Both z and y are in place when withY() normalises, so the front wheels are normalised
        // once.
        wheelTransformFL->setRotation(withY(q, kFrontSteer * r.y));
    }
    if (wheelTransformFR && dummyToFollowFR) {
        const Quat r = dummyToFollowFR->rotation();
        Quat q = wheelTransformFR->rotation();
        // Mirrors the left side: the front right wheel reacts to a negative lean, where -0.1 gives
        // a shift of -0.2 and a z of 0.075.
        if (r.z > 0) {
            followXZ(*wheelTransformFR, *dummyToFollowFR);
            q.z = 0;
        } else {
            followXZ(*wheelTransformFR, *dummyToFollowFR, kFrontSlide * r.z);
            q.z = kFrontCamber * r.z;
        }
        wheelTransformFR->setRotation(withY(q, kFrontSteer * r.y));
    }
    if (wheelTransformRL && dummyToFollowRL) {
        const Quat r = dummyToFollowRL->rotation();
        followXZ(*wheelTransformRL, *dummyToFollowRL);
        // Only a positive lean tilts the rear left wheel, so 0.3 sets z to -0.1. The rear right
        // wheel below takes only negative leans, and neither slides sideways.
        wheelTransformRL->setRotation(withZ(withY(wheelTransformRL->rotation(), r.y), std::max(0.0f, r.z) / -3.0f));
    }
    if (wheelTransformRR && dummyToFollowRR) {
        const Quat r = dummyToFollowRR->rotation();
        followXZ(*wheelTransformRR, *dummyToFollowRR);
        wheelTransformRR->setRotation(withZ(withY(wheelTransformRR->rotation(), r.y), std::min(0.0f, r.z) / -3.0f));
    }
    // Suspension: the wheels on the outside of the lean drop, the others rise.
    if (!isAI && dummyToFollowFL && dummyToFollowFR && dummyToFollowRL && dummyToFollowRR) {
        const float fl = dummyToFollowFL->rotation().z, fr = dummyToFollowFR->rotation().z;
        const float rl = dummyToFollowRL->rotation().z, rr = dummyToFollowRR->rotation().z;
        if (fl < 0) {
            if (wheelFR)
                wheelFR->setLocalPosition(withY(wheelFR->localPosition(), wheelFirstPosY_FL + kSuspension * fl));
            if (wheelRR)
                wheelRR->setLocalPosition(withY(wheelRR->localPosition(), wheelFirstPosY_RL + kSuspension * rl));
        } else {
            if (wheelFL)
                wheelFL->setLocalPosition(withY(wheelFL->localPosition(), wheelFirstPosY_FR - kSuspension * fr));
            if (wheelRL)
                wheelRL->setLocalPosition(withY(wheelRL->localPosition(), wheelFirstPosY_RR - kSuspension * rr));
        }
    }
    if (shadowTransform && dummyToFollowShadow) {
        followXZ(*shadowTransform, *dummyToFollowShadow);
        const Vec3 e = shadowEuler_(dummyToFollowShadow->rotation());
        // Only y and z come from the marker. The pitch is the recorded one, so the shadow does not
        // pitch with the body.
        shadowTransform->setRotation(shadowRotation_({shadowFirstRotX, e.y, e.z}));
    }
}

}  // namespace rl
