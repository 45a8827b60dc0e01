/*
 * Finds the data folder by testing a short list of candidates and keeping the first that is a
 * directory. The list comes from an environment variable or, without it, from the running
 * executable's path.
 */
#include "platform/DataDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace rl {

namespace {

std::vector<std::filesystem::path> candidates() {
    std::vector<std::filesystem::path> out;
    if (const char* env = std::getenv("RUSHLANE_DATA"); env && *env) {
        out.emplace_back(env);
        return out;  // an explicit choice is the only one tried
    }
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return out;
    const std::filesystem::path bin = exe.parent_path();
    out.push_back(bin / "data");
    // Folds ".." parts by text alone, without asking the disk.
    out.push_back((bin / RUSHLANE_DATA_FROM_BIN).lexically_normal());
    return out;
}

}  // namespace

const std::string& dataDirectory() {
    static const std::string dir = [] {
        for (const auto& c : candidates()) {
            std::error_code ec;
            // The error_code form does not throw, so an unreadable candidate is passed over like a
            // missing one.
            if (std::filesystem::is_directory(c, ec)) return c.string();
        }
        return std::string();
    }();
    return dir;
}

std::string dataDirectoryCandidates() {
    std::string out;
    for (const auto& c : candidates()) out += (out.empty() ? "" : ", ") + c.string();
    return out.empty() ? std::string("(none: the executable's folder is unknown)") : out;
}

}  // namespace rl
