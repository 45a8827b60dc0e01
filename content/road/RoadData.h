#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace rl::content {

/// Designer values of one location's road (data/road.json).
struct RoadLocationData {
    /// One of kLocationNames.
    std::string level;
    /// Names of the road sets in the order they follow each other.
    std::vector<std::string> sets;
    /// Passes through each set before the next takes over.
    std::vector<int> yolRepeats;
    bool snow = false;
    bool rain = false;
    bool night = false;
    Vec3 leftCarPosition{-60.0f, 0.0f, 70.0f};
    Vec3 rightCarPosition{60.0f, 0.0f, 130.0f};
};

/// The road designer data: piece sizes and every location's sets.
struct RoadData {
    /// z length of one road piece (and the spacing of the weather systems).
    float pieceLength = 200.0f;
    /// How far the camera must be beyond a piece's start before it is moved on.
    float passDistance = 260.0f;
    int piecesPerSet = 9;
    std::vector<RoadLocationData> locations;
};

/// Reads `path`; a missing or damaged file (or entry) is logged and what could be read is returned.
RoadData loadRoadData(const std::string& path);

std::string defaultRoadDataPath();

/// The locations' names by level index (Level): the keys of road.json and the words of the
/// command line's --level.
inline constexpr const char* kLocationNames[] = {"suburb", "desert", "snow", "night", "rain"};

/// The location name of level index 0..4 (kLocationNames); "suburb" otherwise.
const char* roadLevelName(int level);

}  // namespace rl::content
