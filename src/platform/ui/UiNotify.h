#pragma once
#include <string_view>

#include "platform/Messages.h"

namespace rl {

class GameObject;

/// Sends a UI notice by name to every component of `target` that answers it. Unlike
/// GameObject::sendMessage an object that answers nothing is not an error: most buttons have no
/// use for drags.
void uiNotify(GameObject& target, std::string_view name, const MessageArg& arg = {});

}  // namespace rl
