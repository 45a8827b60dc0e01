#pragma once
#include "hud/HudNames.h"
#include "vehicle/ControlRelay.h"

namespace rl {

/// The high-beam and horn button (selektör: headlight flash).
class SelektorButton : public ControlRelay {
public:
    const char* hudOperation() const override { return hud::kSelektorPressedMessage; }
};

}  // namespace rl
