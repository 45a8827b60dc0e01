#pragma once
#include "platform/Component.h"

namespace rl {

class CarMover;
class SoundManager;
class TrafficCrashedMover;
class TrafficMover;
class TriggerVolume;

/// The volume at a car's front. On a traffic car: the player's car touching it (the traffic car
/// ran into the player) makes the traffic car brake and honk. On the suspect's car (isAI): the
/// suspect slows when it runs into traffic or the player.
class FrontTrigger : public Component {
public:
    bool isAI = false;

    static constexpr float kPlayerSpeedMargin = 2.0f;
    static constexpr float kSuspectIntoTraffic = 4.0f;
    static constexpr float kSuspectPushedByPlayer = 5.0f;
    static constexpr float kSuspectBrakePerStep = 3.0f;

    /// The traffic car touched by the player's car brakes to a stop, backs off a little and honks.
    static void trafficHitByPlayer(TrafficMover& traffic, TrafficCrashedMover& crashed, const CarMover& player,
                                   SoundManager* sound);

protected:
    void start() override;
    void onTriggerEnter(TriggerVolume& other) override;
    void onTriggerStay(TriggerVolume& other) override;

private:
    CarMover* carMover_ = nullptr;
    TrafficMover* trafficMover_ = nullptr;
    TrafficCrashedMover* trafficCrashedMover_ = nullptr;
    SoundManager* soundManager_ = nullptr;
};

/// Tags of the contact volumes.
inline constexpr const char* kLeftTriggerTag = "left_trigger";
inline constexpr const char* kRightTriggerTag = "right_trigger";
inline constexpr const char* kBackTriggerTag = "back_trigger";
inline constexpr const char* kFrontTriggerTag = "front_trigger";

}  // namespace rl
