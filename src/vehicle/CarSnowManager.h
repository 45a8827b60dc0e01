#pragma once
#include "platform/Component.h"

namespace rl {

/// Snow spray at the player's wheels: splash and powder effects attached to the four splash points,
/// in the snow location (or wherever the rain flares are allowed).
class CarSnowManager : public Component {
protected:
    void start() override;
};

}  // namespace rl
