#pragma once
#include <string>

namespace rl {
class Engine;
}

namespace rl::content {

/// Registers the garage scene ("carselect_new"): a platform per car in a lit room, the orbit
/// camera, and the interface of the garage, its unlocks and its cash popups. Reads the
/// catalogue from data/cars.json; false with `error` set when it cannot be used. Also registers
/// the mode select ("gamemode") that the garage's Play leads to.
bool registerGarageScene(Engine& engine, std::string& error);

}  // namespace rl::content
