#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace rl {
class Engine;
}

namespace rl::content {

/// Registers the player's cars ("cars/car0" .. "cars/car25", "cars/car_daily1"), their day and
/// night materials, the police car's paint materials, the five suspects ("aiCars/aiCar0" ..) and
/// the small effect templates the cars use. Returns false with `error` set on bad data.
bool registerCars(Engine& engine, const nlohmann::json& cars, std::string& error);

}  // namespace rl::content
