#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/Mesh.h"

namespace rl::gl {

/// GPU copies of meshes: one vertex array per mesh, uploaded on first draw and again when the
/// mesh's revision changes. Entries of meshes that no longer exist are dropped by prune().
class GlMeshCache {
public:
    struct Entry {
        std::weak_ptr<const Mesh> owner;
        std::uint32_t revision = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
    };

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    /// The vertex array of `mesh`, uploading it when needed.
    const Entry& get(const MeshPtr& mesh);
    /// Frees the copies of meshes that are gone.
    void prune();
    std::size_t size() const { return entries_.size(); }

private:
    static void upload(Entry& e, const Mesh& m);
    static void release(Entry& e);
    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace rl::gl
