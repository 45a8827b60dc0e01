/*
 * Answers whether and where a mesh shows, and gives a renderer private materials on demand.
 * isVisible() tests the box from worldBounds() against the main camera and the fog.
 */
#include "platform/Renderer.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace rl {

Material* Renderer::instanceMaterial(std::size_t slot) {
    if (slot >= materials_.size() || !materials_[slot]) return nullptr;
    // setMaterials() empties the flags, so they are sized again here.
    if (owned_.size() < materials_.size()) owned_.resize(materials_.size(), false);
    if (!owned_[slot]) {
        materials_[slot] = std::make_shared<Material>(*materials_[slot]);
        // Later calls return this same copy, keeping earlier changes.
        owned_[slot] = true;
    }
    return materials_[slot].get();
}

bool Renderer::isVisible() const {
    if (!isActiveAndEnabled() || !mesh) return false;
    Engine& e = engine();
    const Camera* cam = e.mainCamera();
    if (!cam || !cam->isActiveAndEnabled()) return false;
    const Screen& s = e.screen();
    const Aabb box = worldBounds();
    // The max avoids dividing by a zero screen height.
    return cam->sees(box, static_cast<float>(s.width) / static_cast<float>(std::max(1, s.height))) &&
           !boxBeyondFog(box, cam->gameObject().position(), e.renderSettings().fogEnd);
}

Aabb Renderer::worldBounds() const {
    if (!mesh) {
        const Vec3 p = gameObject().position();
        return {p, p};
    }
    return transformedBounds(gameObject().worldMatrix(), mesh->bounds.min, mesh->bounds.max);
}

}  // namespace rl
