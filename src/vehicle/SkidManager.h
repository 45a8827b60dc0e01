#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

class CarMover;
class GameObject;
class ParticleSystem;
class SoundManager;

/// Skids of a car: marks on the road, tyre smoke and the skid sound when the car brakes hard,
/// steers hard at speed or launches; a long skid above speed 120 costs speed. The marks grow
/// under the car while it skids and stay on the road when the skid ends.
class SkidManager : public Component {
public:
    SkidManager() : Component(kFixedTick) {}

    bool isAI = false;
    GameObject* skidLeft = nullptr;
    GameObject* skidRight = nullptr;
    ParticleSystem* particleSmokeLeft = nullptr;
    ParticleSystem* particleSmokeRight = nullptr;
    float carSpeed = 0;
    bool canSkidSmoke = true, canSkidSound = true;
    bool skidding = false, bothShouldSkid = false, leftShouldSkid = false, rightShouldSkid = false;
    bool brakeToSkid = false, rightToSkid = false, leftToSkid = false, atLaunchToSkid = false;
    bool canReset = false;

    static constexpr float kBrakeSkidSpeed = 80.0f;    ///< braking skids above this speed
    static constexpr float kSteerSkidSpeed = 100.0f;   ///< steering skids above this speed
    static constexpr float kCostlySkidSpeed = 120.0f;  ///< skids above this speed cost speed
    static constexpr float kFastSkidSpeed = 200.0f;
    static constexpr float kSkidLossSlow = 12.0f, kSkidLossFast = 20.0f;  ///< speed lost per second
    static constexpr float kMarkGrowth = 8.1f;                            ///< mark length per speed unit and second
    static constexpr float kSmokeWindow = 0.5f;
    static constexpr float kSoundPause = 0.5f;

    /// Puts both marks back under the car: length 1, recorded place, hidden.
    void resetSkid();

protected:
    void start() override;
    void fixedUpdate(float dt) override;

private:
    Routine smokeWindow();
    Routine soundPause();

    CarMover* carMover_ = nullptr;
    SoundManager* soundManager_ = nullptr;
    Quat initRotLeft_ = identityQuat(), initRotRight_ = identityQuat();
    Vec3 initPosLeft_{0.0f}, initPosRight_{0.0f};
    GameObject* initParentLeft_ = nullptr;
    GameObject* initParentRight_ = nullptr;
};

}  // namespace rl
