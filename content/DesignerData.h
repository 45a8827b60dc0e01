#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace rl::content {

/// Folder of the designers' data files (rl::dataDirectory()); empty when it is missing.
std::string dataDir();

/// Reads data/<name>; on a missing or malformed file sets `error` (file and reason) and returns null.
nlohmann::json loadDataFile(const std::string& name, std::string& error);

}  // namespace rl::content
