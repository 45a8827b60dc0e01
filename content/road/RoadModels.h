#pragma once
#include <string>
#include <vector>

#include "platform/Material.h"
#include "platform/Mesh.h"

namespace rl {
class Resources;
}

namespace rl::content {

/// Material slots of a road piece.
enum RoadSlot : std::uint32_t {
    kRoadAsphalt = 0,
    kRoadMarking,
    kRoadCentre,
    kRoadShoulder,
    kRoadGround,
    kRoadWood,
    kRoadFoliage,
    kRoadWall,
    kRoadRoof,
    kRoadWindow,
    kRoadAccent,
    kRoadAsphaltEdge,    // asphalt darkened along the road's edges, outer band
    kRoadAsphaltEdgeIn,  // the band inside it, less dark
    kRoadShoulderEdge,   // the shoulder darkened next to the asphalt
    kRoadGlint,          // street lamps' light streaking a wet road (drawn additive)
    kRoadSlotCount
};

/// One road piece of set `setName`: asphalt 100 wide (x -50..50) with lane markings, shoulders
/// (both a little darker where they meet, as if shaded), ground and the set's roadside scenery, spanning local z
/// 0..length. Four lanes: with `twoWay` traffic a double yellow line parts the directions, else dashed lines part every
/// lane. Made once per set, index and traffic direction and kept in `resources` under "road/<set>/<index>" (with
/// "/two_way" after it for two-way traffic).
MeshPtr roadPieceMesh(Resources& resources, const std::string& setName, int pieceIndex, float length, bool twoWay);
/// The same piece as it is drawn from kFarRoadDistance on (kept under the same path with "/far"
/// after it): the same slots, places and outline, its windows and doors flat on their walls (their
/// edges, 0.15 deep, are under a pixel there).
MeshPtr roadPieceFarMesh(Resources& resources, const std::string& setName, int pieceIndex, float length, bool twoWay);
/// From how far (world units, to a piece's middle) a road piece is drawn with roadPieceFarMesh:
/// its nearest end is then 300 units away.
inline constexpr float kFarRoadDistance = 400.0f;

/// The materials of set `setName`, in RoadSlot order (kept in `resources` under "road/<set>/mat<i>").
std::vector<MaterialPtr> roadMaterials(Resources& resources, const std::string& setName);

/// Registers the weather particle templates "particles/snow_low_2" and "particles/my_rain" unless present.
void registerWeatherTemplates(Resources& resources);

}  // namespace rl::content
