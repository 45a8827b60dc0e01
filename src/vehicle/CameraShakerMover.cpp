#include "vehicle/CameraShakerMover.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"

namespace rl {

namespace {
constexpr float kDistancePerSpeed = 1.0f / 18.0f;
constexpr float kTiltPerSpeed = 1.0f / 63.5f;
constexpr float kTiltAtSpeed50 = 29.0f;
constexpr float kShakeSpeedScale = 0.12f;
constexpr float kMaxShakeSeconds = 0.9f;
constexpr float kMaxShakeAmount = 100.0f;
}  // namespace

float CameraShakerMover::getPosZ() const { return gameObject().position().z; }

void CameraShakerMover::start() {
    if (Camera* cam = gameObject().getComponent<Camera>()) cam->ignoreTouches = true;
    initCameraPos = gameObject().position();
    carMover_ = engine().findComponentWithTag<CarMover>(kPlayerBodyTag);
    const float extra = carMover_ ? carMover_->getExtraCameraDistance() : 0.0f;
    minCameraDistance = extra + kBaseDistance;
    maxCameraDistance = extra + kBaseDistance + kDistanceRange;
}

void CameraShakerMover::lateUpdate(float dt) {
    if (!carMover_) return;
    GameObject& cam = gameObject();
    Vec3 p = cam.position();
    curCarSpeed = carMover_->getSpeed();
    p.z += curCarSpeed * dt * speed;

    // While the wreck waits for its restore the camera glides on at the car's speed; once the run
    // is over there is no restore, and the camera keeps the finished car in the picture.
    if (GameStateManager::carState != CarState::CRASHED || GameStateManager::gameState == GameState::FINISHED) {
        carCameraDistance = carMover_->getPosZ() - p.z;
        carCameraDistanceToBe =
            clampf(minCameraDistance + (curCarSpeed - 50.0f) * kDistancePerSpeed, minCameraDistance, maxCameraDistance);
        // At most the whole gap in one frame: a longer step would overshoot and the error would grow
        // from frame to frame at low frame rates.
        p.z += (carCameraDistance - carCameraDistanceToBe) * std::min(1.0f, dt * distanceSmooth);
    }

    targetAngle = clampf(kTiltAtSpeed50 - (curCarSpeed - 50.0f) * kTiltPerSpeed, kMinTilt, kMaxTilt);
    targetRotation = tilt_({targetAngle, 0.0f, 0.0f});
    cam.setRotation(slerpClamped(cam.rotation(), targetRotation, dt * angleSmooth));

    if (shakeDuration < 0.0f) {
        isShaking = false;
    } else {
        randNrX = random().range(-shakeAmount, shakeAmount);
        randNrY = random().range(-shakeAmount, shakeAmount);
        p.x = clampf(p.x + dt * randNrX * curCarSpeed * kShakeSpeedScale, initCameraPos.x - kShakeBoxX,
                     initCameraPos.x + kShakeBoxX);
        p.y = clampf(p.y + dt * randNrY * curCarSpeed * kShakeSpeedScale, initCameraPos.y - kShakeBoxY,
                     initCameraPos.y + kShakeBoxY);
        shakeDuration -= dt;
    }
    cam.setPosition(p);
}

void CameraShakerMover::shakeWithDurationAndAmount(float siddet) {
    float d = siddet / 120.0f + 0.2f;
    if (isShaking) {
        siddet = std::max(siddet, shakeAmount);
        d = std::max(d, shakeDuration);
    }
    isShaking = true;
    shakeDuration = std::min(d, kMaxShakeSeconds);
    shakeAmount = std::min(siddet, kMaxShakeAmount);
}

void CameraShakerMover::shakeWithSpeed(float carSpeed) {
    shakeAmount = 3.5f;
    shakeDuration = carSpeed / 1000.0f + 0.2f;
}

}  // namespace rl
