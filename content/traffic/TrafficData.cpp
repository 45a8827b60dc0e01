/*
 * Turns the traffic JSON file into a TrafficData, containing each failure at its own level. An
 * unreadable or unparsable file gives the defaults with no templates, a bad spawner value resets
 * the spawner settings, and a bad template drops that entry alone. Absent optional keys keep the
 * defaults written in the structs.
 */
#include "content/traffic/TrafficData.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/DesignerData.h"
#include "platform/Log.h"

namespace rl::content {

namespace {
using nlohmann::json;

// An absent key arrives as a null json and so gives the fallback, as does a list shorter than
// three. Alpha is fixed at 1 even if a fourth number is given. A non-number element throws, which
// the template loop catches.
Color colorOf(const json& j, Color fallback) {
    if (!j.is_array() || j.size() < 3) return fallback;
    return Color{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1.0f};
}

Vec3 vecOf(const json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() < 3) return fallback;
    return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}
}  // namespace

std::string defaultTrafficDataPath() { return dataDir() + "/traffic.json"; }

std::string trafficTemplatePath(const std::string& name) { return "traffic/" + name; }

TrafficData loadTrafficData(const std::string& path) {
    TrafficData out;
    std::ifstream in(path);
    if (!in) {
        log::warn("Traffic data \"{}\" cannot be read; no traffic", path);
        return out;
    }
    json root;
    try {
        root = json::parse(in);
    } catch (const json::exception& e) {
        log::warn("Traffic data \"{}\" is damaged ({}); no traffic", path, e.what());
        return out;
    }
    try {
        // An empty list in the file replaces the default lanes, leaving none.
        if (root.contains("lanes")) out.lanes = root.at("lanes").get<std::vector<float>>();
        out.spawnInterval = root.value("spawnInterval", out.spawnInterval);
        out.finishPos = root.value("finishPos", out.finishPos);
    } catch (const json::exception& e) {
        log::warn("Traffic data \"{}\": bad spawner values ({}); defaults used", path, e.what());
        // Undoes a partial read: if lanes were fine but spawnInterval was text, the lanes return
        // to their defaults too. No templates have been read yet, so none are lost.
        out = TrafficData{};
    }
    if (!root.contains("templates") || !root["templates"].is_array()) return out;
    for (const json& t : root["templates"]) {
        try {
            // Filled locally and appended last, so an exception leaves no half-read entry in the
            // result. Just "name" is required, yet an optional key of the wrong type also throws.
            TrafficTemplateData d;
            d.name = t.at("name").get<std::string>();
            d.kind = t.value("kind", d.kind);
            d.paint = colorOf(t.value("paint", json()), d.paint);
            d.cargo = colorOf(t.value("cargo", json()), d.cargo);
            d.halfWidth = t.value("halfWidth", d.halfWidth);
            d.frontLength = t.value("frontLength", d.frontLength);
            d.backLength = t.value("backLength", d.backLength);
            d.hornType = t.value("hornType", d.hornType);
            d.shadow = vecOf(t.value("shadow", json()), d.shadow);
            if (t.contains("twoWayShadow")) {
                const json& s = t["twoWayShadow"];
                // Unlike "shadow", this is an object with x, y and z, where a missing axis counts
                // as 0; an array here throws and drops the entry.
                d.twoWayShadow = Vec3(s.value("x", 0.0f), s.value("y", 0.0f), s.value("z", 0.0f));
            }
            d.isSpeedy = t.value("isSpeedy", false);
            d.isAmbulance = t.value("isAmbulance", false);
            d.roofSign = t.value("roofSign", false);
            out.templates.push_back(std::move(d));
        } catch (const json::exception& e) {
            log::warn("Traffic data \"{}\": a template entry is damaged ({}); skipped", path, e.what());
        }
    }
    return out;
}

}  // namespace rl::content
