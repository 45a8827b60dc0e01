#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace rl::content {

/// Folder of the designers' data files (rl::dataDirectory()); empty when it is missing.
std::string dataDir();

/// Reads data/<name>; on a missing or malformed file sets `error` (file and reason) and returns null.
nlohmann::json loadDataFile(const std::string& name, std::string& error);

/// cars.json: the file, its list of the player's cars, and the garage's settings (the shop's, and each car's).
inline constexpr const char* kCarsFile = "cars.json";
inline constexpr const char* kCarsList = "cars";
inline constexpr const char* kCarGarage = "garage";

}  // namespace rl::content
