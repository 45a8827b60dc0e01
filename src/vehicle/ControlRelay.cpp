#include "vehicle/ControlRelay.h"

#include "platform/Engine.h"

namespace rl {

const MessageTable* ControlRelay::messages() const {
    static const MessageTable table = MessageTable().on("OnPress", &ControlRelay::OnPress);
    return &table;
}

void ControlRelay::start() { hud_ = engine().find("HUDManager"); }

void ControlRelay::OnPress(bool pressed) {
    if (hud_) hud_->sendMessage(hudOperation(), pressed);
}

}  // namespace rl
