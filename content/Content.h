#pragma once
#include <string>

namespace rl {
class Engine;
}

namespace rl::content {

/// Registers every template, material, sound and scene of the game with the engine.
/// Returns false with `error` set when the designers' data cannot be used.
bool registerAll(Engine& engine, std::string& error);

}  // namespace rl::content
