#pragma once
#include "platform/Component.h"
#include "platform/RotationMemo.h"

namespace rl {

class GameObject;

/// Keeps the wheels and the shadow level while the body leans: each frame the followers
/// (wheels, shadow) take the position and part of the turn of their points on the body.
/// On the player's car it also lifts and lowers the wheels with the roll. On a suspect it binds
/// to the active suspect when that is summoned (initWheelsForAI). Only the picture shows it.
class WheelMover : public Component {
public:
    WheelMover() : Component(kLateTick | kPictureOnly) {}

    bool isAI = false;
    GameObject *dummyToFollowFL = nullptr, *dummyToFollowFR = nullptr, *dummyToFollowRL = nullptr,
               *dummyToFollowRR = nullptr, *dummyToFollowShadow = nullptr;
    GameObject *wheelTransformFL = nullptr, *wheelTransformFR = nullptr, *wheelTransformRL = nullptr,
               *wheelTransformRR = nullptr, *shadowTransform = nullptr;
    float shadowFirstRotX = 0;
    GameObject *wheelFL = nullptr, *wheelFR = nullptr, *wheelRL = nullptr, *wheelRR = nullptr;
    float wheelFirstPosY_FL = 0, wheelFirstPosY_FR = 0, wheelFirstPosY_RL = 0, wheelFirstPosY_RR = 0;

    /// Binds to the active suspect: points under its body, followers under its car root.
    void initWheelsForAI();

protected:
    void start() override;
    void lateUpdate(float dt) override;

private:
    bool bound_ = false;
    // The shadow turns with the body, which holds still while the car drives straight on.
    QuatToEulerMemo shadowEuler_;
    EulerToQuatMemo shadowRotation_;
};

}  // namespace rl
