#pragma once

namespace rl {
class Engine;
}

namespace rl::content {

/// Registers the traffic car templates (data/traffic.json), their day and night paints
/// ("trafficMat/traffic_night_<n>") and the weather particle templates.
void registerTraffic(Engine& engine);

/// Adds the traffic spawner (object "RandomCarSpawner") with its designer data, and the police
/// radio, to the race scene being built. Registers the traffic templates first if that was not done.
void addRaceTraffic(Engine& engine);

/// Adds the road manager and the road sets of the current location (GameStateManager::selectedLevel)
/// to the race scene being built.
void addRaceRoad(Engine& engine);

}  // namespace rl::content
