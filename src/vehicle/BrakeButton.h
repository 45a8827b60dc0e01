#pragma once
#include "hud/HudNames.h"
#include "vehicle/ControlRelay.h"

namespace rl {

/// The brake button.
class BrakeButton final : public ControlRelay {
public:
    const char* hudOperation() const override { return hud::kBrakePressedMessage; }
};

}  // namespace rl
