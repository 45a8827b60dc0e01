/*
 * Turns the road designer JSON into a RoadData and gives way in steps. An unreadable file or a bad
 * top level yields the built-in defaults without locations, while a bad location entry costs just
 * that entry. JSON errors are caught and logged here rather than passed to the caller.
 */
#include "content/road/RoadData.h"

#include <iterator>

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/DesignerData.h"
#include "platform/Log.h"

namespace rl::content {

namespace {
using nlohmann::json;
// Entries past the third are ignored. A non-number among the first three throws, which makes
// loadRoadData() skip the whole location.
Vec3 vecOf(const json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() < 3) return fallback;
    return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}
}  // namespace

std::string defaultRoadDataPath() { return dataDir() + "/road.json"; }

const char* roadLevelName(int level) {
    constexpr int count = static_cast<int>(std::size(kLocationNames));
    return level >= 0 && level < count ? kLocationNames[level] : kLocationNames[0];
}

RoadData loadRoadData(const std::string& path) {
    RoadData out;
    std::ifstream in(path);
    if (!in) {
        log::warn("Road data \"{}\" cannot be read; no road", path);
        return out;
    }
    json root;
    try {
        root = json::parse(in);
        // A missing key keeps its default, such as 200 for pieceLength. A wrong type throws, and
        // values already read are dropped.
        out.pieceLength = root.value("pieceLength", out.pieceLength);
        out.passDistance = root.value("passDistance", out.passDistance);
        out.piecesPerSet = root.value("piecesPerSet", out.piecesPerSet);
    } catch (const json::exception& e) {
        log::warn("Road data \"{}\" is damaged ({}); no road", path, e.what());
        return RoadData{};
    }
    if (!root.contains("locations") || !root["locations"].is_array()) return out;
    for (const json& l : root["locations"]) {
        try {
            RoadLocationData d;
            // These three keys are required: at() throws before `d` is added, so no half-filled
            // location gets in.
            d.level = l.at("level").get<std::string>();
            d.sets = l.at("sets").get<std::vector<std::string>>();
            d.yolRepeats = l.at("yolRepeats").get<std::vector<int>>();
            d.snow = l.value("snow", false);
            d.rain = l.value("rain", false);
            d.night = l.value("night", false);
            d.leftCarPosition = vecOf(l.value("leftCarPosition", json()), d.leftCarPosition);
            d.rightCarPosition = vecOf(l.value("rightCarPosition", json()), d.rightCarPosition);
            out.locations.push_back(std::move(d));
        } catch (const json::exception& e) {
            log::warn("Road data \"{}\": a location entry is damaged ({}); skipped", path, e.what());
        }
    }
    return out;
}

}  // namespace rl::content
