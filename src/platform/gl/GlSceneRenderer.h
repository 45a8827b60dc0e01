#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlTextures.h"
#include "platform/gl/ParticleSimulator.h"
#include "platform/gl/Shaders.h"
#include "platform/gl/SharedVertices.h"

namespace rl {
class Engine;
class Renderer;
class Light;
class ParticleSystem;
struct Material;
}  // namespace rl

namespace rl::gl {

/// Bounds of what a light at `p` shining along `f` (unit length) can light: a ball of radius
/// `range` for a point light (`cosHalf` < 0), for a spot the part of it inside its cone, whose half
/// angle has the cosine `cosHalf`.
Aabb lightReach(Vec3 p, Vec3 f, float range, float cosHalf);

/// Draws the engine's scene as the main camera sees it: the location's sky gradient and sun,
/// every enabled Renderer with its materials (colour, texture and its offset and scale,
/// "_EmissionFactor", shading), the enabled point and spot lights, the particle systems, and
/// distance fog. The sun is the render settings' sun; directional Light components stand for it
/// and add nothing. A scene with no renderers and no particle systems (a menu, a loading screen)
/// shows its camera's background colour instead of the sky.
///
/// Draws are few: small meshes are moved into world space every frame and gathered with everything
/// else of their texture (plain surfaces join any texture), big ones are baked once in their own
/// space with their materials and drawn in one call per texture (without their slabs out of view),
/// and blended surfaces are gathered the same way (back to front for the transparent ones; additive
/// light in any order). Opaque surfaces show their fronts only (the gathered ones, and under
/// llvmpipe the baked ones too, are not even sent with the triangles that face away from the
/// camera); each draw is lit by the lights that
/// reach it, far renderers may draw a simpler mesh, and what lies past the fog's end is not drawn.
/// Needs a current GL ES 3.0 context for its whole life.
class GlSceneRenderer {
public:
    /// What the last draw did.
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int renderersDrawn = 0;
        int renderersCulled = 0;
        int lights = 0;
        int particles = 0;  // drawn: in view and short of the fog's end
    };

    /// `dataDir`: the folder image textures are read from.
    explicit GlSceneRenderer(std::string dataDir);
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    /// Makes the GL objects. The shader programs are built when a frame first needs them (a start
    /// that shows only the menus builds none); one that does not build is reported in the log once
    /// and what it draws is left out. Never fails today; false with a message otherwise.
    bool init(std::string& error);
    /// Draws one frame into the current framebuffer of `width` x `height` pixels. `dt` is the game
    /// time of the frame, which moves the particles (they stand still while the game is paused).
    void draw(Engine& engine, int width, int height, float dt);

    const Stats& stats() const { return stats_; }
    GlTextures& textures() { return textures_; }

private:
    /// A vertex with its material's colour (rgba), self-lit part (`glow`: e >= 0 lit with glow e,
    /// -1 - e unlit with glow e) and how much of the texture it shows (0: plain colour, so that
    /// plain surfaces share the draws of textured ones).
    struct BatchVertex {
        Vec3 position, normal;
        Vec2 uv;  // with the material's texture offset and scale applied
        glm::vec4 tint;
        float glow, textured;
    };
    /// Surfaces of one texture and blending gathered into one draw.
    struct Batch {
        GLuint texture;
        int mode;                            // 0 lit or unlit per vertex, 2 additive
        std::uint32_t lights;                // the frame's lights it is drawn with (bit i: frameLights_[i])
        std::vector<std::uint32_t> indices;  // into batchVertices_
        std::uint32_t firstIndex = 0;        // in the uploaded index buffer
    };
    struct Transparent {
        float distance;
        std::uint32_t model;  // index into models_
        const Renderer* renderer;
        const MeshPtr* mesh;  // the renderer's mesh or its far one
        std::uint32_t submesh;
    };
    struct Opaque {
        float key;            // far point's distance: near small things first, big planes last
        std::uint32_t model;  // index into models_
        const Renderer* renderer;
        const MeshPtr* mesh;  // the renderer's mesh or its far one
    };
    /// What a material looked like when a static mesh was baked with it.
    struct MaterialState {
        const Material* material;
        Color color;
        std::string texture;
        Vec2 offset, scale;
        Shading shading;
        float emission;
        bool operator==(const MaterialState&) const = default;
    };
    /// A big mesh's triangles are kept in this many slabs across its longest level side (a road
    /// piece's length), so that a draw leaves out the slabs at either end that are out of view.
    static constexpr int kSlabs = 8;
    /// A big mesh baked in its own space with its renderer's materials, one draw per texture.
    struct StaticMesh {
        MeshPtr mesh;
        std::uint32_t revision = 0;
        std::vector<MaterialPtr> keep;  // the baked materials stay alive while the entry does
        std::vector<MaterialState> states;
        GLuint vao = 0, vbo = 0, ibo = 0;
        struct Group {
            GLuint texture;
            std::uint32_t first, count;
            /// Its triangles run slab by slab: slab k's are from first + slabStart[k] to first +
            /// slabStart[k + 1].
            std::uint32_t slabStart[kSlabs + 1];
        };
        std::vector<Group> groups;
        /// Bounds (the mesh's own space) of what each slab holds across the groups; none: empty.
        std::optional<Aabb> slabBounds[kSlabs];
        /// With software vertex shading (see softwareGl_): the index list, and each of its
        /// triangles' first corner and unit normal, from which a draw sends only the triangles
        /// that face the eye (ibo then holds the frame's).
        std::vector<std::uint32_t> indices;
        struct Facing {
            Vec3 corner, normal;
        };
        std::vector<Facing> facing;
    };
    struct MeshUniforms {
        GLint model, viewProj, normalMat, tex, mode, sunDir, sunColor, ambient, camPos, fogLit, fog, exposure, rim,
            lightPos, lightColor, lightDir;
    };
    /// The mesh shaders: one for textured surfaces, one for plain colours (no texel to fetch).
    struct MeshShader {
        GlProgram program;
        MeshUniforms u{};
    };
    /// Whether a program built on first use was tried, and whether it built.
    struct LazyBuild {
        bool tried = false, ok = false;
    };
    enum : std::size_t { kTexturedShader, kPlainShader, kMeshShaderCount };
    static constexpr std::size_t kLightVariantCount = std::size(shaders::kLightVariants);

    void refreshLists(Engine& engine);
    /// Builds the programs of a light variant, the sky's or the particles' the first time they
    /// are needed; false when they do not build (logged once).
    bool ensureMeshShaders(std::size_t variant);
    bool ensureSkyProgram();
    bool ensureParticleProgram();
    void drawSky(Engine& engine, const Mat4& viewProj, Vec3 camPos);
    /// False when this frame's mesh programs do not build (nothing of the meshes is drawn).
    bool setFrameUniforms(Engine& engine, const Mat4& viewProj, Vec3 camPos);
    static MaterialState stateOf(const Material& m);
    /// Appends submesh `i` of `mesh` (drawn by `r`), moved by `model`, to `out` (vertices into `verts`).
    /// With `eye`, the triangles that face away from it are left out (opaque surfaces show their
    /// fronts only).
    void appendSubmesh(const Renderer& r, const MeshPtr& mesh, std::size_t i, const Mat4& model,
                       const glm::mat3& normalMat, std::vector<BatchVertex>& verts, std::vector<std::uint32_t>& out,
                       const Vec3* eye = nullptr);
    Batch& batchFor(GLuint texture, int mode, std::uint32_t lights);
    void addToBatches(const Renderer& r, const MeshPtr& mesh, const Mat4& model, const Aabb& box);
    StaticMesh& staticMeshOf(const Renderer& r, const MeshPtr& mesh);
    void drawStatic(const Renderer& r, const MeshPtr& mesh, const Mat4& model);
    void setVertexLayout() const;
    /// The frame's lights (bits into frameLights_) whose light can fall inside `box`.
    std::uint32_t lightsReaching(const Aabb& box) const;
    std::uint32_t allLights() const { return (1u << frameLights_.size()) - 1u; }
    /// Draws what follows with the frame's lights in `mask` only, in the smallest shader variant
    /// that holds them.
    void useLights(std::uint32_t mask);
    /// Index into shaders::kLightVariants of the smallest variant that takes `lights` lights.
    static std::size_t variantFor(std::size_t lights);
    /// Makes the mesh shader for surfaces of `texture` current; its uniforms.
    const MeshUniforms& useMeshShader(GLuint texture);
    /// Sets where the baked or gathered vertices are placed, in every mesh shader.
    void setModel(const Mat4& model, const glm::mat3& normalMat);
    void uploadBatches();
    void drawBatch(const Batch& b);
    void drawParticles(Engine& engine, const Mat4& viewProj, Vec3 camPos, Vec3 camRight, Vec3 ahead, int width,
                       int height, float dt);

    GlTextures textures_;
    ParticleSimulator particleSim_;
    /// By the number of lights they take (shaders::kLightVariants), then textured or plain.
    MeshShader meshShaders_[kLightVariantCount][kMeshShaderCount];
    LazyBuild meshBuilt_[kLightVariantCount];
    LazyBuild skyBuilt_, particleBuilt_;
    /// The nearest lights that can reach anything in view, at most shaders::kMaxLights; a draw
    /// takes those that reach it.
    struct FrameLight {
        glm::vec4 pos, color, dir;  // as the shaders take them
        Aabb reach;
    };
    std::vector<FrameLight> frameLights_;
    /// What the mesh shaders take from the frame, the placement of what is drawn and the fog.
    struct FrameValues {
        Mat4 viewProj{1.0f};
        Vec3 sunDir{0.0f}, sunColor{0.0f}, ambient{0.0f}, camPos{0.0f}, fogLit{0.0f};
        Vec2 fog{0.0f};
        float exposure = 1.0f, rim = 0.0f;
    };
    FrameValues frame_;
    float fogEnd_ = 0.0f;
    Mat4 model_{1.0f};
    glm::mat3 normalMat_{1.0f};
    bool blackFog_ = false;  // additive light fades into black
    std::uint64_t frameNumber_ = 0, modelNumber_ = 0;
    /// What each variant's programs were last given (a variant is brought up to date when a draw
    /// takes it, so that unused variants are neither built nor fed).
    struct Held {
        std::uint64_t frame = 0, model = 0;
        std::uint32_t lights = 0;
        bool blackFog = false;
    };
    Held held_[kLightVariantCount];
    std::size_t fullVariant_ = 0;          // the variant that holds all the frame's lights
    std::size_t lightVariant_ = 0;         // the variant draws use now
    const MeshShader* current_ = nullptr;  // the program in use, if a mesh shader
    GlProgram skyProgram_, particleProgram_;
    GLint skyInvViewProj_ = -1, skyCamPos_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGround_ = -1, skySunDir_ = -1,
          skySunColor_ = -1, skyExposure_ = -1, skyGroundBelow_ = -1;
    GLint pViewProj_ = -1, pCamRight_ = -1, pCamPos_ = -1, pFog_ = -1, pExposure_ = -1, pPixelsPerUnit_ = -1;
    GLuint particleVao_ = 0, cornerVbo_ = 0, instanceVbo_ = 0;
    GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    GLsizei skyIndexCount_ = 0;
    std::size_t instanceCapacity_ = 0;

    std::uint64_t seenRevision_ = ~std::uint64_t{0};
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<Mat4> models_;
    std::vector<Aabb> boxes_;  // world bounds, beside models_
    std::vector<Transparent> transparent_;
    std::vector<Opaque> opaque_;
    std::vector<ParticleSprite> sprites_;
    std::vector<std::pair<float, Light*>> nearLights_;
    std::vector<Batch> batches_;  // the first batchCount_ are this part's; the rest keep their memory
    std::size_t batchCount_ = 0;
    std::size_t opaqueBatches_ = 0;  // this frame's first batches are opaque, the rest blended
    std::vector<BatchVertex> batchVertices_;
    std::vector<std::uint32_t> batchIndices_;
    /// Mesh vertex -> batch vertex, while one submesh is added (or one of these two).
    std::vector<std::uint32_t> remap_;
    static constexpr std::uint32_t kUnplaced = ~0u, kPlaced = ~0u - 1;  // placed: its world position is in placed_
    std::vector<Vec3> placed_;
    /// How plainly a triangle must face away to be left out: the cosine between its normal and the
    /// way to the eye.
    static constexpr float kBackFaceSlack = 1e-4f;
    SharedVertices shared_;
    GLuint batchVao_ = 0, batchVbo_ = 0, batchIbo_ = 0;
    std::unordered_map<const Renderer*, StaticMesh> statics_, farStatics_;  // of their mesh, of their far mesh
    std::vector<BatchVertex> bakeVertices_;
    std::vector<std::uint32_t> bakeIndices_;
    GLuint boundTexture_ = 0;
    /// Mesa's llvmpipe shades vertices and bins what is drawn on the calling thread, and
    /// rasterises it in its own threads only once the frame is flushed: a flush after the big
    /// meshes lets those threads fill their pixels while the rest is gathered and sent, and the big
    /// meshes are sent without the triangles that face away (they would be culled only after their
    /// vertices were shaded). A GPU would gain nothing (a tiled one would even store and reload its
    /// tiles at a flush), so this is done for that renderer only.
    bool softwareGl_ = false;
    std::vector<std::uint32_t> frontIndices_;  // a big mesh's triangles that face the eye, this draw
    std::vector<std::uint32_t> frontRanges_;   // per group of it: first and count in frontIndices_
    /// With software GL, the small meshes are gathered, sent and flushed in up to this many
    /// parts, so that those threads fill the pixels of one part while the next is gathered and sent.
    static constexpr std::size_t kGatherParts = 3;
    Stats stats_;
};

}  // namespace rl::gl
