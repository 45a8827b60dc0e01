/*
 * Collects triangles from simple shapes and turns them into one mesh with a submesh per material
 * slot. Every shape ends in addTri, which appends to a shared vertex list and to the index list of
 * the current slot, so slot() must be called before the shapes it applies to. build() then joins
 * the index lists in slot order and measures the bounds.
 */
#include "platform/Mesh.h"

#include <cmath>
#include <limits>
#include <utility>

namespace rl {

MeshBuilder& MeshBuilder::slot(std::uint32_t s) {
    slot_ = s;
    // Slots skipped on the way get empty lists: slot(2) on a new builder leaves 0 and 1 empty, so
    // list positions still equal slot numbers.
    if (slotIndices_.size() <= s) slotIndices_.resize(s + 1);
    return *this;
}

void MeshBuilder::addTri(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no direction; it gets an upward normal instead of a division by
    // zero.
    n = len > 0.0f ? n / len : Vec3(0, 1, 0);
    // Corners are not shared between triangles, because each triangle needs its own flat normal.
    const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    mesh_.vertices.push_back({a, n, ua});
    mesh_.vertices.push_back({b, n, ub});
    mesh_.vertices.push_back({c, n, uc});
    auto& idx = slotIndices_[slot_];
    idx.push_back(base);
    idx.push_back(base + 1);
    idx.push_back(base + 2);
}

// Corners go round counter-clockwise seen from the front; u grows from a to b, v from b to c.
void MeshBuilder::addQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 s) {
    addTri(a, b, c, {0, 0}, {s.x, 0}, {s.x, s.y});
    addTri(a, c, d, {0, 0}, {s.x, s.y}, {0, s.y});
}

MeshBuilder& MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c) {
    addTri(a, b, c);
    return *this;
}

MeshBuilder& MeshBuilder::box(Vec3 c, Vec3 s) { return taperedBox(c, s, 0.0f, 0.0f, 0.0f); }

MeshBuilder& MeshBuilder::taperedBox(Vec3 c, Vec3 s, float ix, float izf, float izb) {
    const Vec3 h = s * 0.5f;
    // Bottom corners.
    const Vec3 b0{c.x - h.x, c.y - h.y, c.z - h.z}, b1{c.x + h.x, c.y - h.y, c.z - h.z};
    const Vec3 b2{c.x + h.x, c.y - h.y, c.z + h.z}, b3{c.x - h.x, c.y - h.y, c.z + h.z};
    // Top corners, inset.
    const Vec3 t0{c.x - h.x + ix, c.y + h.y, c.z - h.z + izb}, t1{c.x + h.x - ix, c.y + h.y, c.z - h.z + izb};
    const Vec3 t2{c.x + h.x - ix, c.y + h.y, c.z + h.z - izf}, t3{c.x - h.x + ix, c.y + h.y, c.z + h.z - izf};
    addQuad(t0, t3, t2, t1);  // top (+y)
    addQuad(b0, b1, b2, b3);  // bottom (-y)
    addQuad(b3, b2, t2, t3);  // front (+z)
    addQuad(b1, b0, t0, t1);  // back (-z)
    addQuad(b2, b1, t1, t2);  // right (+x)
    addQuad(b0, b3, t3, t0);  // left (-x)
    return *this;
}

MeshBuilder& MeshBuilder::cylinderX(Vec3 c, float r, float w, int sides) {
    const float hw = w * 0.5f;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * glm::pi<float>() * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 p0{0, std::cos(a0) * r, std::sin(a0) * r}, p1{0, std::cos(a1) * r, std::sin(a1) * r};
        const Vec3 l{-hw, 0, 0}, rr{hw, 0, 0};
        // Each step adds one facet of the rim and one wedge of each end cap; the caps run in
        // opposite orders so that both face outwards.
        addQuad(c + l + p0, c + l + p1, c + rr + p1, c + rr + p0);
        addTri(c + rr, c + rr + p0, c + rr + p1);
        addTri(c + l, c + l + p1, c + l + p0);
    }
    return *this;
}

MeshBuilder& MeshBuilder::quadXZ(Vec3 c, float sx, float sz, Vec2 uv) {
    const float hx = sx * 0.5f, hz = sz * 0.5f;
    // The first edge runs along +z, which makes the quad face up and u follow z. outlineXZ relies
    // on this layout.
    addQuad({c.x - hx, c.y, c.z - hz}, {c.x - hx, c.y, c.z + hz}, {c.x + hx, c.y, c.z + hz}, {c.x + hx, c.y, c.z - hz},
            uv);
    return *this;
}

MeshBuilder& MeshBuilder::outlineXZ(Vec3 c, float sx, float sz, std::span<const Vec2> outline, Vec2 uv) {
    if (outline.size() < 3) return *this;
    const float hx = sx * 0.5f, hz = sz * 0.5f;
    // Where quadXZ puts a point and its texture coordinates: u runs along z, v across x.
    auto at = [&](Vec2 k) { return Vec3(c.x + k.x * hx, c.y, c.z + k.y * hz); };
    // Maps -1..1 to 0..uv, so the corner x = -1, z = 1 gets (uv.x, 0), as in quadXZ.
    auto uvAt = [&](Vec2 k) { return Vec2((k.y + 1.0f) * 0.5f * uv.x, (k.x + 1.0f) * 0.5f * uv.y); };
    // A fan from the first corner, every triangle facing up whichever way the outline runs.
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        Vec2 k[3] = {outline[0], outline[i], outline[i + 1]};
        if (glm::cross(at(k[1]) - at(k[0]), at(k[2]) - at(k[0])).y < 0.0f) std::swap(k[1], k[2]);
        addTri(at(k[0]), at(k[1]), at(k[2]), uvAt(k[0]), uvAt(k[1]), uvAt(k[2]));
    }
    return *this;
}

MeshBuilder& MeshBuilder::quadXY(Vec3 c, float sx, float sy) {
    const float hx = sx * 0.5f, hy = sy * 0.5f;
    addQuad({c.x + hx, c.y - hy, c.z}, {c.x - hx, c.y - hy, c.z}, {c.x - hx, c.y + hy, c.z}, {c.x + hx, c.y + hy, c.z});
    return *this;
}

std::shared_ptr<Mesh> MeshBuilder::build() {
    // Works on a copy, so the builder can take more shapes and build again.
    auto out = std::make_shared<Mesh>(mesh_);
    out->indices.clear();
    out->submeshes.clear();
    // Two triangles in slot 0 and one in slot 1 give the ranges (0, 6) and (6, 3). An empty slot
    // still gets a submesh, which keeps submesh i on material slot i.
    for (const auto& idx : slotIndices_) {
        SubMesh sm;
        sm.firstIndex = static_cast<std::uint32_t>(out->indices.size());
        sm.indexCount = static_cast<std::uint32_t>(idx.size());
        out->indices.insert(out->indices.end(), idx.begin(), idx.end());
        out->submeshes.push_back(sm);
    }
    // Starts inside out so that the first vertex sets both corners; without vertices the box is
    // reset to zero below.
    Aabb b{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    for (const auto& v : out->vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    if (out->vertices.empty()) b = Aabb{};
    out->bounds = b;
    return out;
}

}  // namespace rl
