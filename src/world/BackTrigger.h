#pragma once
#include "platform/Component.h"

namespace rl {

class CarMover;
class TriggerVolume;

/// The volume at a car's rear: a car running into it pushes this car forward; on the suspect's
/// car a traffic car running into it is slowed.
class BackTrigger : public Component {
public:
    /// Forward push per speed unit of the car behind, world units.
    static constexpr float kPushPerSpeed = 0.02f;
    static constexpr float kTrafficBehindSuspect = 5.0f;

protected:
    void start() override;
    void onTriggerEnter(TriggerVolume& other) override;

private:
    CarMover* carMover_ = nullptr;
};

}  // namespace rl
