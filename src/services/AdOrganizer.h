#pragma once
// Runs the rewarded-video layer's dispatcher once a frame, across scene loads.
#include "platform/Component.h"

namespace rl {

/// On the services' persistent object: hands the ad network's answers to the game on the main
/// thread (MyAdNetworkManager::dispatchPending) every frame of every scene.
class AdOrganizer : public Component {
public:
    AdOrganizer() : Component(kFrameTick) {}

protected:
    void start() override;
    void update(float dt) override;
};

}  // namespace rl
