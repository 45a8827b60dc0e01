/*
 * Delivers a notice by name to those components of an object that have a message table.
 */
#include "platform/ui/UiNotify.h"

#include "platform/GameObject.h"

namespace rl {

void uiNotify(GameObject& target, std::string_view name, const MessageArg& arg) {
    const auto& comps = target.components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // A handler may destroy the object, so this is asked again before each dispatch.
        if (target.destroyed()) return;
        if (const MessageTable* t = c->messages()) t->dispatch(*c, name, arg);
    }
}

}  // namespace rl
