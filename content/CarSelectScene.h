#pragma once

namespace rl {
class Engine;
}

namespace rl::content {

/// Registers the garage scene "carselect_new".
void registerCarSelectScene(Engine& engine);

}  // namespace rl::content
