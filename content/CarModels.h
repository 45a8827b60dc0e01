#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace rl {
class Engine;
}

namespace rl::content {

/// Template path of a garage model: this + the car's data id ("garageCars/car25").
inline constexpr const char* kGarageCarPrefix = "garageCars/car";

/// Registers the player's cars ("cars/car0" .. "cars/car25", "cars/car_daily1"), their day and
/// night materials, the police car's paint materials, the five suspects ("aiCars/aiCar0" ..) and
/// the small effect templates the cars use, and the garage's models of the cars
/// (kGarageCarPrefix + id) without their driving parts. Returns false with `error` set on bad data.
bool registerCars(Engine& engine, const nlohmann::json& cars, std::string& error);

}  // namespace rl::content
