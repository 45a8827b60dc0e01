#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace rl::content {

/// Designer values of one traffic-car template (data/traffic.json).
struct TrafficTemplateData {
    std::string name;
    /// Body shape: "sedan", "hatchback", "sports", "pickup", "suv", "minibus", "truck", "bus", "ambulance".
    std::string kind = "sedan";
    Color paint{0.7f, 0.1f, 0.1f, 1.0f};
    /// Colour of a truck's cargo box.
    Color cargo{0.85f, 0.85f, 0.82f, 1.0f};
    float halfWidth = 6.0f;
    float frontLength = 14.0f;
    float backLength = 14.0f;
    int hornType = 1;
    /// Local position of the shadow in the car's own direction.
    Vec3 shadow{0.0f, 0.05f, 0.0f};
    /// Shadow offset used in the oncoming direction; 0 is absent.
    Vec3 twoWayShadow{0.0f};
    bool isSpeedy = false;
    bool isAmbulance = false;
    /// A taxi sign on the roof.
    bool roofSign = false;
};

/// The traffic designer data: the spawner's lanes and timing and the pool's templates.
struct TrafficData {
    std::vector<float> lanes{-37.5f, -12.5f, 12.5f, 37.5f};
    float spawnInterval = 0.2f;
    float finishPos = -140.0f;
    std::vector<TrafficTemplateData> templates;
};

/// Reads `path` (a JSON file). A missing or damaged file, or a damaged entry, is logged and
/// skipped: the result then holds what could be read (possibly no templates).
TrafficData loadTrafficData(const std::string& path);

/// The designer file shipped with the game.
std::string defaultTrafficDataPath();

/// Resource path of template `name`.
std::string trafficTemplatePath(const std::string& name);

}  // namespace rl::content
