#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace rl::content {

/// Folder of the designers' data files: $RUSHLANE_DATA when set, else the source tree's data/.
std::string dataDir();

/// Reads data/<name>; on a missing or malformed file sets `error` (file and reason) and returns null.
nlohmann::json loadDataFile(const std::string& name, std::string& error);

}  // namespace rl::content
