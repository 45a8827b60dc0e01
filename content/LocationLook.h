#pragma once

namespace rl {
class Engine;
}

namespace rl::content {

/// Sets the sky, sun, ambient light and fog of a race location (0 suburb, 1 desert, 2 snow,
/// 3 night city, 4 rain) and adds its far scenery to the scene being built.
void applyLocationLook(Engine& engine, int level);

}  // namespace rl::content
