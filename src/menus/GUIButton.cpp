/*
 * Carries a click through the message table to pressed(), which looks up its target afresh on each
 * press, so a changed instance or name takes effect at the next click.
 */
#include "menus/GUIButton.h"

#include "menus/OperationRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace rl {

const MessageTable* GUIButton::messages() const {
    static const MessageTable table = MessageTable().on(std::string(kClickMessage), &GUIButton::OnClick);
    return &table;
}

bool GUIButton::pressed() {
    Component* target = instance ? OperationRegistry::findComponent(*instance, className) : nullptr;
    if (target) {
        // A component that was found but lacks the operation ends the press here; the static
        // operations are not tried.
        if (OperationRegistry::callInstance(*target, functionName)) return true;
        log::warn("Button \"{}\": {} has no operation {}", gameObject().name(), className, functionName);
        return false;
    }
    // No object to call it on: only an operation that needs none may run.
    if (OperationRegistry::callStatic(className, functionName)) return true;
    log::warn("Button \"{}\": no static operation {}.{}; nothing called", gameObject().name(), className, functionName);
    return false;
}

}  // namespace rl
