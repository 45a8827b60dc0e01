/*
 * Looks up a handler by name and runs it; unknown names do nothing.
 */
#include "platform/Messages.h"

namespace rl {

bool MessageTable::dispatch(Component& target, std::string_view name, const MessageArg& arg) const {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    it->second(target, arg);
    return true;
}

}  // namespace rl
