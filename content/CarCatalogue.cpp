/*
 * Reads the garage's car records and colour tables out of cars.json, checks them and reports what
 * the player has saved for each car. Helpers signal bad data by throwing, and the parser turns
 * that into an error text and a false return. The records' carID ties the parts together: it is
 * checked on reading and then used as the key for saved values. Lookup by number goes by position
 * in the list.
 */
#include "content/CarCatalogue.h"

#include "content/DesignerData.h"
#include "persistence/SaveGameManager.h"
#include "state/GameStateManager.h"

namespace rl::content {

namespace {

// Stricter than the reader in content/CarModels.cpp: a malformed colour throws instead of falling
// back. Elements after the third are ignored and alpha is 1.
Color colorOf(const nlohmann::json& c) {
    if (!c.is_array() || c.size() < 3) throw std::runtime_error("a colour needs three numbers");
    return Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1.0f};
}

// Fields read with at() are required and throw when missing; those read with value() have a
// default.
CarRecord recordOf(const nlohmann::json& car) {
    const auto& g = car.at(kCarGarage);
    CarRecord r;
    r.carID = g.at("carID").get<int>();
    r.name = car.value("name", std::string());
    r.isPremium = g.value("isPremium", false);
    r.available = g.value("available", false);
    r.cost = g.at("cost").get<float>();
    // Without an offer the offer price equals the normal one, so cost must be read first.
    r.offerCost = g.value("offerCost", r.cost);
    r.extraLife = g.value("extraLife", false);
    r.newCar = g.value("newCar", false);
    r.baseSpeed = g.at("baseSpeed").get<float>();
    r.maxSpeedUpgradeLevel = g.at("maxSpeedUpgradeLevel").get<float>();
    r.baseHandling = g.at("baseHandling").get<float>();
    r.maxHandlingUpgradeLevel = g.at("maxHandlingUpgradeLevel").get<float>();
    r.baseBraking = g.at("baseBraking").get<float>();
    r.maxBrakingUpgradeLevel = g.at("maxBrakingUpgradeLevel").get<float>();
    r.baseUpgradeCost = g.value("baseUpgradeCost", 500);
    r.paintMaterials = g.value("paintMaterials", false);
    // Without this key the record keeps its built-in paint list. A given list must name at least
    // one paint, each from 0 to kPaintCount - 1.
    if (g.contains("offeredPaints")) {
        r.offeredPaints = g["offeredPaints"].get<std::vector<int>>();
        for (int p : r.offeredPaints)
            if (p < 0 || p >= CarProperties::kPaintCount) throw std::runtime_error("a paint index is outside 0-6");
        if (r.offeredPaints.empty()) throw std::runtime_error("a car offers no paint");
    }
    r.popUpHeadlights = g.value("popUpHeadlights", false);
    // A cost of 0 passes, a base upgrade cost of 0 does not.
    if (r.cost < 0 || r.baseUpgradeCost <= 0) throw std::runtime_error("a price is negative");
    return r;
}

}  // namespace

// Clears `out` first and fills it as it goes, so after a false return it may hold part of the data
// and must not be used.
bool parseCarCatalogue(const nlohmann::json& data, CarCatalogue& out, std::string& error) {
    out = {};
    try {
        const auto& cars = data.at(kCarsList);
        for (std::size_t i = 0; i < cars.size(); ++i) {
            CarRecord r = recordOf(cars[i]);
            // For example, id 4 must come with carID 5.
            const int id = cars[i].at("id").get<int>();
            if (r.carID != id + 1) {
                error = "cars.json: car " + std::to_string(id) + " has carID " + std::to_string(r.carID) +
                        " (it must be its id + 1)";
                return false;
            }
            out.cars.push_back(std::move(r));
        }
        const auto& garage = data.at(kCarGarage);
        for (const auto& c : garage.at("paintColors")) out.paintColors.push_back(colorOf(c));
        for (const auto& c : garage.at("wheelColors")) out.wheelColors.push_back(colorOf(c));
    } catch (const std::exception& ex) {
        // Takes in both the JSON library's exceptions and the runtime errors thrown by the helpers
        // above.
        error = std::string("cars.json: ") + ex.what();
        return false;
    }
    // The tables are indexed by paint and wheel number, so their lengths must match those counts
    // exactly.
    if (out.paintColors.size() != CarProperties::kPaintCount || out.wheelColors.size() != CarProperties::kWheelCount) {
        error = "cars.json: the garage needs 7 paint colours and 8 wheel colours";
        return false;
    }
    // POLICE_ID counts from 1, so this many records are needed for index POLICE_ID - 1 to exist.
    if (out.cars.size() < static_cast<std::size_t>(GameStateManager::POLICE_ID)) {
        error = "cars.json: the garage needs every car up to the police car";
        return false;
    }
    return true;
}

bool loadCarCatalogue(CarCatalogue& out, std::string& error) {
    const nlohmann::json data = loadDataFile(kCarsFile, error);
    // Null marks a failed load; the error text stays as the loader left it.
    if (data.is_null()) return false;
    return parseCarCatalogue(data, out, error);
}

// Builds a temporary CarProperties for each record and loads its saved state before asking it
// anything.
nlohmann::json garageSummary(const CarCatalogue& catalogue) {
    using SGM = SaveGameManager;
    nlohmann::json owned = nlohmann::json::array(), levels = nlohmann::json::object(),
                   paints = nlohmann::json::object(), wheels = nlohmann::json::object();
    for (const CarRecord& r : catalogue.cars) {
        CarProperties car(r);
        car.load();
        const std::string id = std::to_string(r.carID);
        if (car.isAvailable()) owned.push_back(r.carID);
        if (car.getSpeedLevel() + car.getHandlingLevel() + car.getBrakingLevel() > 0)
            levels[id] = {car.getSpeedLevel(), car.getHandlingLevel(), car.getBrakingLevel()};
        nlohmann::json p = nlohmann::json::array(), w = nlohmann::json::array();
        // Position k stands for paint 3 + k and wheel set 4 + k, so k = 2 reports paint 5 and
        // wheel set 6. Lower indices are not listed.
        const bool paintOwned[] = {SGM::getColor3AvailableForCar(r.carID), SGM::getColor4AvailableForCar(r.carID),
                                   SGM::getColor5AvailableForCar(r.carID), SGM::getColor6AvailableForCar(r.carID)};
        const bool wheelOwned[] = {SGM::getWheel4AvailableForCar(r.carID), SGM::getWheel5AvailableForCar(r.carID),
                                   SGM::getWheel6AvailableForCar(r.carID), SGM::getWheel7AvailableForCar(r.carID)};
        for (int k = 0; k < 4; ++k) {
            if (paintOwned[k]) p.push_back(3 + k);
            if (wheelOwned[k]) w.push_back(4 + k);
        }
        // Cars without bought extras get no entry, so a reader has to treat a missing id as none.
        if (!p.empty()) paints[id] = p;
        if (!w.empty()) wheels[id] = w;
    }
    return {{"cash", SGM::getTotalMoney()},
            {"owned", owned},
            {"levels", levels},
            {"paints", paints},
            {"wheels", wheels},
            {"lastSelected", SGM::getLastSelectedCarNo()}};
}

const CarRecord* findCar(const CarCatalogue& catalogue, int carNo) {
    // Negative numbers are rejected before the cast, which would turn them into huge indices. The
    // returned pointer refers into the catalogue and lasts only while its list is unchanged.
    if (carNo < 0 || carNo >= static_cast<int>(catalogue.cars.size())) return nullptr;
    return &catalogue.cars[static_cast<std::size_t>(carNo)];
}

}  // namespace rl::content
