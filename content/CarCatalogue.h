#pragma once
// The garage's catalogue: every car's designer values, from data/cars.json.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "menus/CarProperties.h"
#include "platform/Math.h"

namespace rl::content {

/// Every car of the garage in garage order, and the tints of the paint buttons.
struct CarCatalogue {
    std::vector<CarRecord> cars;
    /// Tint per paint index (7), for the cars painted by tint.
    std::vector<Color> paintColors;
    /// Hub colour per wheel set (8).
    std::vector<Color> wheelColors;
};

/// Reads the catalogue from the parsed cars.json. Every car's "garage" record is required and
/// its carID must be its data id + 1 (the save keys rely on it). False with `error` set otherwise.
bool parseCarCatalogue(const nlohmann::json& data, CarCatalogue& out, std::string& error);

/// Reads data/cars.json and parses it.
bool loadCarCatalogue(CarCatalogue& out, std::string& error);

/// The player's garage as saved, for the headless run's JSON: "cash", "owned" (car ids),
/// "levels" (by car id, [speed, handling, braking], only for cars with one above 0), "paints"
/// and "wheels" (by car id, the bought paint and wheel-set indices), "lastSelected".
nlohmann::json garageSummary(const CarCatalogue& catalogue);

/// The record of catalogue car `carNo` (0-based, = carID - 1) or nullptr.
const CarRecord* findCar(const CarCatalogue& catalogue, int carNo);

}  // namespace rl::content
