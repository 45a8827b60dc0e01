// Light pools, beams and shadows drawn on an outline of their quad instead of the whole of it:
// the same texture coordinates wherever they are drawn, and nothing of the texture's light left out.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/Mesh.h"
#include "platform/TextureNames.h"
#include "platform/TextureOutlines.h"
#include "platform/gl/ProceduralTextures.h"

namespace rl {
namespace {

/// Whether `p` lies inside the convex `outline` (either way round), its edges included.
bool insideOutline(Vec2 p, std::span<const Vec2> outline) {
    float sign = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        const float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::abs(side) < 1e-6f) continue;
        if (sign == 0.0f) sign = side;
        if (side * sign < 0.0f) return false;
    }
    return true;
}

TEST(TextureOutline, AnOutlinedQuadKeepsTheQuadsTextureCoordinatesFacesUpAndCoversOnlyItsOutline) {
    const Vec3 centre{3.0f, 0.5f, -7.0f};
    const float sx = 6.0f, sz = 10.0f;
    const Vec2 uvScale{2.0f, 3.0f};
    // The texture coordinates quadXZ gives at a point of its quad: u along z, v across x.
    const Mesh quad = *MeshBuilder("quad").quadXZ(centre, sx, sz, uvScale).build();
    auto quadUv = [&](Vec3 p) {
        return Vec2((p.z - (centre.z - sz * 0.5f)) / sz * uvScale.x, (p.x - (centre.x - sx * 0.5f)) / sx * uvScale.y);
    };
    for (const Vertex& v : quad.vertices) {
        EXPECT_NEAR(quadUv(v.position).x, v.uv.x, 1e-5f);
        EXPECT_NEAR(quadUv(v.position).y, v.uv.y, 1e-5f);
    }
    const struct {
        const char* name;
        std::span<const Vec2> outline;
        float area;  // share of the quad
    } cases[] = {{"round", textures::kRoundOutline, 0.0f}, {"beam", textures::kBeamOutline, 0.66f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh m = *MeshBuilder("outlined").outlineXZ(centre, sx, sz, c.outline, uvScale).build();
        ASSERT_EQ(m.indices.size(), (c.outline.size() - 2) * 3);
        float area = 0.0f;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                         &d = m.vertices[m.indices[t + 2]];
            const Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
            EXPECT_GT(n.y, 0.0f) << "triangle " << t / 3 << " faces down";
            area += n.y * 0.5f;
        }
        for (const Vertex& v : m.vertices) {
            EXPECT_NEAR(quadUv(v.position).x, v.uv.x, 1e-5f);
            EXPECT_NEAR(quadUv(v.position).y, v.uv.y, 1e-5f);
            EXPECT_FLOAT_EQ(v.position.y, centre.y);
            const Vec2 k{(v.position.x - centre.x) / (sx * 0.5f), (v.position.z - centre.z) / (sz * 0.5f)};
            EXPECT_TRUE(std::abs(k.x) <= 1.0f + 1e-5f && std::abs(k.y) <= 1.0f + 1e-5f) << "outside the quad";
        }
        // The round outline is the octagon round the disc: 17 % less than the quad without its
        // margin, 13.5 % with it; the beam's trapezoid a third less.
        const float share = area / (sx * sz);
        if (c.area > 0.0f)
            EXPECT_NEAR(share, c.area, 1e-3f);
        else
            EXPECT_TRUE(share > 0.85f && share < 0.87f) << share;
        EXPECT_EQ(m.bounds.max.x - m.bounds.min.x, sx);
        EXPECT_EQ(m.bounds.max.z - m.bounds.min.z, sz);
    }
}

TEST(TextureOutline, EveryLitTexelOfTheShapesLiesATexelInsideTheirOutlines) {
    const struct {
        const char* texture;
        std::span<const Vec2> outline;
    } cases[] = {{textures::kBlob, textures::kRoundOutline},
                 {textures::kBlobShadow, textures::kRoundOutline},
                 {textures::kLightPool, textures::kRoundOutline},
                 {textures::kBeam, textures::kBeamOutline}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        gl::TextureImage t;
        ASSERT_TRUE(gl::makeProceduralTexture(c.texture, t));
        ASSERT_FALSE(t.repeat);
        int lit = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                if (t.rgba[static_cast<std::size_t>((y * t.width + x) * 4 + 3)] == 0) continue;
                ++lit;
                // Texel (x, y) sits at u = x, v = y of the texture, which quadXZ lays along z and across x.
                const Vec2 k{(static_cast<float>(y) + 0.5f) / static_cast<float>(t.height) * 2.0f - 1.0f,
                             (static_cast<float>(x) + 0.5f) / static_cast<float>(t.width) * 2.0f - 1.0f};
                // Filtering blends in a texel's neighbours: a texel's width round it must be inside
                // too, as far as the quad goes.
                const Vec2 reach{2.0f / static_cast<float>(t.height), 2.0f / static_cast<float>(t.width)};
                for (Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
                    EXPECT_TRUE(insideOutline(glm::clamp(k + corner * reach, -1.0f, 1.0f), c.outline))
                        << "texel " << x << "," << y << " is lit and too near the outline";
            }
        EXPECT_GT(lit, t.width * t.height / 4);
    }
}

}  // namespace
}  // namespace rl
