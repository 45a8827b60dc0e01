#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/gl/GlMeshCache.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlTextures.h"
#include "platform/gl/ParticleSimulator.h"

namespace rl {
class Engine;
class Renderer;
class Light;
class ParticleSystem;
struct Material;
}  // namespace rl

namespace rl::gl {

/// Draws the engine's scene as the main camera sees it: the location's sky gradient and sun,
/// every enabled Renderer with its materials (colour, texture and its offset and scale,
/// "_EmissionFactor", shading), the enabled point and spot lights, the particle systems, and
/// distance fog. The sun is the render settings' sun; directional Light components stand for it
/// and add nothing.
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
        int particles = 0;
    };

    /// `dataDir`: the folder image textures are read from.
    explicit GlSceneRenderer(std::string dataDir);
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    /// Compiles the shaders; false with a message when the context cannot run them.
    bool init(std::string& error);
    /// Draws one frame into the current framebuffer of `width` x `height` pixels. `dt` is the game
    /// time of the frame, which moves the particles (they stand still while the game is paused).
    void draw(Engine& engine, int width, int height, float dt);

    const Stats& stats() const { return stats_; }
    GlTextures& textures() { return textures_; }

private:
    struct Transparent {
        float distance;
        std::uint32_t model;  // index into models_
        const Renderer* renderer;
        std::uint32_t submesh;
        const Material* material;
    };
    struct Opaque {
        float key;            // far point's distance: near small things first, big planes last
        std::uint32_t model;  // index into models_
        const Renderer* renderer;
    };
    /// A vertex moved into world space, with its material's colour and self-lit part.
    struct BatchVertex {
        Vec3 position, normal;
        Vec2 uv;
        glm::vec4 tint;
    };
    /// Opaque surfaces of one texture, texture transform and shading, gathered in world space
    /// into one draw.
    struct Batch {
        GLuint texture;
        glm::vec4 uvTransform;
        int mode;
        std::vector<std::uint32_t> indices;  // into batchVertices_
        std::uint32_t firstIndex = 0;        // in the uploaded index buffer
    };
    struct MeshUniforms {
        GLint model, viewProj, normalMat, uvTransform, tex, color, emission, mode, sunDir, sunColor, ambient, camPos,
            fogColor, fog, exposure, lightCount, lightPos, lightColor, lightDir;
    };

    void refreshLists(Engine& engine);
    void drawSky(Engine& engine, const Mat4& viewProj, Vec3 camPos);
    void setFrameUniforms(Engine& engine, const Mat4& viewProj, Vec3 camPos);
    void drawSubmesh(const Renderer& r, const Mat4& model, std::uint32_t submesh, const Material& m);
    void addToBatches(const Renderer& r, const Mat4& model);
    void drawBatches();
    void drawParticles(Engine& engine, const Mat4& viewProj, Vec3 camPos, Vec3 camRight, float dt);

    GlTextures textures_;
    GlMeshCache meshes_;
    ParticleSimulator particleSim_;
    GlProgram meshProgram_, skyProgram_, particleProgram_;
    MeshUniforms mu_{};
    GLint skyInvViewProj_ = -1, skyCamPos_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGround_ = -1, skySunDir_ = -1,
          skySunColor_ = -1, skyExposure_ = -1;
    GLint pViewProj_ = -1, pCamRight_ = -1, pCamPos_ = -1, pFog_ = -1, pTex_ = -1, pExposure_ = -1;
    GLuint emptyVao_ = 0, particleVao_ = 0, cornerVbo_ = 0, instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;

    std::uint64_t seenRevision_ = ~std::uint64_t{0};
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<Mat4> models_;
    std::vector<Transparent> transparent_;
    std::vector<Opaque> opaque_;
    std::vector<ParticleSprite> sprites_;
    std::vector<std::pair<float, Light*>> nearLights_;
    std::vector<Batch> batches_;  // the first batchCount_ are this frame's; the rest keep their memory
    std::size_t batchCount_ = 0;
    std::vector<BatchVertex> batchVertices_;
    std::vector<std::uint32_t> batchIndices_;
    std::vector<std::uint32_t> remap_;  // mesh vertex -> batch vertex, while one submesh is added
    GLuint batchVao_ = 0, batchVbo_ = 0, batchIbo_ = 0;
    GLuint boundTexture_ = 0;
    const Mat4* lastModel_ = nullptr;  // matrices last sent (an entry of models_)
    bool lastModelDegenerate_ = false;
    Stats stats_;
};

}  // namespace rl::gl
