#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace rl {

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
};

/// A range of indices drawn with one material slot.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

/// Triangle geometry in the object's local space. Submesh i is drawn with material slot i.
struct Mesh {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> submeshes;
    Aabb bounds;
    /// Bumped whenever the geometry changes, so that backends re-upload it.
    std::uint32_t revision = 0;
};

using MeshPtr = std::shared_ptr<const Mesh>;

/// Builds low-poly meshes from primitives, one submesh per material slot.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) { mesh_.name = std::move(name); }

    /// Following primitives go to material slot `slot` (slots are created as needed).
    MeshBuilder& slot(std::uint32_t slot);
    /// Axis-aligned box centred at `center` with full extents `size`, flat-shaded.
    MeshBuilder& box(Vec3 center, Vec3 size);
    /// Box whose top face is narrower: `topInset` shrinks the top in x (each side) and z (front and back).
    MeshBuilder& taperedBox(Vec3 center, Vec3 size, float topInsetX, float topInsetZFront, float topInsetZBack);
    /// Cylinder along the x axis (a wheel), `sides` facets.
    MeshBuilder& cylinderX(Vec3 center, float radius, float width, int sides = 10);
    /// Flat quad in the xz plane facing up, at height y.
    MeshBuilder& quadXZ(Vec3 center, float sizeX, float sizeZ, Vec2 uvScale = {1.0f, 1.0f});
    /// The part of quadXZ(center, sizeX, sizeZ, uvScale) inside a convex `outline`, with the same
    /// texture coordinates everywhere: a texture that is clear outside a shape is drawn on fewer
    /// pixels. The outline's corners are in the quad's own units (x and z from -1 to 1), in order
    /// round it.
    MeshBuilder& outlineXZ(Vec3 center, float sizeX, float sizeZ, std::span<const Vec2> outline,
                           Vec2 uvScale = {1.0f, 1.0f});
    /// Flat quad facing -z (towards a camera behind), for billboards and lamps.
    MeshBuilder& quadXY(Vec3 center, float sizeX, float sizeY);
    /// Any triangle list (counter-clockwise seen from outside); normals computed flat.
    MeshBuilder& triangle(Vec3 a, Vec3 b, Vec3 c);

    std::shared_ptr<Mesh> build();

private:
    void addTri(Vec3 a, Vec3 b, Vec3 c, Vec2 ua = {0, 0}, Vec2 ub = {1, 0}, Vec2 uc = {1, 1});
    void addQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvScale = {1, 1});

    Mesh mesh_;
    std::vector<std::vector<std::uint32_t>> slotIndices_{1};
    std::uint32_t slot_ = 0;
};

}  // namespace rl
