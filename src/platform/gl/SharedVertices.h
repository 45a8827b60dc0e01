#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Mesh.h"

namespace rl::gl {

/// For each vertex of a mesh, the first vertex of the same mesh that is drawn exactly alike, so
/// that a corner shared by several triangles goes to the GPU (and through the vertex shader) once.
/// Meshes built face by face repeat every corner: a box's 36 vertices draw as 24, a disc's fan
/// shares its centre and its rim. Two tables per mesh: for textured surfaces position, normal and
/// uv must match; for plain colours the uv is not used and only position and normal count.
class SharedVertices {
public:
    /// The table of `mesh` (made on first use, made again when the mesh's revision changes): one
    /// entry per vertex, the index of the vertex that stands for it (itself or an earlier one).
    const std::vector<std::uint32_t>& of(const MeshPtr& mesh, bool textured);
    /// Drops the tables of meshes nothing holds any more.
    void forgetUnused();
    std::size_t meshCount() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        std::uint32_t revision = 0;
        std::vector<std::uint32_t> tables[2];  // plain, textured
        bool made[2] = {false, false};
    };
    std::unordered_map<const Mesh*, Entry> entries_;
};

/// The table SharedVertices keeps: vertex i -> the first vertex with the same position and normal
/// (and uv, with `withUv`). Positions and uvs must be equal; normals may differ by a rounding
/// error (the two halves of a flat face), which changes no pixel.
std::vector<std::uint32_t> sharedVertexTable(const Mesh& mesh, bool withUv);

}  // namespace rl::gl
