/*
 * Finds the designers' data folder and reads one JSON file from it, giving each kind of failure
 * its own message in `error` and null as the result.
 */
#include "content/DesignerData.h"

#include <fstream>
#include <sstream>

#include "platform/DataDir.h"

namespace rl::content {

std::string dataDir() { return dataDirectory(); }

nlohmann::json loadDataFile(const std::string& name, std::string& error) {
    if (dataDir().empty()) {
        error = "the game's data folder is missing (looked in " + dataDirectoryCandidates() +
                "; set RUSHLANE_DATA to the folder holding " + name + ")";
        return nullptr;
    }
    const std::string path = dataDir() + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open designer data " + path;
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, bad syntax yields a discarded value instead of a throw, and the
    // test below turns that into an error.
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        error = "designer data " + path + " is not valid JSON";
        return nullptr;
    }
    return j;
}

}  // namespace rl::content
