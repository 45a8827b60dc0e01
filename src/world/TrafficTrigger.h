#pragma once
#include "platform/Component.h"

namespace rl {

class CarMover;
class SoundManager;
class TrafficCrashedMover;
class TrafficMover;
class TriggerVolume;

/// A traffic car's own volume: the player's car touching it makes the car brake and honk, and
/// pushes it forward.
class TrafficTrigger : public Component {
protected:
    void start() override;
    void onTriggerEnter(TriggerVolume& other) override;

private:
    CarMover* carMover_ = nullptr;
    TrafficMover* trafficMover_ = nullptr;
    TrafficCrashedMover* trafficCrashedMover_ = nullptr;
    SoundManager* soundManager_ = nullptr;
};

}  // namespace rl
