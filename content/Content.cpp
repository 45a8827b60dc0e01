/*
 * Runs the start-up registrations in a fixed sequence and stops at the first one that reports
 * failure. Nothing here undoes the earlier steps, so a false result leaves the engine partly
 * filled.
 */
#include "content/Content.h"

#include "content/CarModels.h"
#include "content/DesignerData.h"
#include "content/GarageScene.h"
#include "content/MenuScenes.h"
#include "content/RaceScenes.h"
#include "content/SoundContent.h"
#include "content/TrafficContent.h"
#include "content/UiLayouts.h"
#include "platform/Engine.h"

namespace rl::content {

bool registerAll(Engine& engine, std::string& error) {
    registerSounds(engine);
    if (!registerUiLayouts(engine, error)) return false;
    const nlohmann::json cars = loadDataFile(kCarsFile, error);
    if (cars.is_null()) return false;
    if (!registerCars(engine, cars, error)) return false;
    registerTraffic(engine);
    registerRaceScenes(engine);
    registerMenuScenes(engine);
    return registerGarageScene(engine, error);
}

}  // namespace rl::content
