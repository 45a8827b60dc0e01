#pragma once
#include "hud/HudNames.h"
#include "vehicle/ControlRelay.h"

namespace rl {

/// The gas button.
class GasButton final : public ControlRelay {
public:
    const char* hudOperation() const override { return hud::kGasPressedMessage; }
};

}  // namespace rl
