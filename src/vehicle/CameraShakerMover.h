#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/RotationMemo.h"
#include "world/WorldScale.h"

namespace rl {

class CarMover;
class ParticleSystem;

/// The race camera: follows the player's car from behind and above, falls back and lowers its
/// tilt as speed rises, and shakes on impacts. On the main camera.
class CameraShakerMover : public Component {
public:
    CameraShakerMover() : Component(kLateTick) {}

    /// Speed streaks; not shown at the low graphics quality the game runs at.
    ParticleSystem* speedEffect = nullptr;
    /// World units per second per speed unit (the car's speedFactor).
    float speed = world::kSpeedFactor;
    float shakeAmount = 3.5f;
    /// Seconds of shake left; below 0 no shake.
    float shakeDuration = 0.0f;
    Vec3 initCameraPos{0.0f};
    Quat targetRotation = identityQuat();
    /// Downward tilt, degrees.
    float targetAngle = 0.0f;
    float carCameraDistance = 0.0f, carCameraDistanceToBe = 0.0f;
    float angleSmooth = 1.0f;
    float distanceSmooth = 10.0f;
    float randNrX = 0.0f, randNrY = 0.0f;
    float curCarSpeed = 0.0f;
    float minCameraDistance = 78.0f, maxCameraDistance = 85.0f;
    bool isShaking = false;

    static constexpr float kBaseDistance = 78.0f;
    static constexpr float kDistanceRange = 7.0f;
    static constexpr float kMaxTilt = 28.8f, kMinTilt = 25.5f;
    static constexpr float kShakeBoxX = 0.25f, kShakeBoxY = 0.5f;

    /// An impact of strength siddet: the stronger and longer of this and a running shake wins.
    /// Şiddet: severity.
    void shakeWithDurationAndAmount(float siddet);
    /// A wall hit at `carSpeed`.
    void shakeWithSpeed(float carSpeed);
    /// Shake for `duration` seconds at the current strength.
    void shakeWithDuration(float duration) { shakeDuration = duration; }
    float getPosZ() const;

    CarMover* carMover() const { return carMover_; }

protected:
    void start() override;
    void lateUpdate(float dt) override;

private:
    CarMover* carMover_ = nullptr;
    EulerToQuatMemo tilt_;  // holds still at a steady speed
};

}  // namespace rl
