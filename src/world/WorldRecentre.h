#pragma once
#include "platform/Component.h"

namespace rl {

class CarMover;

/// Keeps a long run where a float is fine-grained: once the player's car passes kThreshold along
/// z, the world near it (car, camera, traffic, road, scenery and effects) moves back by kShift at
/// the end of the frame, so every rule sees the same relative positions as before. kShift is a
/// whole number of road pieces, so the road and its world-anchored surface pattern line up.
/// Parked objects (traffic at its parking z, suspects waiting, hidden scenery) lie beyond
/// kRadius of the car and stay where they are. On the object "WorldRecentre" of every race.
class WorldRecentre : public Component {
public:
    static constexpr const char* kObjectName = "WorldRecentre";
    /// z of the car beyond which the world moves back.
    static constexpr float kThreshold = 50000.0f;
    /// How far it moves back: 200 road pieces of 200 units (also 625 × 64).
    static constexpr float kShift = 40000.0f;
    /// Objects within this distance along z of the car move with it.
    static constexpr float kRadius = 20000.0f;
    /// From this far before kThreshold the coming move is got ready a little every frame, so that
    /// its own frame is not longer than the others.
    static constexpr float kPrepareDistance = 3000.0f;

    WorldRecentre() : Component(kLateTick) {}

    /// World units the world has been moved back so far.
    double shiftedDistance() const { return shifted_; }
    /// The car's z as if the world had never moved (distance driven from the start line).
    double carDistance() const;
    int shifts() const { return shifts_; }

protected:
    void start() override;
    void lateUpdate(float dt) override;

private:
    CarMover* car_ = nullptr;
    double shifted_ = 0.0;
    int shifts_ = 0;
};

}  // namespace rl
