#include "app/RaceSetup.h"

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "content/CarCatalogue.h"
#include "content/Content.h"
#include "content/road/RoadData.h"
#include "menus/CarProperties.h"
#include "menus/CarSelectOSDManager.h"
#include "persistence/SecureSaveGameManager.h"
#include "platform/Engine.h"
#include "platform/StartupTrace.h"
#include "services/MyGameCenterManagerGlobal.h"
#include "state/GameStateManager.h"

namespace rl::app {

namespace {
struct Named {
    std::string_view name;
    int value;
};
constexpr std::array<Named, 5> kModes{{{"sprint", 0}, {"time", 1}, {"relax", 2}, {"daily", 3}, {"police", 4}}};

template <std::size_t N>
bool lookUp(const std::array<Named, N>& table, std::string_view key, int& out) {
    for (const auto& n : table)
        if (n.name == key) {
            out = n.value;
            return true;
        }
    return false;
}

/// The level index of a location name; false for a name that is none.
bool levelOf(std::string_view name, int& out) {
    for (std::size_t i = 0; i < std::size(content::kLocationNames); ++i)
        if (content::kLocationNames[i] == name) {
            out = static_cast<int>(i);
            return true;
        }
    return false;
}

/// The location names, as "suburb, desert, ...".
std::string locationList() {
    std::string out;
    for (const char* name : content::kLocationNames) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}
}  // namespace

bool checkRaceOptions(const RunOptions& o, std::string& error) {
    int level = 0, mode = 0;
    if (!levelOf(o.level, level)) {
        error = "unknown level \"" + o.level + "\" (" + locationList() + ")";
        return false;
    }
    if (!lookUp(kModes, o.mode, mode)) {
        error = "unknown mode \"" + o.mode + "\" (sprint, time, relax, daily, police)";
        return false;
    }
    if (o.car < 0 || o.car >= GameStateManager::POLICE_ID) {
        error =
            "unknown car " + std::to_string(o.car) + " (0 to " + std::to_string(GameStateManager::POLICE_ID - 1) + ")";
        return false;
    }
    if (o.density > GameStateManager::kMaxTrafficDensity) {
        error = "traffic density " + std::to_string(o.density) + " is out of range (0 to " +
                std::to_string(GameStateManager::kMaxTrafficDensity) + ")";
        return false;
    }
    return true;
}

bool applyRaceOptions(const RunOptions& o, std::string& error) {
    if (!checkRaceOptions(o, error)) return false;
    int level = 0, mode = 0;
    levelOf(o.level, level);
    lookUp(kModes, o.mode, mode);
    GameStateManager::selectedLevel = static_cast<Level>(level);
    GameStateManager::gameMode = static_cast<GameMode>(mode);
    GameStateManager::difficultyMode = o.twoWay ? DifficultyMode::CIFT_YON : DifficultyMode::TEK_YON;
    GameStateManager::selectedCarNo = o.car;
    GameStateManager::loadGfxQuality();
    if (!o.graphics.empty()) GameStateManager::gfxQuality = o.graphics == "low" ? GfxQuality::LOW : GfxQuality::HIGH;
    // The daily run drives its own car with its own figures, as the mode select chooses it.
    if (GameStateManager::gameMode == GameMode::DAILY) GameStateManager::selectDailyCar();
    // Free ride runs at the density the player last chose unless the command line gives one.
    GameStateManager::trafficDensity =
        o.density >= 0 ? o.density
                       : GameStateManager::trafficDensityFromSlider(SecureSaveGameManager::getTrafficDensity());
    return true;
}

bool applyCatalogueCar(int car, std::string& error) {
    content::CarCatalogue catalogue;
    if (!content::loadCarCatalogue(catalogue, error)) return false;
    const CarRecord* record = content::findCar(catalogue, car);
    if (!record) {
        error = "car " + std::to_string(car) + " is not in the catalogue";
        return false;
    }
    // The car as the garage would send it: its figures with the saved levels, paint and wheels.
    CarProperties properties(*record);
    properties.load();
    CarSelectOSDManager::writeCarToGameState(properties, properties.getCurColorNo(), properties.getCurWheelNo(),
                                             catalogue.paintColors);
    return true;
}

bool applyRaceSetup(const RunOptions& options, std::string& error) {
    if (!applyRaceOptions(options, error)) return false;
    // The daily run keeps its own car (applyRaceOptions chose it).
    return GameStateManager::gameMode == GameMode::DAILY || applyCatalogueCar(options.car, error);
}

bool startRace(Engine& engine, const RunOptions& options, std::string& error) {
    if (!applyRaceSetup(options, error)) return false;
    if (!content::registerAll(engine, error)) return false;
    startup::mark("content registered");
    return loadRace(engine, options, error);
}

bool loadRace(Engine& engine, const RunOptions& options, std::string& error) {
    if (!engine.loadSceneNow(GameStateManager::getSelectedLevelName())) {
        error = "the race scene " + GameStateManager::getSelectedLevelName() + " is missing";
        return false;
    }
    // The race skips the start-up scenes and their sign-in; told how the games service answers,
    // it signs in as the start-up would, so that its results reach the service.
    if (!options.gamesService.empty()) MyGameCenterManagerGlobal::authenticateAtStart();
    startup::mark("race scene loaded");
    return true;
}

}  // namespace rl::app
