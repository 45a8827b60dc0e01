/*
 * Keeps one table per kind of resource, keyed by path, so a prefab and a mesh may share a path.
 * Adding a path again replaces its entry, and lookups return nullptr on a miss. Clips differ:
 * clip() asks the provider for an unknown path and stores the answer.
 */
#include "platform/Resources.h"

#include "platform/ui/UiLayout.h"

namespace rl {

void Resources::addPrefab(std::string path, PrefabBuilder b) { prefabs_[std::move(path)] = std::move(b); }
void Resources::addMaterial(std::string path, MaterialPtr m) { materials_[std::move(path)] = std::move(m); }
void Resources::addMesh(std::string path, MeshPtr m) { meshes_[std::move(path)] = std::move(m); }
void Resources::addClip(std::string path, std::shared_ptr<const AudioClip> c) {
    clips_[std::move(path)] = std::move(c);
}

void Resources::addLayout(std::string path, std::shared_ptr<const UiLayoutDoc> l) {
    layouts_[std::move(path)] = std::move(l);
}

std::shared_ptr<const UiLayoutDoc> Resources::layout(std::string_view path) const {
    auto it = layouts_.find(path);
    return it == layouts_.end() ? nullptr : it->second;
}

// The pointer leads into the table itself, so it must not be kept across clear().
const PrefabBuilder* Resources::prefab(std::string_view path) const {
    auto it = prefabs_.find(path);
    return it == prefabs_.end() ? nullptr : &it->second;
}

MaterialPtr Resources::material(std::string_view path) const {
    auto it = materials_.find(path);
    return it == materials_.end() ? nullptr : it->second;
}

MeshPtr Resources::mesh(std::string_view path) const {
    auto it = meshes_.find(path);
    return it == meshes_.end() ? nullptr : it->second;
}

std::shared_ptr<const AudioClip> Resources::clip(std::string_view path) {
    auto it = clips_.find(path);
    if (it != clips_.end()) return it->second;
    if (!clipProvider_) return nullptr;
    auto made = clipProvider_(path);
    clips_.emplace(std::string(path), made);  // remember misses too, so a bad path is tried once
    return made;
}

bool Resources::clipReady(std::string_view path) {
    // A remembered miss counts as ready too, since clip() answers it at once with nullptr.
    if (clips_.find(path) != clips_.end()) return true;
    return !clipReadyQuery_ || clipReadyQuery_(path);
}

// The clip provider and the two queries stay installed.
void Resources::clear() {
    prefabs_.clear();
    materials_.clear();
    meshes_.clear();
    clips_.clear();
    layouts_.clear();
}

}  // namespace rl
