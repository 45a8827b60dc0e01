#pragma once

namespace rl {
class Engine;
}

namespace rl::content {

/// Registers the traffic car templates and their materials.
void registerTraffic(Engine& engine);

/// Adds the traffic spawner (object "RandomCarSpawner") and its pool to the race scene being built.
void addRaceTraffic(Engine& engine);

/// Adds the road manager and the road sets of the current location to the race scene being built.
void addRaceRoad(Engine& engine);

}  // namespace rl::content
