#include "platform/Renderer.h"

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
    return transformedBounds(gameObject().worldMatrix(), mesh->bounds.min, mesh->bounds.max);
}

}  // namespace rl
