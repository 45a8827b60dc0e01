/*
 * Keeps vertex and index buffers on the GPU, keyed by mesh address. A lookup uploads when the
 * entry is new, belongs to another mesh or has a different revision, and a separate sweep deletes
 * entries whose mesh is gone. Entries hold weak references, so the cache keeps no mesh alive. The
 * GL context must be current for uploads and deletions, also in the destructor.
 */
#include "platform/gl/GlMeshCache.h"

#include <cstddef>

namespace rl::gl {

GlMeshCache::~GlMeshCache() {
    for (auto& [m, e] : entries_) release(e);
}

void GlMeshCache::release(Entry& e) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    if (e.ibo) glDeleteBuffers(1, &e.ibo);
    e.vao = e.vbo = e.ibo = 0;
}

void GlMeshCache::upload(Entry& e, const Mesh& m) {
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
    }
    // Bound before the rest because the vertex array records the index buffer binding and the
    // attribute layout. Each attribute pointer also captures the vertex buffer bound at that
    // moment.
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    e.revision = m.revision;
}

const GlMeshCache::Entry& GlMeshCache::get(const MeshPtr& mesh) {
    auto [it, fresh] = entries_.try_emplace(mesh.get());
    Entry& e = it->second;
    // A freed mesh's address may be reused by a new one: compare owners, not just addresses.
    const bool sameOwner = !fresh && !e.owner.expired() && e.owner.lock() == mesh;
    if (fresh || !sameOwner || e.revision != mesh->revision) {
        e.owner = mesh;
        upload(e, *mesh);
    }
    // The reference survives later insertions into the map, but not the erasing of this entry by
    // prune().
    return e;
}

void GlMeshCache::prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            // The GL names go first, since erasing an Entry does not free them.
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rl::gl
