#pragma once
#include <vector>

#include "platform/Component.h"

namespace rl {

class GameObject;

/// Shows each listed object once in front of the camera at the start of a race, one object per
/// frame, so that its meshes, materials and textures are ready before it first appears in play.
/// Each is moved beside the player's car (x = kWarmUpX at the car's z) for one frame with its
/// trigger volumes switched off, so that nothing on the road can touch it, then put back with
/// its volumes as they were.
class WarmUpGraphics : public Component {
public:
    static constexpr float kWarmUpX = 10.0f;

    /// The objects to show, in order (designer data); must outlive the warm-up (scene objects).
    std::vector<GameObject*> objects;
    /// The player's car; found by the tag "body" at start when not set.
    GameObject* carMover = nullptr;

    /// Whether the warm-up has put every object back.
    bool finished() const { return finished_; }

protected:
    void start() override;

private:
    Routine warmUp();
    bool finished_ = false;
};

}  // namespace rl
