#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Material.h"
#include "platform/Mesh.h"

namespace rl {

class GameObject;
struct AudioClip;
struct UiLayoutDoc;

/// Fills a freshly created root object with a template's children and components.
using PrefabBuilder = std::function<void(GameObject& root)>;

/// Everything loadable by resource path: object templates, materials, meshes, audio clips.
/// Content registers its resources at start-up; a missing path is a soft failure (nullptr).
class Resources {
public:
    void addPrefab(std::string path, PrefabBuilder builder);
    void addMaterial(std::string path, MaterialPtr material);
    void addMesh(std::string path, MeshPtr mesh);
    void addClip(std::string path, std::shared_ptr<const AudioClip> clip);
    /// A checked UI layout (platform/ui/UiLayout.h), e.g. "ui/race_controls".
    void addLayout(std::string path, std::shared_ptr<const UiLayoutDoc> layout);

    /// A template, or nullptr when no template has this path.
    const PrefabBuilder* prefab(std::string_view path) const;
    /// A material, or nullptr when the path names no material (or something else).
    MaterialPtr material(std::string_view path) const;
    MeshPtr mesh(std::string_view path) const;
    /// A UI layout, or nullptr.
    std::shared_ptr<const UiLayoutDoc> layout(std::string_view path) const;
    /// An audio clip; on a miss the clip provider (if any) may make it.
    std::shared_ptr<const AudioClip> clip(std::string_view path);

    /// Called for a clip path that was not registered (e.g. a synthesiser); may return nullptr.
    void setClipProvider(std::function<std::shared_ptr<const AudioClip>(std::string_view)> provider) {
        clipProvider_ = std::move(provider);
    }
    /// Whether clip(path) would answer at once. Without a readiness query every clip counts as
    /// ready (the provider makes it on the spot).
    bool clipReady(std::string_view path);
    /// Says whether the provider has a clip ready, never waiting; may start making it.
    void setClipReadyQuery(std::function<bool(std::string_view)> query) { clipReadyQuery_ = std::move(query); }
    /// A number that changes whenever a clip may have become ready since it was last read, so that
    /// code waiting for clips asks clipReady() only then instead of by name every frame. Without a
    /// stamp query it changes on every call (every wait asks each time).
    std::uint64_t clipStamp() { return clipStampQuery_ ? clipStampQuery_() : ++unstamped_; }
    /// Says how many clips the provider has finished; must never go down.
    void setClipStampQuery(std::function<std::uint64_t()> query) { clipStampQuery_ = std::move(query); }

    bool hasPrefab(std::string_view path) const { return prefab(path) != nullptr; }
    void clear();

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class T>
    using Map = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

    Map<PrefabBuilder> prefabs_;
    Map<MaterialPtr> materials_;
    Map<MeshPtr> meshes_;
    Map<std::shared_ptr<const AudioClip>> clips_;
    Map<std::shared_ptr<const UiLayoutDoc>> layouts_;
    std::function<std::shared_ptr<const AudioClip>(std::string_view)> clipProvider_;
    std::function<bool(std::string_view)> clipReadyQuery_;
    std::function<std::uint64_t()> clipStampQuery_;
    std::uint64_t unstamped_ = 0;
};

}  // namespace rl
