// What the drawing backend works out on the CPU to send less to the GPU: corners shared between
// triangles, and where a light can fall.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/Mesh.h"
#include "platform/Random.h"
#include "platform/gl/GlSceneRenderer.h"
#include "platform/gl/SharedVertices.h"

namespace rl {
namespace {

std::set<std::uint32_t> distinct(const std::vector<std::uint32_t>& table) { return {table.begin(), table.end()}; }

TEST(SharedVertices, CornersThatDrawAlikeAreTakenOnceAndNoOthers) {
    // A box built face by face: 36 vertices, 24 distinct corners (4 per face, one normal each).
    const MeshPtr box = MeshBuilder("box").box({0, 0, 0}, {2, 2, 2}).build();
    ASSERT_EQ(box->vertices.size(), 36u);
    const std::vector<std::uint32_t> plain = gl::sharedVertexTable(*box, false);
    ASSERT_EQ(plain.size(), 36u);
    EXPECT_EQ(distinct(plain).size(), 24u);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_LE(plain[i], i) << "stands for itself or an earlier vertex";
        const Vertex &v = box->vertices[i], &w = box->vertices[plain[i]];
        EXPECT_EQ(v.position, w.position);
        EXPECT_EQ(v.normal, w.normal);
    }
    // Textured, the uv counts too: a quad's two triangles meet on the diagonal with the same uvs.
    const std::vector<std::uint32_t> textured = gl::sharedVertexTable(*box, true);
    EXPECT_EQ(distinct(textured).size(), 24u);
    // A disc fanned round its centre: plain, the centre and the rim are shared; textured, each
    // rim corner keeps the two uvs its two triangles give it.
    MeshBuilder fan("fan");
    constexpr int kSides = 8;
    Vec3 rim[kSides];
    for (int i = 0; i < kSides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSides;
        rim[i] = {std::cos(a), 0, std::sin(a)};
    }
    for (int i = 0; i < kSides; ++i) fan.triangle({0, 0, 0}, rim[i], rim[(i + 1) % kSides]);
    const MeshPtr disc = fan.build();
    EXPECT_EQ(distinct(gl::sharedVertexTable(*disc, false)).size(), 1u + kSides);
    EXPECT_EQ(distinct(gl::sharedVertexTable(*disc, true)).size(), 1u + 2u * kSides);
    // Same place, other normal: not shared.
    const MeshPtr pair =
        MeshBuilder("pair").triangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}).triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}).build();
    EXPECT_EQ(distinct(gl::sharedVertexTable(*pair, false)).size(), 6u);
}

TEST(SharedVertices, ATableIsMadeAgainWhenTheMeshChanges) {
    auto mesh = std::make_shared<Mesh>(*MeshBuilder("quad").quadXZ({0, 0, 0}, 1, 1).build());
    gl::SharedVertices shared;
    EXPECT_EQ(distinct(shared.of(mesh, false)).size(), 4u);
    // Moved apart: the two triangles no longer share a corner.
    mesh->vertices[3].position.y += 1.0f;
    mesh->vertices[4].position.y += 1.0f;
    ++mesh->revision;
    EXPECT_EQ(distinct(shared.of(mesh, false)).size(), 6u);
    EXPECT_EQ(shared.meshCount(), 1u);
    mesh.reset();
    shared.forgetUnused();
    EXPECT_EQ(shared.meshCount(), 0u);
}

TEST(LightReach, EveryPointALightCanReachLiesInsideItsBoundsAndTheSpotsBoundsAreTight) {
    struct Case {
        Vec3 dir;
        float spotAngle;  // degrees; 0: a point light
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 1}, 55.0f, "headlight ahead"},
        {glm::normalize(Vec3(0, -0.14f, 0.99f)), 55.0f, "headlight tipped down"},
        {glm::normalize(Vec3(1, 1, -1)), 30.0f, "slanted narrow spot"},
        {{0, -1, 0}, 170.0f, "almost a half space"},
        {{0, 0, 1}, 0.0f, "point light"},
    };
    const Vec3 p(10, 4, -20);
    const float range = 150.0f;
    Random rnd(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float cosHalf = c.spotAngle > 0.0f ? std::cos(glm::radians(c.spotAngle * 0.5f)) : -2.0f;
        const Aabb box = gl::lightReach(p, c.dir, range, cosHalf);
        for (int i = 0; i < 4000; ++i) {
            const Vec3 d = glm::normalize(Vec3(rnd.range(-1.0f, 1.0f), rnd.range(-1.0f, 1.0f), rnd.range(-1.0f, 1.0f)));
            if (glm::dot(d, c.dir) < cosHalf) continue;  // outside the cone: no light there
            const Vec3 q = p + d * range * rnd.range(0.0f, 1.0f);
            ASSERT_TRUE(q.x >= box.min.x - 1e-3f && q.x <= box.max.x + 1e-3f && q.y >= box.min.y - 1e-3f &&
                        q.y <= box.max.y + 1e-3f && q.z >= box.min.z - 1e-3f && q.z <= box.max.z + 1e-3f)
                << q.x << " " << q.y << " " << q.z;
        }
    }
    // A headlight along +z lights nothing behind it, and no farther sideways than its cone opens.
    const Aabb ahead = gl::lightReach(p, {0, 0, 1}, range, std::cos(glm::radians(27.5f)));
    EXPECT_FLOAT_EQ(ahead.min.z, p.z);
    EXPECT_FLOAT_EQ(ahead.max.z, p.z + range);
    EXPECT_NEAR(ahead.max.x - p.x, range * std::sin(glm::radians(27.5f)), 1e-2f);
}

}  // namespace
}  // namespace rl
