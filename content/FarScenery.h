#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {
class Camera;
class GameObject;
}  // namespace rl

namespace rl::content {

/// Keeps a location's roadside scenery around the main camera as the cars drive along +z: an
/// item that falls more than kBehind units behind the camera moves `span` units ahead (deep in
/// the fog, so it appears unseen), and the ground under it all moves in whole tiles so its
/// texture stays fixed to the world. Only the picture shows it.
class FarScenery : public Component {
public:
    /// How far behind the camera an item may fall before it moves ahead, world units.
    static constexpr float kBehind = 80.0f;

    FarScenery() : Component(kLateTick | kPictureOnly) {}

    /// Length of the repeating strip of scenery along z, world units.
    float span = 2400.0f;
    /// Length of one ground texture tile, world units.
    float groundTile = 40.0f;
    /// Objects that repeat along the road (each keeps its x and y).
    std::vector<GameObject*> items;
    /// The ground plane that follows the camera, or nullptr.
    GameObject* ground = nullptr;
    /// A band of far hills (or rooftops) round the camera at a fixed distance, where the road
    /// vanishes into them; it follows the camera over the ground. Or nullptr.
    GameObject* horizon = nullptr;
    /// The sun or the moon, built at its place in the sky as seen from the camera's position; it
    /// goes with the camera so that it hangs still. Or nullptr.
    GameObject* skyDisc = nullptr;

protected:
    void start() override;
    void lateUpdate(float dt) override;

private:
    Camera* camera_ = nullptr;
    // The lowest and highest z of the items after the last pass over them, and the world shifts
    // made by then.
    bool itemsKnown_ = false;
    float lowestZ_ = 0.0f, highestZ_ = 0.0f;
    int knownShifts_ = 0;
};

}  // namespace rl::content
