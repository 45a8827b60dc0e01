#include "content/DesignerData.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rl::content {

std::string dataDir() {
    if (const char* env = std::getenv("RUSHLANE_DATA"); env && *env) return env;
    return RUSHLANE_DATA_DIR;
}

nlohmann::json loadDataFile(const std::string& name, std::string& error) {
    const std::string path = dataDir() + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open designer data " + path;
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        error = "designer data " + path + " is not valid JSON";
        return nullptr;
    }
    return j;
}

}  // namespace rl::content
