#pragma once
#include <array>
#include <memory>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/RotationMemo.h"
#include "state/GameEnums.h"
#include "world/WorldScale.h"

namespace rl {

struct AudioClip;
class CameraShakerMover;
class GameObject;
class Light;
class ParticleSystem;
class RandomCarSpawner;
class Renderer;
class HUDManager;
class SoundManager;
class SteeringController;

/// The driving model on the body of every drivable car: the player's car and the police chase's
/// suspects (isAI). Turns gas, brake and the steering value into speed, gear, rpm, body lean and
/// motion along +z (forward) and x (sideways, from the lean). Speeds are in speedometer units;
/// a car at speed v moves v * speedFactor world units per second.
class CarMover final : public Component {
public:
    CarMover() : Component(kFrameTick | kFixedTick) {}

    // Messages the driving model answers (sendMessage by name).
    static constexpr const char* kResetCarMessage = "resetCar";
    static constexpr const char* kSetGasPressedMessage = "setGasPressed";
    static constexpr const char* kSetBrakePressedMessage = "setBrakePressed";
    static constexpr const char* kSetLeftPressedMessage = "setLeftPressed";
    static constexpr const char* kSetRightPressedMessage = "setRightPressed";
    /// Selektör: headlight flash.
    static constexpr const char* kTurnSelektorOnMessage = "turnSelektorOn";
    static constexpr const char* kSetSpeedMessage = "setSpeed";

    // Designer values, per car model -------------------------------------------------------------
    bool isAI = false;
    /// Scales gear-change speeds, rpm curve and acceleration (larger = longer gears, slower pull).
    float powerConstant = 1.0f;
    bool hasBlowOff = false;
    float extraCameraDistance = 0.0f;
    /// Resting pitch of the body, degrees (öne eğiklik: forward tilt).
    float defaultOneEgiklik = 0.0f;
    float engineVolume = 0.5f;
    std::shared_ptr<const AudioClip> engineSound;
    float extraPitch = 0.0f;
    std::shared_ptr<const AudioClip> hornSound;
    float hornPitch = 1.0f;
    /// Half the car's width, world units.
    float carWidth = 6.2f;
    /// From the car's origin to its front, world units.
    float frontLength = 17.2f;
    /// Pitch change at full gas or brake, degrees (öne-arkaya yatma açısı: fore-and-aft lean angle).
    float oneArkayaYatmaAcisi = 3.15f;
    /// Base roll at full steering, degrees (yana yatma katsayısı: roll coefficient).
    float yanaYatmaKatsayisi = 4.0f;
    GameObject* wheelFL = nullptr;
    GameObject* wheelFR = nullptr;
    GameObject* wheelRL = nullptr;
    GameObject* wheelRR = nullptr;
    /// The light-pool model cloned for night driving.
    GameObject* lightGround = nullptr;
    ParticleSystem* chaseEffect = nullptr;
    Color aiColor{1, 1, 1, 1};
    ParticleSystem* impactEffectLeft = nullptr;
    ParticleSystem* impactEffectRight = nullptr;
    ParticleSystem* impactEffectBack = nullptr;

    // Skid requests, read by the skid effects ----------------------------------------------------
    bool brakeToSkid = false, rightToSkid = false, leftToSkid = false, atLaunchToSkid = false;

    // Tuning ---------------------------------------------------------------------------------
    /// Tilt sensitivity: a sideways tilt of 1/sensH g gives full steering.
    float sensH = 6.0f;
    /// Rate of the body's turn toward its target rotation, per second (yana yatma: roll).
    float yanaYatmaSmooth = 10.0f;
    /// Lowest speed braking, coasting and wall hits leave; the speed at start and after a reset.
    float baseSpeed = 25.0f;
    float speedFactor = world::kSpeedFactor;
    float baseRpm = 0.0f;
    /// Rpm that doubles the engine pitch.
    float maxRpm = 3000.0f;
    float baseStrafeSpeed = 750.0f;
    float maxSpeed = 120.0f;
    /// Speed lost per second while braking.
    float braking = 70.0f;
    /// One gear of the rpm curve and its shift points.
    struct Gear {
        /// Speed at which this gear's rpm curve starts, per unit of powerConstant (gear 1: absolute).
        /// Above it the gear below shifts up into this one; below it this gear shifts down.
        float startSpeed;
        float startRpm;    ///< Rpm at the start of the curve (gear 1 rises from 0 with its own slope).
        float shiftUpRpm;  ///< Rpm the engine drops to when shifting up into this gear.
        bool upFlame;      ///< Exhaust flame when shifting up into this gear.
        bool blowOff;      ///< Blow-off valve sound when shifting up into this gear.
        bool downFlame;    ///< Exhaust flame when shifting down out of this gear.
        float pull;        ///< Acceleration divisor (x powerConstant): higher gears pull slower.
    };
    static constexpr int kTopGear = 7;
    /// Gears 1..kTopGear (index 0 unused).
    static constexpr std::array<Gear, kTopGear + 1> kGears{{{0, 0, 0, false, false, false, 1.0f},
                                                            {25, 0, 0, false, false, false, 1.0f},
                                                            {50, 400, 900, false, true, false, 1.9f},
                                                            {82, 1100, 1200, true, true, true, 3.6f},
                                                            {105, 1600, 1500, true, true, false, 6.5f},
                                                            {130, 2000, 1800, false, true, false, 9.5f},
                                                            {150, 2400, 2100, false, true, true, 13.0f},
                                                            {175, 3150, 2400, false, true, true, 16.0f}}};
    /// Rpm per speed unit (x powerConstant) along the first gear's curve and the others'.
    static constexpr float kGear1RpmSlope = 85.0f;
    static constexpr float kGearRpmSlope = 70.0f;
    /// Where gear `gear`'s curve starts for a car of this powerConstant.
    static constexpr float gearStartSpeed(int gear, float powerConstant) {
        return gear <= 1 ? kGears[1].startSpeed : kGears[static_cast<std::size_t>(gear)].startSpeed * powerConstant;
    }

    /// Base yaw at full steering, degrees (dönme katsayısı: yaw coefficient).
    static constexpr float DONME_KATSAYISI = 3.0f;
    /// Extra yaw per speed unit at full steering (dönme sabiti: yaw constant).
    static constexpr float DONME_SABITI = 0.035f;
    static constexpr float kCoastLoss = 1.5f;         ///< Speed lost per second when not braking.
    static constexpr float kWallHitLoss = 13.0f;      ///< Speed lost on a wall hit.
    static constexpr float kWallRearm = 1.5f;         ///< Distance inside the limit that re-arms the wall hit.
    static constexpr float kDigitalSteerRate = 6.0f;  ///< Steering change per second with the buttons.

    // Current state ----------------------------------------------------------------------------
    /// The body's angles, degrees: yanaYatmaAcisi roll (yana yatma açısı), donmeAcisi yaw (dönme açısı);
    /// the tilts are pitch (öne-arkaya: fore and aft), roll (yana: sideways) and yaw (dönme).
    float yanaYatmaAcisi = 0, donmeAcisi = 0, oneArkayaTilt = 0, yanaTilt = 0, donmeTilt = 0;
    Quat targetRotation = identityQuat();
    float changeGearSpeed = 0;
    float maxAcceleration = 0;
    float curStrafeSpeed = 0;
    float curSpeed = 0;
    float curRpm = 0;
    int curGear = 1;
    Vec3 initPos{0.0f};
    /// Steering value, -1 full left .. +1 full right.
    float horizontal = 0;
    /// Pitch input: +1 accelerating, -1 braking or pushed from behind, 0 otherwise.
    float vertical = 0;
    bool gasPressed = false, brakePressed = false, leftPressed = false, rightPressed = false;
    bool changingGear = false;
    bool stopsOn = false;
    bool canPlayHit = false;
    /// Yol kenarına mesafe: distance to the road edge; the car side stops there.
    float YOL_KENARINA_MESAFE = world::kRoadHalfWidth - 6.2f;
    float calibOffset = 0;
    float halfScreenWidth = 0, halfScreenHeightForBrake = 0, halfScreenHeightForGas = 0;
    std::array<float, 8> speedAtGear{};  ///< [1]..[7]: speed at which each gear's rpm curve starts.
    float timeGasPressed = 0;
    bool canBurnOut = false;
    float originalSpotLightIntensity = 0, originalSpotLightRange = 0;
    /// Suspect: seconds of the current start-up; see the suspect rules.
    float aiHealth = 100;
    float aiSpinAngle = 0;

    // Queries --------------------------------------------------------------------------------------
    float getSpeed() const { return curSpeed; }
    float getMaxSpeed() const { return maxSpeed; }
    float getRpm() const { return curRpm; }
    int getGear() const { return curGear; }
    /// Current lateral velocity factor: the rotation's z component * curStrafeSpeed.
    float getStrafeSpeed() const;
    float getPosX() const;
    float getPosZ() const;
    float getRotZ() const;
    float getRotX() const;
    float getHalfWidth() const { return carWidth; }
    float getFrontLength() const { return frontLength; }
    float getExtraCameraDistance() const { return extraCameraDistance; }
    float getHorizontal() const { return horizontal; }
    float getVertical() const { return vertical; }
    bool getBrakeToSkid() const { return brakeToSkid; }
    bool getRightToSkid() const { return rightToSkid; }
    bool getLeftToSkid() const { return leftToSkid; }
    bool getAtLaunchToSkid() const { return atLaunchToSkid; }
    /// Whether the body's renderer was on screen at the last culling.
    bool isVisible() const;
    /// Index of the spawner's lane nearest to the car (lower index on a tie, 0 with no lane within 999).
    int getCurLaneNo() const;
    /// Where across the road the player's car starts and is put back after a crash: the centre
    /// of the lane nearest the centre line on its own side of the road (right of it, left with
    /// left-hand traffic), never on the line itself. 0 without lanes on that side.
    float startX() const;

    // Commands -------------------------------------------------------------------------------------
    virtual void setSpeed(float s) { curSpeed = s; }
    virtual void setPosZ(float z);
    virtual void setGasPressed(bool p) { gasPressed = p; }
    virtual void setBrakePressed(bool p) { brakePressed = p; }
    virtual void setLeftPressed(bool p) { leftPressed = p; }
    virtual void setRightPressed(bool p) { rightPressed = p; }
    virtual void resetStrafeSpeed() { curStrafeSpeed = baseStrafeSpeed; }
    virtual void resetRotation();
    virtual void resetPosition();
    virtual void resetCar();
    virtual void resetEnginePitch();
    virtual void turnStopsOn(bool on);
    virtual void playMuzzle();
    virtual void checkBoundary();
    virtual void hitBoundary();
    /// Light front hit: TINY_HIT for 0.5 s.
    virtual void tinyHitFront();
    virtual void tinyHitLeft();
    virtual void tinyHitRight();
    /// High beam and horn on press (true) and release (false); a press asks the car ahead to move aside.
    virtual void turnSelektorOn(bool isOn);
    /// Start-up of the car (the player's car runs it before its first frame; a suspect when summoned).
    virtual void myStart();

    // Police chase --------------------------------------------------------------------------------
    /// Suspect: a hit by the player's car; ignored within 0.25 s of the last hit and once stopped.
    /// The hit is scaled by damageFactor(); the hit that stops the suspect brings the next one.
    virtual void reduceHealth(float amount);
    /// Scale of the hits on suspect k: 1.4 - k / 10, never below kMinDamageFactor, so that every
    /// suspect can be stopped.
    static float damageFactor(int k);
    static constexpr float kMinDamageFactor = 0.1f;
    /// Seconds from a stop to the next suspect, and how far ahead of the player it appears.
    static constexpr float kNextSuspectDelay = 3.0f;
    static constexpr float kNextSuspectAhead = 1100.0f;
    /// Suspect: a ram from behind dips its nose for 0.2 s, then the player's for 0.1 s.
    virtual void hitToAIFromBack();
    virtual void hitToAIFromLeft();
    virtual void hitToAIFromRight();
    virtual void playImpactEffectLeft();
    virtual void playImpactEffectRight();
    virtual void playImpactEffectBack();
    virtual void playChaseEffect();
    virtual void stopChaseEffect();
    /// Player: contact with the suspect on the left (right): shoved 0.2 aside, and steering into
    /// it barely moves the car.
    virtual void tinyHitLeftAI();
    virtual void tinyHitRightAI();
    bool isWowing = false;
    bool aiShouldReactToHit = false;
    /// Side of the last side hit: 4 after a hit from the right, 5 after one from the left.
    int aiRandomState = 0;

    const MessageTable* messages() const override;

    /// A screen point (pixels from the bottom left) inside the touch gas zone, and one inside the
    /// brake zone: where scripted drivers hold a finger.
    static Vec2 gasZonePoint(const Screen& screen) {
        return {static_cast<float>(screen.width) * 0.85f, static_cast<float>(screen.height) * 0.15f};
    }
    static Vec2 brakeZonePoint(const Screen& screen) {
        return {static_cast<float>(screen.width) * 0.15f, static_cast<float>(screen.height) * 0.15f};
    }

    /// Wall hits reported since start-up (statistics).
    int wallHits() const { return wallHits_; }

protected:
    void awake() override;
    void start() override;
    void update(float dt) override;
    void fixedUpdate(float dt) override;

private:
    Routine gearChange(float targetRpm);
    Routine launchSkid();
    Routine tinyHitFrontRoutine();
    Routine selektorRoutine(bool isOn);
    Routine wowStarted();
    Routine summonNewAI();
    Routine hitFromBackRoutine();
    void readControls(float dt);
    void readTouchZones();
    /// Turns the wheels on by one step's roll; only the picture shows it.
    void spinWheels();
    /// The touch zones from the screen's size (at creation and whenever the size changes).
    void measureTouchZones();
    void release();
    void upShift(int gear, float targetRpm, bool flame, bool blowOff);
    void downShift(int gear, bool flame);
    CarState myState() const;
    void setLightActive(GameObject* o, bool on);

    GameObject* body_ = nullptr;
    // Rotations that hold still while the car drives straight on at a steady speed: the lean's
    // target and the wheels' spin per step.
    EulerToQuatMemo lean_, spinLeft_, spinRight_;
    GameObject* leftStop_ = nullptr;
    GameObject* rightStop_ = nullptr;
    GameObject* middleStop_ = nullptr;
    GameObject* farLights_ = nullptr;
    GameObject* cloneFarLights_ = nullptr;
    GameObject* cloneLightGround_ = nullptr;
    GameObject* lightGroundDummy_ = nullptr;
    GameObject* cloneLightGroundDummy_ = nullptr;
    Light* spotLight_ = nullptr;
    Renderer* bodyRenderer_ = nullptr;
    ParticleSystem* muzzle_ = nullptr;
    ParticleSystem* muzzleSecond_ = nullptr;
    CameraShakerMover* cameraMover_ = nullptr;
    SoundManager* soundManager_ = nullptr;
    RandomCarSpawner* randomCarSpawner_ = nullptr;
    /// The full race HUD (none with the reduced one): a boundary hit breaks its combo.
    HUDManager* hud_ = nullptr;
    SteeringController* steeringController_ = nullptr;
    RoutineId gearRoutine_ = 0;
    int wallHits_ = 0;
    /// The model's base speed, given back to a suspect at each start-up.
    float modelBaseSpeed_ = 25.0f;
    int measuredWidth_ = 0, measuredHeight_ = 0;
};

}  // namespace rl
