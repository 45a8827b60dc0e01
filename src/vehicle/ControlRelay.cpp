/*
 * Finds the HUD object once at start and sends it each press under the subclass's operation name.
 */
#include "vehicle/ControlRelay.h"

#include "hud/HudNames.h"
#include "platform/Engine.h"
#include "platform/ui/UiButton.h"

namespace rl {

const MessageTable* ControlRelay::messages() const {
    static const MessageTable table = MessageTable().on(kUiPressMessage, &ControlRelay::OnPress);
    return &table;
}

void ControlRelay::start() { hud_ = engine().find(hud::kObjectName); }

void ControlRelay::OnPress(bool pressed) {
    // Without a HUD the press is dropped.
    if (hud_) hud_->sendMessage(hudOperation(), pressed);
}

}  // namespace rl
