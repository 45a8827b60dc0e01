#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "world/WorldScale.h"

namespace rl {

class AmbulanceController;
class AudioSource;
class CarMover;
class GameObject;
class HUDManager;
class RandomCarSpawner;
class Renderer;
class SignalBlinker;
class SoundManager;
class TrafficCrashedMover;
class TriggerVolume;

/// Drives one traffic car of the spawner's pool: along its lane at its speed, slowing behind a
/// slower car, now and then changing speed or lane (indicator on), fading out when it has stopped
/// or left the road, and parking itself back in the pool when it is too far behind or ahead of the
/// player. Speeds are in speedometer units; the car moves speed * kSpeedFactor world units per
/// second along z * direction. The car lives as long as the race scene (it is never destroyed).
class TrafficMover final : public Component {
public:
    // Tuning ---------------------------------------------------------------------------------------
    /// World units per second per speed unit.
    static constexpr float kSpeedFactor = world::kSpeedFactor;
    /// z of a parked car, far out of sight behind the start.
    static constexpr float kParkedZ = -2000.0f;
    /// Lateral speed factor of a lane change, and the one after the player flashed the headlights.
    static constexpr float kSwitchLaneSpeed = 0.1f;
    static constexpr float kFlashedSwitchLaneSpeed = 0.18f;
    /// Braking power per speed unit when closing in on a slower car.
    static constexpr float kBrakeFactor = 0.6f;
    /// The follower keeps this far below the car ahead (overlap: kOverlapSpeedGap).
    static constexpr float kFollowSpeedGap = 3.0f;
    static constexpr float kOverlapSpeedGap = 6.0f;
    /// A followed car that is slower is sometimes sped up by this much (1 draw in kNudgeOdds).
    static constexpr float kNudgeSpeed = 5.0f;
    static constexpr int kNudgeOdds = 3;
    /// Window ahead (from, to) in which the car ahead is followed.
    static constexpr float kAheadFrom = 1.0f;
    static constexpr float kAheadTo = 140.0f;
    /// Window of the target lane that must be free for a lane change: 55 behind the rear to 110 ahead.
    static constexpr float kLaneFreeFrom = -55.0f;
    static constexpr float kLaneFreeTo = 110.0f;
    /// Lane changes start only closer than this ahead of the player.
    static constexpr float kLaneChangeRange = 480.0f;
    /// The car leaves the sideways move of a lane change once it has crossed this far from the lane left.
    static constexpr float kLaneCrossing = 4.5f;
    /// A lane change stops when the car has been parked meanwhile (z at or below this).
    static constexpr float kParkedBelowZ = -50.0f;
    /// A car at or below this speed fades out; so does one pushed beyond |x| > kRoadEdgeX.
    static constexpr float kStoppedSpeed = 5.0f;
    static constexpr float kRoadEdgeX = 40.0f;
    /// Seconds of one fade-out flip; the car is parked after more than kFadeFlips flips.
    static constexpr float kSingleBlinkLength = 0.1f;
    static constexpr int kFadeFlips = 9;
    /// The car is parked when farther ahead of the player than this.
    static constexpr float kMaxAhead = 1400.0f;
    /// Seconds between speed-change attempts; steps and waits of the slow speed changes.
    static constexpr float kIntervalForTryChangeSpeed = 7.0f;
    static constexpr float kSpeedChange = 5.0f;
    static constexpr float kIncreaseWait = 0.35f;
    static constexpr float kDecreaseWait = 0.25f;

    // Names of the children a traffic car template carries -----------------------------------------
    static constexpr const char* kSignalLeft = "signal_left";
    static constexpr const char* kSignalRight = "signal_right";
    static constexpr const char* kShadow = "shadow";
    static constexpr const char* kLightGround = "tr_light_ground";
    static constexpr const char* kSiren = "siren";
    static constexpr const char* kLeftFlare = "left_flare";
    static constexpr const char* kRightFlare = "right_flare";
    static constexpr const char* kLeftFlareMirror = "left_flare_mirror";
    static constexpr const char* kRightFlareMirror = "right_flare_mirror";
    static constexpr const char* kFrontLeftFlare = "front_left_flare";
    static constexpr const char* kFrontRightFlare = "front_right_flare";
    static constexpr const char* kFrontLeftFlareMirror = "front_left_flare_mirror";
    static constexpr const char* kFrontRightFlareMirror = "front_right_flare_mirror";

    TrafficMover() : Component(kFrameTick | kFixedTick) {}

    // Designer values (set on each template) -----------------------------------------------------
    /// The car is parked once its z is below the player's z + finishPos.
    float finishPos = -140.0f;
    /// Half the car's width in x, world units.
    float halfWidth = 6.0f;
    /// From the car's position to its front end along its driving direction, world units.
    float frontLength = 14.0f;
    /// From the car's position to its rear end, world units.
    float backLength = 14.0f;
    /// Horn sound family: 1 car, 2 minibus, 3 truck or bus.
    int hornType = 1;
    /// Shadow offset used in the oncoming direction; 0 counts as absent (x, then z, then y is used).
    float twoWayShadowPosX = 0.0f, twoWayShadowPosZ = 0.0f, twoWayShadowPosY = 0.0f;
    /// The car is spawned at speed 105 (outside the oncoming lanes).
    bool isSpeedy = false;
    /// The car has a siren (an AmbulanceController and a "siren" child).
    bool isAmbulance = false;

    // Operations ---------------------------------------------------------------------------------
    float getSpeed() const { return curSpeed_; }
    virtual void setSpeed(float newSpeed) { curSpeed_ = newSpeed; }
    virtual void setInitSpeed(float speed) { curSpeed_ = speed; }
    /// Parks the car: shown, lights off, back at z = kParkedZ and into the spawner's passive list.
    virtual void reset();
    /// The player flashed the headlights at this car: faster lane changes until the next reset().
    virtual void increaseSwitchLaneSpeed() { switchLaneSpeed_ = kFlashedSwitchLaneSpeed; }
    float getCurPosX() const { return gameObject().position().x; }
    /// Moves the car 1 unit towards -z (a light hit from behind).
    virtual void tinyHitFront();
    virtual void setPosZ(float z);
    float getPosZ() const { return gameObject().position().z; }
    virtual void setPosX(float x);
    /// Tells the spawner too, which keeps the cars of each lane.
    virtual void setLaneNo(int lane);
    int getLaneNo() const { return laneNo_; }
    float getFrontLength() const { return frontLength; }
    float getBackLength() const { return backLength; }
    float getHalfWidth() const { return halfWidth; }
    int getHornType() const { return hornType; }
    /// Starts the lane change towards laneToSwitch (a routine advancing once per frame).
    virtual void switchLane(int laneToSwitch);
    virtual void setLaneSwitched(bool switched) { laneSwitched_ = switched; }
    bool getLaneSwitched() const { return laneSwitched_; }
    /// The car may start a lane change exactly when `can` is 0 (5 is used for "never").
    virtual void setCanSwitchLane(int can) { canSwitchLane_ = (can == 0); }
    bool getCanSwitchLane() const { return canSwitchLane_; }
    /// 1 (towards +z) or -1 (oncoming); a change turns the car 180 degrees about the vertical.
    virtual void setDirection(int dir);
    int getDirection() const { return direction_; }
    virtual void setShadowPosTwoWay();
    virtual void setShadowPosOneWay();
    /// Siren lamps and sound on or off (ambulances; skipped when the parts are absent).
    virtual void setSiren(bool turnOn);
    virtual void turnOnBackFlares(bool turn);
    virtual void turnOnFrontFlares(bool turn);
    /// The lane to change to (the own lane means: no change).
    virtual int findLaneToSwitch();
    /// Whether this car overlaps the car ahead along z (önündekinin içinde mi: is it inside the
    /// one in front).
    virtual bool onundekininIcindeMi(const TrafficMover& aheadTraffic) const;
    virtual void tryToChangeSpeed();
    virtual void slowlyIncreaseSpeed();
    virtual void slowlyDecreaseSpeed();

    // State for tests, statistics and the close-pass check -------------------------------------------
    /// Largest braking power this car has had since the race began (never lowered) (fren gücü: brake power).
    float maxBrakePower() const { return MAX_FREN_GUCU_; }
    bool stopsOn() const { return isStopsOn_; }
    bool isFadingOut() const { return blinkCarOn_; }
    int fadeFlips() const { return curBlinkNo_; }
    bool isSlowingDown() const { return slowingDown_; }
    float switchLaneSpeed() const { return switchLaneSpeed_; }
    /// Own z minus the player's z at the last physics step.
    float distanceToCar() const { return distanceToCar_; }
    /// Close-pass flags of the current trip (cleared by reset()): tested, close, reported.
    /// Geçti gitti: has gone past; yakın geçti: passed close.
    bool gectiGitti = false, yakinGecti = false, wowScored = false;
    /// Lateral distance between the two cars' centres at the last close-pass test (x fark: x difference).
    float xFark = 0;
    /// Half the width of the player's car.
    float carHalfWidth = 0;
    float carPosZ = 0, myPosZ = 0;
    /// The player's speed must be above this for a close pass: 70 in the daily run, else 100.
    int minOvertakeSpeed = 100;
    /// A pass is close with less than this between the two cars' sides.
    static constexpr float kClosePassMargin = 7.0f;
    /// The test window: between 15 and 25 + front length behind the player; reported beyond 35.
    static constexpr float kPassWindowNear = -15.0f;
    static constexpr float kPassWindowFar = -25.0f;
    static constexpr float kPassReportDistance = -35.0f;
    /// The HUD's lateral factor for the position of the bonus text.
    static constexpr float kWowPosFactor = 5.7f;
    SignalBlinker* leftSignal() const { return leftSignal_; }
    SignalBlinker* rightSignal() const { return rightSignal_; }
    GameObject* shadow() const { return shadowTransform_; }
    TrafficCrashedMover* crashedMover() const { return trafficCrashedMover_; }
    AmbulanceController* ambulanceController() const { return ambulanceController_; }
    const std::vector<Renderer*>& fullBodyComponents() const { return fullBodyComponents_; }

protected:
    void awake() override;
    void start() override;
    void update(float dt) override;
    void fixedUpdate(float dt) override;
    /// A car's contact volumes take part only while it is on the road.
    void onEnable() override;
    void onDisable() override;

private:
    Routine switchLaneRoutine(int t);
    Routine increaseRoutine();
    Routine decreaseRoutine();
    void setStops(bool on);
    void follow(float dt);
    void checkClosePass();
    bool fadeOut(float dt);
    void showFlares(GameObject* const (&set)[4], bool on);

    // Runtime state.
    float switchLaneSpeed_ = kSwitchLaneSpeed;
    float FREN_GUCU_ = 0.0f;
    float MAX_FREN_GUCU_ = 0.0f;
    bool isStopsOn_ = false;
    int direction_ = 1;
    float curSpeed_ = 0.0f;
    Quat initRot_ = identityQuat();
    int laneNo_ = 0;
    bool laneSwitched_ = false;
    bool canSwitchLane_ = false;
    float distanceToCar_ = 0.0f;
    int curBlinkNo_ = 0;
    float curBlinkTimer_ = 0.0f;
    bool blinkCarOn_ = false;
    float timerForChangeSpeed_ = 0.0f;
    bool slowingDown_ = false;

    // Partners, found once at creation; the optional ones may stay nullptr.
    CarMover* carMover_ = nullptr;
    RandomCarSpawner* randomCarSpawner_ = nullptr;
    SoundManager* soundManager_ = nullptr;
    /// The full race HUD (none with the reduced one): close passes are reported to it.
    HUDManager* hud_ = nullptr;
    TrafficCrashedMover* trafficCrashedMover_ = nullptr;
    AmbulanceController* ambulanceController_ = nullptr;
    GameObject* siren_ = nullptr;
    /// The siren's sound, on the "siren" child.
    AudioSource* sirenAudio_ = nullptr;
    SignalBlinker* leftSignal_ = nullptr;
    SignalBlinker* rightSignal_ = nullptr;
    GameObject* shadowTransform_ = nullptr;
    /// The shadow's local position as built (orj, short for orijinal: original).
    Vec3 orjShadowPos_{0.0f};
    Renderer* trLightGround_ = nullptr;
    GameObject* backFlares_[4] = {};
    GameObject* frontFlares_[4] = {};
    std::vector<Renderer*> fullBodyComponents_;
    std::vector<TriggerVolume*> volumes_;
};

}  // namespace rl
