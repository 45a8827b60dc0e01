/*
 * Maps each vertex to the first one that draws alike, and keeps these tables per mesh.
 * sharedVertexTable turns every vertex into a key of eight words and looks it up in a hash map;
 * SharedVertices::of calls it only when a table is missing or out of date.
 */
#include "platform/gl/SharedVertices.h"

#include <array>
#include <cmath>
#include <cstring>

namespace rl::gl {

namespace {

using VertexKey = std::array<std::uint32_t, 8>;

struct VertexKeyHash {
    std::size_t operator()(const VertexKey& k) const {
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint32_t w : k) h = (h ^ w) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

/// Normals are taken as alike within this step: the two triangles of one flat face often get
/// normals a rounding error apart, which no picture shows.
constexpr float kNormalStep = 1.0f / 65536.0f;

VertexKey keyOf(const Vertex& v, bool withUv) {
    // Snaps to a multiple of kNormalStep: 0.99999994 becomes 1 and 0.000001 becomes 0.
    auto n = [](float x) { return std::round(x / kNormalStep) * kNormalStep + 0.0f; };
    // + 0.0f: -0 and +0 are one value.
    const float f[8] = {
        v.position.x + 0.0f, v.position.y + 0.0f, v.position.z + 0.0f,           n(v.normal.x),
        n(v.normal.y),       n(v.normal.z),       withUv ? v.uv.x + 0.0f : 0.0f, withUv ? v.uv.y + 0.0f : 0.0f};
    VertexKey k;
    // Keys compare as bits, which is why -0 had to go first.
    std::memcpy(k.data(), f, sizeof(f));
    return k;
}

}  // namespace

std::vector<std::uint32_t> sharedVertexTable(const Mesh& mesh, bool withUv) {
    std::vector<std::uint32_t> table(mesh.vertices.size());
    std::unordered_map<VertexKey, std::uint32_t, VertexKeyHash> first;
    first.reserve(mesh.vertices.size());
    // try_emplace leaves an existing entry alone, so the lowest index wins and table[i] is never
    // above i.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        table[i] = first.try_emplace(keyOf(mesh.vertices[i], withUv), static_cast<std::uint32_t>(i)).first->second;
    return table;
}

const std::vector<std::uint32_t>& SharedVertices::of(const MeshPtr& mesh, bool textured) {
    Entry& e = entries_[mesh.get()];
    const std::size_t k = textured ? 1 : 0;
    // An address can be reused after its mesh is freed; the expired weak pointer then differs from
    // `mesh`, and both old tables are dropped. `mesh` must not be null.
    if (e.mesh.lock() != mesh || e.revision != mesh->revision) {
        e = Entry{};
        e.mesh = mesh;
        e.revision = mesh->revision;
    }
    if (!e.made[k]) {
        e.tables[k] = sharedVertexTable(*mesh, textured);
        e.made[k] = true;
    }
    return e.tables[k];
}

void SharedVertices::forgetUnused() {
    std::erase_if(entries_, [](const auto& kv) { return kv.second.mesh.expired(); });
}

}  // namespace rl::gl
