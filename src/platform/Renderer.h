#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Mesh.h"

namespace rl {

/// Draws a mesh with a list of materials (slot i for submesh i). Disabling the component hides it.
class Renderer final : public Component {
public:
    MeshPtr mesh;
    /// A simpler shape with the same slots, drawn instead of `mesh` once the middle of the
    /// renderer's bounds is farther than `farDistance` from the camera, where `mesh`'s details
    /// would be too small to see. Bounds and visibility stay those of `mesh`. None: always `mesh`.
    MeshPtr farMesh;
    float farDistance = 0.0f;

    /// The shared materials, in slot order. A copy of the list; slots may be empty.
    std::vector<MaterialPtr> materials() const { return materials_; }
    /// Replaces the material list.
    void setMaterials(std::vector<MaterialPtr> m) {
        materials_ = std::move(m);
        owned_.clear();  // none owned; instanceMaterial makes room for the flags when it copies one
    }
    std::size_t materialCount() const { return materials_.size(); }
    const MaterialPtr& material(std::size_t slot) const { return materials_.at(slot); }
    /// The slot's material as this renderer's own copy, made on first use, so that changing it
    /// does not change other renderers sharing the loaded material. nullptr for an empty slot.
    Material* instanceMaterial(std::size_t slot = 0);

    /// Whether the main camera sees the renderer now: enabled and active, with a mesh whose world
    /// bounds pass the camera's frustum test at the screen's aspect and do not lie wholly past the
    /// fog's end. The drawing backend culls with the same tests, so headless runs and the window
    /// agree. False without a main camera.
    bool isVisible() const;

    /// World-space bounds of the mesh.
    Aabb worldBounds() const;

private:
    std::vector<MaterialPtr> materials_;
    std::vector<bool> owned_;
};

}  // namespace rl
