#include "content/TrafficContent.h"

#include "platform/Engine.h"
#include "world/RandomCarSpawner.h"

namespace rl::content {

void registerTraffic(Engine&) {}

void addRaceTraffic(Engine& engine) { engine.createObject("RandomCarSpawner").addComponent<RandomCarSpawner>(); }

void addRaceRoad(Engine&) {}

}  // namespace rl::content
