// The simpler meshes road pieces and traffic cars are drawn with from afar: the same outline and
// parts, with only what is too small to see there left out or made simpler.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "content/road/RoadData.h"
#include "content/road/RoadModels.h"
#include "content/traffic/TrafficData.h"
#include "content/traffic/TrafficModels.h"
#include "platform/Resources.h"

namespace rl::content {
namespace {

std::size_t triangles(const Mesh& m, std::size_t slot) { return m.submeshes[slot].indexCount / 3; }

/// Vertices of one slot by position and normal, rounded to a hundredth.
std::set<std::tuple<int, int, int, int, int, int>> cornersOf(const Mesh& m, std::size_t slot) {
    std::set<std::tuple<int, int, int, int, int, int>> out;
    const SubMesh& sm = m.submeshes[slot];
    auto q = [](float v) { return static_cast<int>(std::lround(v * 100.0f)); };
    for (std::uint32_t k = 0; k < sm.indexCount; ++k) {
        const Vertex& v = m.vertices[m.indices[sm.firstIndex + k]];
        out.insert({q(v.position.x), q(v.position.y), q(v.position.z), q(v.normal.x), q(v.normal.y), q(v.normal.z)});
    }
    return out;
}

void expectSameBounds(const Mesh& a, const Mesh& b) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(a.bounds.min[axis], b.bounds.min[axis], 1e-3f) << "axis " << axis;
        EXPECT_NEAR(a.bounds.max[axis], b.bounds.max[axis], 1e-3f) << "axis " << axis;
    }
}

// Far windows and doors are the faces of the near ones turned to the road: every corner of the
// far piece (where it is and which way it faces) is a corner of the near piece in the same slot.
TEST(FarMeshes, AFarRoadPieceIsMadeOfTheNearPiecesFacesWithFlatWindows) {
    const RoadData road = loadRoadData(defaultRoadDataPath());
    ASSERT_FALSE(road.locations.empty());
    Resources resources;
    for (const RoadLocationData& loc : road.locations)
        for (const std::string& set : loc.sets)
            for (bool twoWay : {false, true}) {
                SCOPED_TRACE(set + (twoWay ? " two-way" : " one-way"));
                const MeshPtr near = roadPieceMesh(resources, set, 1, road.pieceLength, twoWay);
                const MeshPtr far = roadPieceFarMesh(resources, set, 1, road.pieceLength, twoWay);
                ASSERT_NE(near, far);
                EXPECT_EQ(far, roadPieceFarMesh(resources, set, 1, road.pieceLength, twoWay)) << "made once";
                ASSERT_EQ(far->submeshes.size(), near->submeshes.size());
                expectSameBounds(*near, *far);
                for (std::size_t slot = 0; slot < near->submeshes.size(); ++slot) {
                    SCOPED_TRACE("slot " + std::to_string(slot));
                    const auto nearCorners = cornersOf(*near, slot);
                    for (const auto& c : cornersOf(*far, slot)) EXPECT_TRUE(nearCorners.count(c));
                    if (slot == kRoadWindow) {
                        // A box of 12 triangles becomes its face of 2.
                        EXPECT_EQ(triangles(*far, slot) * 6, triangles(*near, slot));
                    } else if (slot != kRoadWood) {
                        EXPECT_EQ(triangles(*far, slot), triangles(*near, slot));
                    }
                }
                if (set.rfind("night_", 0) == 0) {
                    EXPECT_LT(far->indices.size() * 2, near->indices.size()) << "the city's windows are most of it";
                }
            }
}

// A far car keeps its outline, its paint, glass, lamps and cargo as they are; only the dark and
// chrome parts (wheels, rims) get simpler: three fifths of the triangles or fewer.
TEST(FarMeshes, AFarTrafficCarKeepsItsShapeAndLampsWithFewerTriangles) {
    const TrafficData traffic = loadTrafficData(defaultTrafficDataPath());
    ASSERT_FALSE(traffic.templates.empty());
    std::set<std::string> kinds;
    for (const TrafficTemplateData& t : traffic.templates) {
        SCOPED_TRACE(t.name);
        kinds.insert(t.kind);
        const MeshPtr near = buildTrafficMesh(t), far = buildFarTrafficMesh(t);
        ASSERT_EQ(far->submeshes.size(), near->submeshes.size());
        expectSameBounds(*near, *far);
        for (std::size_t slot : {kSlotBody, kSlotCam, kSlotLamp, kSlotCargo, kSlotHead})
            if (slot < near->submeshes.size()) {
                EXPECT_EQ(triangles(*far, slot), triangles(*near, slot)) << "slot " << slot;
                EXPECT_EQ(cornersOf(*far, slot), cornersOf(*near, slot)) << "slot " << slot;
            }
        EXPECT_GT(triangles(*far, kSlotMat), 0u) << "wheels and bumpers";
        EXPECT_LE(far->indices.size() * 5, near->indices.size() * 3)
            << "far: " << far->indices.size() / 3 << " of " << near->indices.size() / 3;
    }
    EXPECT_GE(kinds.size(), 5u) << "the table covers the body shapes";
}

}  // namespace
}  // namespace rl::content
