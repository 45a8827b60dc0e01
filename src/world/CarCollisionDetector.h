#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "vehicle/CarParts.h"

namespace rl {

class AmbulanceController;
class CameraShakerMover;
class CarCrashedMover;
class CarMover;
class GameObject;
class Renderer;
class SoundManager;
class TrafficMover;
class TriggerVolume;

/// Decides what a contact of the player's car means: a crash (the car stops, the run may end),
/// a tiny hit (slowed and shoved), or in the police chase a ram on the suspect. Also runs the
/// restore after a crash, the blinking phase in which the car cannot crash, and the reset of a
/// car that has almost stopped. On the player's car body, with its trigger volume.
class CarCollisionDetector final : public Component {
public:
    CarCollisionDetector() : Component(kFixedTick) {}

    /// Speed difference from which running into a car is a crash.
    static constexpr float kCrashSpeedDifference = 35.0f;
    static constexpr float kSideHitLoss = 10.0f;
    static constexpr float kRestoreSeconds = 1.8f;
    static constexpr float kStallSpeed = 10.0f;
    static constexpr float kHitShake = 0.25f;
    static constexpr float kCarSoundFade = 0.8f;
    static constexpr int kBlinkFlips = 10;
    /// Crash smokes made (inactive) when the race starts, so that a crash only places one and
    /// switches it on; crashes after these build theirs.
    static constexpr int kReadySmokes = 4;

    /// Template of the smoke shown at a crash.
    std::string smokeSprite = carparts::kCrashSmokeTemplate;
    /// Seconds per blink flip.
    float singleBlinkLength = 0.1f;
    int curBlinkNo = 0;
    float curBlinkTimer = 0;
    bool blinkCarOn = false;

    /// The timed restore after a crash.
    void resetGame();

    /// Statistics: hard crashes and light hits (front, side and rams) since start-up.
    int crashes() const { return crashes_; }
    int tinyHits() const { return tinyHits_; }

protected:
    void start() override;
    void fixedUpdate(float dt) override;
    void onTriggerEnter(TriggerVolume& other) override;
    void onTriggerStay(TriggerVolume& other) override;
    void onTriggerExit(TriggerVolume& other) override;

private:
    Routine resetGameRoutine();
    void crash(TrafficMover& traffic, const std::string& tag);
    void hitTraffic(TrafficMover& traffic, const std::string& tag);
    void hitSuspect(const std::string& tag);
    void markHit(TrafficMover& traffic);
    void setCollider(bool on);

    CarMover* carMover_ = nullptr;
    GameObject* carTransform_ = nullptr;
    AmbulanceController* ambulanceController_ = nullptr;
    CarCrashedMover* carCrashedMover_ = nullptr;
    SoundManager* soundManager_ = nullptr;
    CameraShakerMover* cameraShakerMover_ = nullptr;
    std::vector<Renderer*> fullBodyComponents_;
    TriggerVolume* carBoxCollider_ = nullptr;
    std::vector<GameObject*> readySmokes_;  // under carTransform_, not yet shown
    int crashes_ = 0;
    int tinyHits_ = 0;
};

}  // namespace rl
