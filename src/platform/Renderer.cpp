#include "platform/Renderer.h"

#include <limits>

#include "platform/GameObject.h"

namespace rl {

Material* Renderer::instanceMaterial(std::size_t slot) {
    if (slot >= materials_.size() || !materials_[slot]) return nullptr;
    if (owned_.size() < materials_.size()) owned_.resize(materials_.size(), false);
    if (!owned_[slot]) {
        materials_[slot] = std::make_shared<Material>(*materials_[slot]);
        owned_[slot] = true;
    }
    return materials_[slot].get();
}

Aabb Renderer::worldBounds() const {
    if (!mesh) {
        const Vec3 p = gameObject().position();
        return {p, p};
    }
    const Mat4 m = gameObject().worldMatrix();
    Aabb out{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    for (int i = 0; i < 8; ++i) {
        const Vec3 c{(i & 1) ? mesh->bounds.max.x : mesh->bounds.min.x, (i & 2) ? mesh->bounds.max.y : mesh->bounds.min.y,
                     (i & 4) ? mesh->bounds.max.z : mesh->bounds.min.z};
        const Vec3 w = Vec3(m * glm::vec4(c, 1.0f));
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return out;
}

}  // namespace rl
