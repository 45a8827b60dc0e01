#include "platform/gl/GlSceneRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/Log.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "platform/gl/Shaders.h"

namespace rl::gl {

namespace {

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

/// Meshes up to this many vertices are moved into world space each frame and drawn together with
/// everything else of their material; bigger ones are drawn on their own.
constexpr std::size_t kBatchVertexLimit = 4096;
/// How far ahead of the camera rain and snow fall, world units.
constexpr float kWeatherAhead = 80.0f;

/// The matrix that turns a surface's normals as `linear` turns the surface: the cofactors, which
/// (unlike the inverse's transpose) also exist for a flattened surface, such as a glow scaled flat
/// onto the road. False when `linear` leaves no surface at all (scaled to a line or a point).
bool surfaceNormalMatrix(const glm::mat3& linear, glm::mat3& out) {
    const Vec3 c0 = linear[0], c1 = linear[1], c2 = linear[2];
    out = glm::mat3(glm::cross(c1, c2), glm::cross(c2, c0), glm::cross(c0, c1));
    if (glm::determinant(linear) < 0.0f) out = -out;  // mirrored: the faces keep their outsides
    const float largest = std::max({glm::length(out[0]), glm::length(out[1]), glm::length(out[2])});
    return largest > 1e-12f;
}

bool opaque(const Material* m) { return m && m->shading != Shading::Transparent && m->shading != Shading::Additive; }

/// The six planes of a view (normals pointing in, unit length): a ball of radius r round p is
/// wholly outside when dot(n, p) + d < -r for one of them.
struct ViewPlanes {
    glm::vec4 planes[6];
    explicit ViewPlanes(const Mat4& vp) {
        const glm::vec4 row0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]), row1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]),
            row2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]), row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
        const glm::vec4 raw[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
        for (int i = 0; i < 6; ++i) {
            const float l = glm::length(Vec3(raw[i]));
            planes[i] = l > 0.0f ? raw[i] / l : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    bool ballOutside(Vec3 p, float r) const {
        for (const glm::vec4& pl : planes)
            if (glm::dot(Vec3(pl), p) + pl.w < -r) return true;
        return false;
    }
};

}  // namespace

Aabb lightReach(Vec3 p, Vec3 f, float range, float cosHalf) {
    Aabb box{p - Vec3(range), p + Vec3(range)};
    if (cosHalf < 0.0f) return box;  // wider than a half space (or a point light): the whole ball
    const float half = std::acos(std::min(cosHalf, 1.0f));
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            // How far the cone reaches along this axis: its whole range where the axis lies inside
            // it, else as far as the edge nearest the axis goes (nothing past the apex beyond 90 degrees).
            const float toAxis = std::acos(std::clamp(f[axis] * sign, -1.0f, 1.0f));
            const float off = toAxis - half;
            const float reach = off <= 0.0f ? range : (off < glm::half_pi<float>() ? range * std::cos(off) : 0.0f);
            if (sign > 0.0f)
                box.max[axis] = p[axis] + reach;
            else
                box.min[axis] = p[axis] - reach;
        }
    return box;
}

GlSceneRenderer::GlSceneRenderer(std::string dataDir) : textures_(std::move(dataDir)) {}

GlSceneRenderer::~GlSceneRenderer() {
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (skyIbo_) glDeleteBuffers(1, &skyIbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (cornerVbo_) glDeleteBuffers(1, &cornerVbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (batchVao_) glDeleteVertexArrays(1, &batchVao_);
    if (batchVbo_) glDeleteBuffers(1, &batchVbo_);
    if (batchIbo_) glDeleteBuffers(1, &batchIbo_);
    for (auto* baked : {&statics_, &farStatics_})
        for (auto& [r, e] : *baked) {
            glDeleteVertexArrays(1, &e.vao);
            glDeleteBuffers(1, &e.vbo);
            glDeleteBuffers(1, &e.ibo);
        }
}

bool GlSceneRenderer::ensureMeshShaders(std::size_t variant) {
    LazyBuild& b = meshBuilt_[variant];
    if (b.tried) return b.ok;
    b.tried = true;
    const char* fragments[kMeshShaderCount] = {shaders::kMeshFragment, shaders::kMeshPlainFragment};
    const std::string vertex = shaders::meshVertexSource(shaders::kLightVariants[variant]);
    for (std::size_t k = 0; k < kMeshShaderCount; ++k) {
        MeshShader& ms = meshShaders_[variant][k];
        std::string error;
        if (!ms.program.build(vertex.c_str(), fragments[k], error)) {
            log::warn("The mesh shader for {} lights does not build, meshes are left out: {}",
                      shaders::kLightVariants[variant], error);
            return false;
        }
        const GlProgram& m = ms.program;
        ms.u = {m.uniform("uModel"),  m.uniform("uViewProj"), m.uniform("uNormalMat"),  m.uniform("uTex"),
                m.uniform("uMode"),   m.uniform("uSunDir"),   m.uniform("uSunColor"),   m.uniform("uAmbient"),
                m.uniform("uCamPos"), m.uniform("uFogLit"),   m.uniform("uFog"),        m.uniform("uExposure"),
                m.uniform("uRim"),    m.uniform("uLightPos"), m.uniform("uLightColor"), m.uniform("uLightDir")};
    }
    b.ok = true;
    return true;
}

bool GlSceneRenderer::ensureSkyProgram() {
    if (skyBuilt_.tried) return skyBuilt_.ok;
    skyBuilt_.tried = true;
    std::string error;
    if (!skyProgram_.build(shaders::kSkyVertex, shaders::kSkyFragment, error)) {
        log::warn("The sky shader does not build, the sky is left out: {}", error);
        return false;
    }
    const GlProgram& s = skyProgram_;
    skyInvViewProj_ = s.uniform("uInvViewProj");
    skyCamPos_ = s.uniform("uCamPos");
    skyTop_ = s.uniform("uTop");
    skyHorizon_ = s.uniform("uHorizon");
    skyGround_ = s.uniform("uGround");
    skySunDir_ = s.uniform("uSunDir");
    skySunColor_ = s.uniform("uSunColor");
    skyExposure_ = s.uniform("uExposure");
    skyGroundBelow_ = s.uniform("uGroundBelow");
    skyBuilt_.ok = true;
    return true;
}

bool GlSceneRenderer::ensureParticleProgram() {
    if (particleBuilt_.tried) return particleBuilt_.ok;
    particleBuilt_.tried = true;
    std::string error;
    if (!particleProgram_.build(shaders::kParticleVertex, shaders::kParticleFragment, error)) {
        log::warn("The particle shader does not build, rain, snow and smoke are left out: {}", error);
        return false;
    }
    const GlProgram& p = particleProgram_;
    pViewProj_ = p.uniform("uViewProj");
    pCamRight_ = p.uniform("uCamRight");
    pCamPos_ = p.uniform("uCamPos");
    pFog_ = p.uniform("uFog");
    pExposure_ = p.uniform("uExposure");
    pPixelsPerUnit_ = p.uniform("uPixelsPerUnit");
    particleBuilt_.ok = true;
    return true;
}

bool GlSceneRenderer::init([[maybe_unused]] std::string& error) {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    softwareGl_ = renderer && std::string_view(renderer).find("llvmpipe") != std::string_view::npos;
    // The sky's grid over the whole screen, at the far plane.
    std::vector<float> grid;
    std::vector<std::uint16_t> gridIndices;
    for (int y = 0; y <= shaders::kSkyRows; ++y)
        for (int x = 0; x <= shaders::kSkyColumns; ++x) {
            grid.push_back(-1.0f + 2.0f * static_cast<float>(x) / shaders::kSkyColumns);
            grid.push_back(-1.0f + 2.0f * static_cast<float>(y) / shaders::kSkyRows);
        }
    for (int y = 0; y < shaders::kSkyRows; ++y)
        for (int x = 0; x < shaders::kSkyColumns; ++x) {
            const auto i = static_cast<std::uint16_t>(y * (shaders::kSkyColumns + 1) + x);
            const auto up = static_cast<std::uint16_t>(i + shaders::kSkyColumns + 1);
            for (std::uint16_t k : {i, static_cast<std::uint16_t>(i + 1), up, static_cast<std::uint16_t>(i + 1),
                                    static_cast<std::uint16_t>(up + 1), up})
                gridIndices.push_back(k);
        }
    skyIndexCount_ = static_cast<GLsizei>(gridIndices.size());
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glGenBuffers(1, &skyIbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gridIndices.size() * sizeof(std::uint16_t)),
                 gridIndices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &cornerVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(particleVao_);
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    static_assert(sizeof(ParticleSprite) == 16 * sizeof(float));
    for (GLuint a = 1; a <= 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSprite),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>((a - 1) * 4 * sizeof(float))));
        glVertexAttribDivisor(a, 1);
    }
    glGenVertexArrays(1, &batchVao_);
    glGenBuffers(1, &batchVbo_);
    glGenBuffers(1, &batchIbo_);
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo_);
    setVertexLayout();
    glBindVertexArray(0);
    return true;
}

void GlSceneRenderer::setVertexLayout() const {
    using BV = BatchVertex;
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BV), at(offsetof(BV, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(BV), at(offsetof(BV, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BV), at(offsetof(BV, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(BV), at(offsetof(BV, tint)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(BV), at(offsetof(BV, glow)));
}

GlSceneRenderer::MaterialState GlSceneRenderer::stateOf(const Material& m) {
    return {&m, m.color, m.texture, m.textureOffset, m.textureScale, m.shading, m.getFloat(kEmissionFactor, 0.0f)};
}

void GlSceneRenderer::appendSubmesh(const Renderer& r, const MeshPtr& meshPtr, std::size_t i, const Mat4& model,
                                    const glm::mat3& normalMat, std::vector<BatchVertex>& verts,
                                    std::vector<std::uint32_t>& out, const Vec3* eye) {
    const Mesh& mesh = *meshPtr;
    const Material& m = *r.material(i);
    const SubMesh& sm = mesh.submeshes[i];
    const float e = m.getFloat(kEmissionFactor, 0.0f);
    const float glow = m.shading == Shading::Unlit ? -1.0f - e : e;
    const float textured = textures_.get(m.texture) == textures_.white() ? 0.0f : 1.0f;
    const glm::vec4 tint(m.color.r, m.color.g, m.color.b, m.color.a);
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    // Each submesh takes its own copies of the vertices it uses, tinted with its material; corners
    // that draw alike are taken once.
    const std::vector<std::uint32_t>& alike = shared_.of(meshPtr, textured != 0.0f);
    const auto n = static_cast<std::uint32_t>(mesh.vertices.size());
    remap_.assign(n, kUnplaced);
    if (eye) placed_.resize(n);
    // Where a vertex lies in the world, worked out once.
    auto place = [&](std::uint32_t v) -> const Vec3& {
        if (remap_[v] == kUnplaced) {
            placed_[v] = transformPoint(model, mesh.vertices[v].position);
            remap_[v] = kPlaced;
        }
        return placed_[v];
    };
    auto take = [&](std::uint32_t v) {
        if (remap_[v] >= kPlaced) {
            const Vertex& src = mesh.vertices[v];
            const Vec3 p = remap_[v] == kPlaced ? placed_[v] : transformPoint(model, src.position);
            remap_[v] = static_cast<std::uint32_t>(verts.size());
            verts.push_back(
                {p, normalMat * src.normal, src.uv * m.textureScale + m.textureOffset, tint, glow, textured});
        }
        out.push_back(remap_[v]);
    };
    const std::size_t start = out.size();
    std::uint32_t k = 0;
    if (eye) {
        // Triangles that face away from the eye would be culled after going through the vertex
        // shader: they are left out here, with the corners only they use. A triangle shows its front
        // (clockwise on screen) to an eye on the side of its plane that cross(b - a, c - a) points
        // to; a mirror turns that round, as it turns the winding.
        for (; k + 3 <= sm.indexCount; k += 3) {
            const std::uint32_t* tri = &mesh.indices[sm.firstIndex + k];
            if (tri[0] >= n || tri[1] >= n || tri[2] >= n) continue;
            const std::uint32_t a = alike[tri[0]], b = alike[tri[1]], c = alike[tri[2]];
            const Vec3 &pa = place(a), &pb = place(b), &pc = place(c);
            const Vec3 normal = glm::cross(pb - pa, pc - pa);
            const Vec3 toEye = *eye - pa;
            const float away = mirrored ? -glm::dot(normal, toEye) : glm::dot(normal, toEye);
            // Only what plainly faces away: a triangle seen edge-on is kept (it may still touch a pixel).
            if (away < -kBackFaceSlack * glm::length(normal) * glm::length(toEye)) continue;
            take(a);
            take(b);
            take(c);
        }
    }
    for (; k < sm.indexCount; ++k) {
        const std::uint32_t v = mesh.indices[sm.firstIndex + k];
        if (v < n) take(alike[v]);
    }
    // Mirrored, the triangles turn round: wound back, their fronts stay fronts.
    if (mirrored && (out.size() - start) % 3 == 0)
        for (std::size_t t = start; t < out.size(); t += 3) std::swap(out[t + 1], out[t + 2]);
}

GlSceneRenderer::Batch& GlSceneRenderer::batchFor(GLuint texture, int mode, std::uint32_t lights) {
    for (std::size_t k = opaqueBatches_; k < batchCount_; ++k) {
        Batch& c = batches_[k];
        if (c.texture == texture && c.mode == mode && c.lights == lights) return c;
    }
    if (batchCount_ == batches_.size()) batches_.emplace_back();
    Batch& b = batches_[batchCount_++];
    b.texture = texture;
    b.mode = mode;
    b.lights = lights;
    b.indices.clear();
    return b;
}

void GlSceneRenderer::addToBatches(const Renderer& r, const MeshPtr& mesh, const Mat4& model, const Aabb& box) {
    glm::mat3 normalMat;
    if (!surfaceNormalMatrix(glm::mat3(model), normalMat)) return;
    // What no light reaches goes with the others of its kind into draws that skip the lights.
    const std::uint32_t lights = lightsReaching(box) != 0 ? allLights() : 0u;
    const std::size_t slots = std::min(r.materialCount(), mesh->submeshes.size());
    for (std::size_t i = 0; i < slots; ++i) {
        const Material* m = r.material(i).get();
        if (!opaque(m) || mesh->submeshes[i].indexCount == 0) continue;
        Batch& b = batchFor(textures_.get(m->texture), 0, lights);
        appendSubmesh(r, mesh, i, model, normalMat, batchVertices_, b.indices, &frame_.camPos);
    }
}

GlSceneRenderer::StaticMesh& GlSceneRenderer::staticMeshOf(const Renderer& r, const MeshPtr& mesh) {
    // A renderer's far mesh is kept baked beside its mesh: crossing its distance bakes neither again.
    StaticMesh& e = (mesh == r.farMesh && mesh != r.mesh ? farStatics_ : statics_)[&r];
    const std::size_t slots = std::min(r.materialCount(), mesh->submeshes.size());
    bool same = e.vao != 0 && e.mesh == mesh && e.revision == mesh->revision && e.states.size() == slots;
    for (std::size_t i = 0; same && i < slots; ++i) {
        const Material* m = r.material(i).get();
        same = m ? e.states[i] == stateOf(*m) : e.states[i].material == nullptr;
    }
    if (same) return e;
    // Baked again: new mesh, changed mesh or a material changed.
    e.mesh = mesh;
    e.revision = mesh->revision;
    e.keep.clear();
    e.states.clear();
    e.groups.clear();
    bakeVertices_.clear();
    bakeIndices_.clear();
    std::vector<std::pair<GLuint, std::vector<std::uint32_t>>> byTexture;
    const glm::mat3 identity3(1.0f);
    const Mat4 identity(1.0f);
    for (std::size_t i = 0; i < slots; ++i) {
        const MaterialPtr& m = r.material(i);
        e.keep.push_back(m);
        e.states.push_back(m ? stateOf(*m) : MaterialState{});
        if (!opaque(m.get()) || mesh->submeshes[i].indexCount == 0) continue;
        const GLuint tex = textures_.get(m->texture);
        auto it = std::find_if(byTexture.begin(), byTexture.end(), [tex](const auto& g) { return g.first == tex; });
        if (it == byTexture.end()) it = byTexture.insert(byTexture.end(), {tex, {}});
        appendSubmesh(r, mesh, i, identity, identity3, bakeVertices_, it->second);
    }
    // Plain surfaces are drawn first and on their own, with the shader that fetches no texel (a
    // renderer that shades in software pays for every texel, even one multiplied by nothing); the
    // depth test then spares the textured pixels they cover.
    std::stable_partition(byTexture.begin(), byTexture.end(),
                          [white = textures_.white()](const auto& g) { return g.first == white; });
    // Slabs across the longer of x and z; a triangle goes with the slab its middle lies in.
    const Aabb& mb = mesh->bounds;
    const int axis = mb.max.z - mb.min.z >= mb.max.x - mb.min.x ? 2 : 0;
    const float slabLength = std::max((mb.max[axis] - mb.min[axis]) / kSlabs, 1e-6f);
    for (auto& slab : e.slabBounds) slab.reset();
    for (auto& [tex, idx] : byTexture) {
        StaticMesh::Group g{
            tex, static_cast<std::uint32_t>(bakeIndices_.size()), static_cast<std::uint32_t>(idx.size()), {}};
        std::vector<std::uint32_t> bySlab[kSlabs];
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const Vec3 a = bakeVertices_[idx[t]].position, b = bakeVertices_[idx[t + 1]].position,
                       c = bakeVertices_[idx[t + 2]].position;
            const float mid = (a[axis] + b[axis] + c[axis]) / 3.0f;
            const int k = std::clamp(static_cast<int>((mid - mb.min[axis]) / slabLength), 0, kSlabs - 1);
            Aabb tri{glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))};
            if (e.slabBounds[k]) {
                tri.min = glm::min(tri.min, e.slabBounds[k]->min);
                tri.max = glm::max(tri.max, e.slabBounds[k]->max);
            }
            e.slabBounds[k] = tri;
            bySlab[k].insert(bySlab[k].end(), {idx[t], idx[t + 1], idx[t + 2]});
        }
        for (int k = 0; k < kSlabs; ++k) {
            g.slabStart[k] = static_cast<std::uint32_t>(bakeIndices_.size()) - g.first;
            bakeIndices_.insert(bakeIndices_.end(), bySlab[k].begin(), bySlab[k].end());
        }
        g.slabStart[kSlabs] = static_cast<std::uint32_t>(bakeIndices_.size()) - g.first;
        g.count = g.slabStart[kSlabs];
        e.groups.push_back(g);
    }
    e.indices.clear();
    e.facing.clear();
    if (softwareGl_) {
        e.indices = bakeIndices_;
        e.facing.reserve(bakeIndices_.size() / 3);
        for (std::size_t t = 0; t + 2 < bakeIndices_.size(); t += 3) {
            const Vec3 a = bakeVertices_[bakeIndices_[t]].position, b = bakeVertices_[bakeIndices_[t + 1]].position,
                       c = bakeVertices_[bakeIndices_[t + 2]].position;
            const Vec3 n = glm::cross(b - a, c - a);
            const float l = glm::length(n);
            e.facing.push_back({a, l > 0.0f ? n / l : Vec3(0.0f)});  // a point: never left out
        }
    }
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        setVertexLayout();
    } else {
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bakeVertices_.size() * sizeof(BatchVertex)),
                 bakeVertices_.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bakeIndices_.size() * sizeof(std::uint32_t)),
                 bakeIndices_.data(), GL_STATIC_DRAW);
    return e;
}

void GlSceneRenderer::drawStatic(const Renderer& r, const MeshPtr& mesh, const Mat4& model) {
    glm::mat3 normalMat;
    if (!surfaceNormalMatrix(glm::mat3(model), normalMat)) return;
    const StaticMesh& e = staticMeshOf(r, mesh);
    if (e.groups.empty()) return;
    // The slabs in view, by the renderer's own tests; one draw per group from the first to the last.
    int lo = kSlabs, hi = -1;
    std::optional<Aabb> seen;
    for (int k = 0; k < kSlabs; ++k) {
        if (!e.slabBounds[k]) continue;
        Aabb w = transformedBounds(model, e.slabBounds[k]->min, e.slabBounds[k]->max);
        if (!boxInView(frame_.viewProj, w) || boxBeyondFog(w, frame_.camPos, fogEnd_)) continue;
        lo = std::min(lo, k);
        hi = k;
        if (seen) {
            w.min = glm::min(w.min, seen->min);
            w.max = glm::max(w.max, seen->max);
        }
        seen = w;
    }
    if (!seen) return;
    glBindVertexArray(e.vao);
    // With software vertex shading, only the triangles of those slabs that face the eye are sent.
    // The test is the one gathered meshes take, made in the mesh's own space: there a triangle's
    // plane has the eye on its front side exactly when it has in the world, mirrored or not (the
    // mirror also turns the winding round).
    std::vector<std::uint32_t>& ranges = frontRanges_;
    ranges.clear();
    if (!e.facing.empty()) {
        const Vec3 eye(glm::inverse(model) * glm::vec4(frame_.camPos, 1.0f));
        frontIndices_.clear();
        for (const StaticMesh::Group& g : e.groups) {
            const auto first = static_cast<std::uint32_t>(frontIndices_.size());
            for (std::uint32_t k = g.first + g.slabStart[lo]; k < g.first + g.slabStart[hi + 1]; k += 3) {
                const StaticMesh::Facing& f = e.facing[k / 3];
                const Vec3 toEye = eye - f.corner;
                const float away = glm::dot(f.normal, toEye);
                // Only what plainly faces away: a triangle seen edge-on is kept.
                if (away < 0.0f && away * away > kBackFaceSlack * kBackFaceSlack * glm::dot(toEye, toEye)) continue;
                frontIndices_.insert(frontIndices_.end(), e.indices.begin() + k, e.indices.begin() + k + 3);
            }
            ranges.push_back(first);
            ranges.push_back(static_cast<std::uint32_t>(frontIndices_.size()) - first);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(frontIndices_.size() * sizeof(std::uint32_t)),
                     frontIndices_.data(), GL_STREAM_DRAW);
    }
    setModel(model, normalMat);
    useLights(lightsReaching(*seen));
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;  // turns the triangles round
    if (mirrored) glFrontFace(GL_CCW);
    for (std::size_t gi = 0; gi < e.groups.size(); ++gi) {
        const StaticMesh::Group& g = e.groups[gi];
        std::uint32_t first = g.first + g.slabStart[lo], count = g.slabStart[hi + 1] - g.slabStart[lo];
        if (!ranges.empty()) {
            first = ranges[2 * gi];
            count = ranges[2 * gi + 1];
        }
        if (count == 0) continue;
        useMeshShader(g.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(count / 3);
    }
    if (mirrored) glFrontFace(GL_CW);
}

void GlSceneRenderer::uploadBatches() {
    // Plain opaque surfaces first (they cost the least), so the depth test spares the textured
    // pixels they cover.
    std::stable_partition(batches_.begin(), batches_.begin() + static_cast<std::ptrdiff_t>(opaqueBatches_),
                          [white = textures_.white()](const Batch& b) { return b.texture == white; });
    batchIndices_.clear();
    for (std::size_t k = 0; k < batchCount_; ++k) {
        Batch& b = batches_[k];
        b.firstIndex = static_cast<std::uint32_t>(batchIndices_.size());
        batchIndices_.insert(batchIndices_.end(), b.indices.begin(), b.indices.end());
    }
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertices_.size() * sizeof(BatchVertex)),
                 batchVertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchIndices_.size() * sizeof(std::uint32_t)),
                 batchIndices_.data(), GL_STREAM_DRAW);
}

void GlSceneRenderer::drawBatch(const Batch& b) {
    if (b.indices.empty()) return;
    useLights(b.lights);
    glUniform1i(useMeshShader(b.texture).mode, b.mode);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(b.indices.size() / 3);
}

void GlSceneRenderer::refreshLists(Engine& engine) {
    if (engine.structureRevision() == seenRevision_) return;
    seenRevision_ = engine.structureRevision();
    renderers_.clear();
    lights_.clear();
    particleSystems_.clear();
    for (const auto& o : engine.objects()) {
        if (o->destroyed()) continue;
        for (const auto& c : o->components()) {
            if (auto* r = dynamic_cast<Renderer*>(c.get()))
                renderers_.push_back(r);
            else if (auto* l = dynamic_cast<Light*>(c.get()))
                lights_.push_back(l);
            else if (auto* p = dynamic_cast<ParticleSystem*>(c.get()))
                particleSystems_.push_back(p);
        }
    }
    shared_.forgetUnused();
    // Baked meshes of renderers that are gone.
    for (auto* baked : {&statics_, &farStatics_})
        for (auto it = baked->begin(); it != baked->end();) {
            if (std::find(renderers_.begin(), renderers_.end(), it->first) == renderers_.end()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = baked->erase(it);
            } else {
                ++it;
            }
        }
}

void GlSceneRenderer::drawSky(Engine& engine, const Mat4& viewProj, Vec3 camPos) {
    if (!ensureSkyProgram()) return;
    const RenderSettings& rs = engine.renderSettings();
    skyProgram_.use();
    const Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(skyCamPos_, 1, glm::value_ptr(camPos));
    const float sl = glm::length(rs.sunDirection);
    const Vec3 top = rgb(rs.skyTop), hor = rgb(rs.skyHorizon), ground = rgb(rs.fogColor),
               sd = sl > 0.0f ? rs.sunDirection / sl : Vec3(0, -1, 0), sc = rgb(rs.sunColor);
    glUniform3fv(skyTop_, 1, glm::value_ptr(top));
    glUniform3fv(skyHorizon_, 1, glm::value_ptr(hor));
    glUniform3fv(skyGround_, 1, glm::value_ptr(ground));
    glUniform3fv(skySunDir_, 1, glm::value_ptr(sd));
    glUniform3fv(skySunColor_, 1, glm::value_ptr(sc));
    glUniform1f(skyExposure_, rs.exposure);
    glUniform1f(skyGroundBelow_, shaders::kSkyGroundBelow);
    // Only the rows of the grid that show more than the ground colour the frame was cleared to:
    // with the camera looking down the road, the sky is a band over the horizon.
    constexpr float kMargin = 0.01f;  // against rounding between this and the shader
    int firstRow = shaders::kSkyRows, lastRow = -1;
    for (int y = 0; y <= shaders::kSkyRows; ++y) {
        bool above = false;
        for (int x = 0; x <= shaders::kSkyColumns && !above; ++x) {
            const glm::vec4 p = inv * glm::vec4(-1.0f + 2.0f * static_cast<float>(x) / shaders::kSkyColumns,
                                                -1.0f + 2.0f * static_cast<float>(y) / shaders::kSkyRows, 1.0f, 1.0f);
            if (p.w == 0.0f) {
                above = true;
                break;
            }
            const Vec3 d = Vec3(p) / p.w - camPos;
            const float len = glm::length(d);
            above = len <= 0.0f || d.y / len > shaders::kSkyGroundBelow - kMargin;
        }
        if (!above) continue;
        // Grid line y bounds rows y - 1 and y.
        firstRow = std::min(firstRow, std::max(0, y - 1));
        lastRow = std::max(lastRow, std::min(shaders::kSkyRows - 1, y));
    }
    if (lastRow < firstRow) return;
    const int indicesPerRow = shaders::kSkyColumns * 6;
    const GLsizei count = (lastRow - firstRow + 1) * indicesPerRow;
    glBindVertexArray(skyVao_);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDrawElements(
        GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(firstRow * indicesPerRow) * sizeof(std::uint16_t)));
    ++stats_.drawCalls;
    stats_.triangles += count / 3;
}

bool GlSceneRenderer::setFrameUniforms(Engine& engine, const Mat4& viewProj, Vec3 camPos) {
    const RenderSettings& rs = engine.renderSettings();
    const float sl = glm::length(rs.sunDirection);
    const float fogSpan = std::max(rs.fogEnd - rs.fogStart, 1e-3f);
    // Silhouettes light up the more the darker the sky's light: at night, not by day.
    const float skyLight = 0.2126f * (rs.sunColor.r + rs.ambient.r) + 0.7152f * (rs.sunColor.g + rs.ambient.g) +
                           0.0722f * (rs.sunColor.b + rs.ambient.b);
    FrameValues& f = frame_;
    f.viewProj = viewProj;
    f.sunDir = sl > 0.0f ? rs.sunDirection / sl : Vec3(0, -1, 0);
    f.sunColor = rgb(rs.sunColor);
    f.ambient = rgb(rs.ambient);
    f.camPos = camPos;
    f.fogLit = rgb(rs.fogColor) * rs.exposure;
    f.fog = Vec2(1.0f / fogSpan, -rs.fogStart / fogSpan);
    f.exposure = rs.exposure;
    f.rim = std::clamp((0.6f - skyLight) * 4.0f, 0.0f, 1.5f);
    ++frameNumber_;
    blackFog_ = false;

    // The nearest enabled lights that can reach anything in view.
    nearLights_.clear();
    for (Light* l : lights_) {
        // The sun comes from the render settings; directional light components stand for it.
        if (!l->isActiveAndEnabled() || l->intensity <= 0.0f || l->type == LightType::Directional) continue;
        const float d = glm::length(l->gameObject().position() - camPos);
        if (d - l->range > rs.fogEnd) continue;
        nearLights_.emplace_back(d, l);
    }
    const std::size_t n = std::min<std::size_t>(nearLights_.size(), shaders::kMaxLights);
    std::partial_sort(nearLights_.begin(), nearLights_.begin() + static_cast<std::ptrdiff_t>(n), nearLights_.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    frameLights_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const Light& l = *nearLights_[i].second;
        const Vec3 p = l.gameObject().position() + engine.drawOffset(l.gameObject());
        const Vec3 dir = l.gameObject().rotation() * Vec3(0, 0, 1);
        const float range = std::max(l.range, 0.01f);
        const float cosHalf =
            l.type == LightType::Spot ? std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f)) : -2.0f;
        frameLights_.push_back({glm::vec4(p, range), glm::vec4(rgb(l.color) * l.intensity, 1.0f),
                                glm::vec4(dir, cosHalf), lightReach(p, dir, range, cosHalf)});
    }
    stats_.lights = static_cast<int>(n);
    // The variant that holds every light of the frame must build; draws that take fewer lights
    // use it too if theirs does not.
    fullVariant_ = variantFor(n);
    if (!ensureMeshShaders(fullVariant_)) return false;
    current_ = nullptr;
    useLights(allLights());
    return true;
}

std::size_t GlSceneRenderer::variantFor(std::size_t lights) {
    std::size_t v = 0;
    while (static_cast<std::size_t>(shaders::kLightVariants[v]) < lights) ++v;
    return v;
}

std::uint32_t GlSceneRenderer::lightsReaching(const Aabb& box) const {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < frameLights_.size(); ++i) {
        const FrameLight& l = frameLights_[i];
        if (!l.reach.overlaps(box)) continue;
        const Vec3 p(l.pos);
        const Vec3 d = glm::clamp(p, box.min, box.max) - p;
        if (glm::dot(d, d) <= l.pos.w * l.pos.w) mask |= 1u << i;
    }
    return mask;
}

void GlSceneRenderer::useLights(std::uint32_t mask) {
    std::size_t v = variantFor(static_cast<std::size_t>(std::popcount(mask)));
    if (!ensureMeshShaders(v)) v = fullVariant_;
    if (v != lightVariant_) current_ = nullptr;
    lightVariant_ = v;
    // Brings the variant's programs up to date with the frame, the placement and the lights.
    Held& held = held_[v];
    const bool frame = held.frame != frameNumber_, model = held.model != modelNumber_;
    const bool fog = frame || held.blackFog != blackFog_, lights = frame || held.lights != mask;
    if (!frame && !model && !fog && !lights) return;
    const auto slots = static_cast<std::size_t>(shaders::kLightVariants[v]);
    glm::vec4 pos[shaders::kMaxLights], col[shaders::kMaxLights], dir[shaders::kMaxLights];
    if (lights && slots > 0) {
        std::size_t k = 0;
        for (std::size_t i = 0; i < frameLights_.size(); ++i)
            if (mask & (1u << i)) {
                pos[k] = frameLights_[i].pos;
                col[k] = frameLights_[i].color;
                dir[k] = frameLights_[i].dir;
                ++k;
            }
        for (; k < slots; ++k) {  // unused slots: black lights that reach nothing
            pos[k] = glm::vec4(0.0f, -1e6f, 0.0f, 1.0f);
            col[k] = glm::vec4(0.0f);
            dir[k] = glm::vec4(0.0f, 0.0f, 1.0f, -2.0f);
        }
    }
    const FrameValues& f = frame_;
    const Vec3 fogLit = blackFog_ ? Vec3(0.0f) : f.fogLit;
    for (MeshShader& ms : meshShaders_[v]) {
        const MeshUniforms& u = ms.u;
        ms.program.use();
        if (frame) {
            glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
            glUniform3fv(u.sunDir, 1, glm::value_ptr(f.sunDir));
            glUniform3fv(u.sunColor, 1, glm::value_ptr(f.sunColor));
            glUniform3fv(u.ambient, 1, glm::value_ptr(f.ambient));
            glUniform3fv(u.camPos, 1, glm::value_ptr(f.camPos));
            glUniform2fv(u.fog, 1, glm::value_ptr(f.fog));
            glUniform1f(u.exposure, f.exposure);
            glUniform1f(u.rim, f.rim);
            glUniform1i(u.tex, 0);
            glUniform1i(u.mode, 0);
        }
        if (fog) glUniform3fv(u.fogLit, 1, glm::value_ptr(fogLit));
        if (model) {
            glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model_));
            glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat_));
        }
        if (lights && slots > 0) {
            glUniform4fv(u.lightPos, static_cast<GLsizei>(slots), glm::value_ptr(pos[0]));
            glUniform4fv(u.lightColor, static_cast<GLsizei>(slots), glm::value_ptr(col[0]));
            glUniform4fv(u.lightDir, static_cast<GLsizei>(slots), glm::value_ptr(dir[0]));
        }
    }
    held = {frameNumber_, modelNumber_, mask, blackFog_};
    current_ = nullptr;
}

const GlSceneRenderer::MeshUniforms& GlSceneRenderer::useMeshShader(GLuint texture) {
    const std::size_t k = texture == textures_.white() ? kPlainShader : kTexturedShader;
    MeshShader& ms = meshShaders_[lightVariant_][k];
    if (&ms != current_) {
        ms.program.use();
        current_ = &ms;
    }
    if (k == kTexturedShader && texture != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    return ms.u;
}

void GlSceneRenderer::setModel(const Mat4& model, const glm::mat3& normalMat) {
    model_ = model;
    normalMat_ = normalMat;
    ++modelNumber_;
}

void GlSceneRenderer::drawParticles(Engine& engine, const Mat4& viewProj, Vec3 camPos, Vec3 camRight, Vec3 ahead,
                                    int width, int height, float dt) {
    // The weather falls over the road ahead of the camera.
    const float aheadLength = glm::length(Vec2(ahead.x, ahead.z));
    if (aheadLength > 1e-4f)
        particleSim_.setWeatherCentre(camPos + Vec3(ahead.x, 0.0f, ahead.z) / aheadLength * kWeatherAhead);
    particleSim_.step(particleSystems_, dt);
    sprites_.clear();
    particleSim_.collect(sprites_);
    // What is faded out, lies wholly outside the view or past the fog's end gives no pixels: it is
    // not sent (a sprite reaches no farther than its width and height from its middle, however it
    // is turned).
    const ViewPlanes view(viewProj);
    const float fogEnd = engine.renderSettings().fogEnd;
    std::erase_if(sprites_, [&](const ParticleSprite& p) {
        const float reach = p.size.x + p.size.y;
        return p.color.a <= 0.0f || view.ballOutside(p.position, reach) ||
               (fogEnd > 0.0f && glm::length(p.position - camPos) - std::max(p.size.x, p.size.y) >= fogEnd);
    });
    stats_.particles = static_cast<int>(sprites_.size());
    if (sprites_.empty()) return;
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = sprites_.size() * sizeof(ParticleSprite);
    if (sprites_.size() > instanceCapacity_) {
        instanceCapacity_ = std::max(sprites_.size(), instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(ParticleSprite)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), sprites_.data());
    if (!ensureParticleProgram()) return;
    particleProgram_.use();
    glUniformMatrix4fv(pViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(pCamRight_, 1, glm::value_ptr(camRight));
    glUniform3fv(pCamPos_, 1, glm::value_ptr(camPos));
    const RenderSettings& rs = engine.renderSettings();
    glUniform2f(pFog_, rs.fogStart, rs.fogEnd);
    glUniform1f(pExposure_, rs.exposure);
    // How wide a unit across the view is on the screen at a distance of one (clip w).
    const glm::vec4 across = viewProj * glm::vec4(camRight, 0.0f);
    glUniform1f(pPixelsPerUnit_, glm::length(Vec2(across.x * static_cast<float>(width) * 0.5f,
                                                  across.y * static_cast<float>(height) * 0.5f)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(sprites_.size()));
    ++stats_.drawCalls;
    stats_.triangles += 2 * static_cast<int>(sprites_.size());
}

void GlSceneRenderer::draw(Engine& engine, int width, int height, float dt) {
    stats_ = {};
    refreshLists(engine);
    glViewport(0, 0, width, height);
    Camera* cam = engine.mainCamera();
    if (!cam || !cam->isActiveAndEnabled()) {
        const Color c = engine.renderSettings().fogColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    if (renderers_.empty() && particleSystems_.empty()) {
        // Nothing in the world to draw (a menu or a loading screen): the camera's background
        // colour, as the scene sets it, with no sky to compile a program for.
        const Color c = cam->background;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    const Mat4 viewProj = cam->viewProjection(aspect);
    const Vec3 camPos = cam->gameObject().position();
    const Quat camRot = cam->gameObject().rotation();
    // Cleared to the sky's ground colour: the sky is drawn only where it shows more than that.
    // Clearing every buffer also spares tiled renderers from reading the last frame back.
    const RenderSettings& rs = engine.renderSettings();
    glClearColor(rs.fogColor.r * rs.exposure, rs.fogColor.g * rs.exposure, rs.fogColor.b * rs.exposure, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    if (!setFrameUniforms(engine, viewProj, camPos)) {
        drawSky(engine, viewProj, camPos);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
        return;
    }
    glActiveTexture(GL_TEXTURE0);
    boundTexture_ = 0;
    models_.clear();
    boxes_.clear();
    transparent_.clear();
    opaque_.clear();
    batchCount_ = 0;
    opaqueBatches_ = 0;
    batchVertices_.clear();
    const float fogEnd = engine.renderSettings().fogEnd;
    fogEnd_ = fogEnd;
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled() || !r->mesh || r->mesh->indices.empty()) continue;
        // What moves in fixed steps is drawn where it is at the frame's game time.
        const Vec3 offset = engine.drawOffset(r->gameObject());
        Mat4 model = r->gameObject().worldMatrix();
        Aabb box = r->worldBounds();
        if (offset != Vec3(0.0f)) {
            model = glm::translate(Mat4(1.0f), offset) * model;
            box.min += offset;
            box.max += offset;
        }
        // The tests Renderer::isVisible makes, so that what the game asks and what is drawn agree.
        if (!boxInView(viewProj, box) || boxBeyondFog(box, camPos, fogEnd)) {
            ++stats_.renderersCulled;
            continue;
        }
        ++stats_.renderersDrawn;
        const auto index = static_cast<std::uint32_t>(models_.size());
        models_.push_back(model);
        boxes_.push_back(box);
        const Vec3 centre = (box.min + box.max) * 0.5f;
        const float distance = glm::length(centre - camPos);
        const MeshPtr* mesh = r->farMesh && distance > r->farDistance ? &r->farMesh : &r->mesh;
        opaque_.push_back({distance + glm::length(box.max - box.min) * 0.5f, index, r, mesh});
        const std::size_t slots = std::min(r->materialCount(), (*mesh)->submeshes.size());
        for (std::size_t i = 0; i < slots; ++i) {
            const Material* m = r->material(i).get();
            if (m && !opaque(m) && (*mesh)->submeshes[i].indexCount > 0)
                transparent_.push_back({distance, index, r, mesh, static_cast<std::uint32_t>(i)});
        }
    }
    // Near, small things first so that the depth test spares the pixels of what lies behind them.
    std::sort(opaque_.begin(), opaque_.end(), [](const Opaque& a, const Opaque& b) { return a.key < b.key; });
    // Opaque surfaces show their fronts only (wound clockwise on screen, as the world's left-handed
    // meshes come out of the projection): the backs of closed shapes are never seen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // The big meshes first, while the small ones are still to be gathered: a renderer that draws
    // in threads once a frame is flushed gets them going on what is sent so far.
    std::size_t bigVertices = 0, smallVertices = 0;
    for (const Opaque& o : opaque_) {
        const std::size_t vertices = (*o.mesh)->vertices.size();
        if (vertices <= kBatchVertexLimit) {
            smallVertices += vertices;
            continue;
        }
        const int callsBefore = stats_.drawCalls;
        drawStatic(*o.renderer, *o.mesh, models_[o.model]);
        if (stats_.drawCalls > callsBefore) bigVertices += vertices;
    }
    if (softwareGl_ && stats_.drawCalls > 0) glFlush();
    // Then the small ones, nearest first, in parts: each part but the last is sent and flushed as
    // soon as it is gathered (the last goes out with the blended surfaces). A part holds about as
    // many vertices as the big meshes sent before it, which keep those threads busy meanwhile, and
    // never fewer than a share of kGatherParts.
    const std::size_t parts =
        softwareGl_ ? std::clamp<std::size_t>(
                          smallVertices / std::max<std::size_t>({bigVertices, smallVertices / kGatherParts, 1}), 1,
                          kGatherParts)
                    : 1;
    const Mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    std::size_t next = 0, gathered = 0;
    for (std::size_t part = 1;; ++part) {
        const bool last = part == parts;
        const std::size_t until = smallVertices * part / parts;
        for (; next < opaque_.size() && (last || gathered < until); ++next) {
            const Opaque& o = opaque_[next];
            const std::size_t vertices = (*o.mesh)->vertices.size();
            if (vertices > kBatchVertexLimit) continue;
            addToBatches(*o.renderer, *o.mesh, models_[o.model], boxes_[o.model]);
            gathered += vertices;
        }
        if (last) break;
        opaqueBatches_ = batchCount_;
        uploadBatches();
        setModel(identity, identity3);
        for (std::size_t k = 0; k < opaqueBatches_; ++k) drawBatch(batches_[k]);
        glFlush();
        batchCount_ = 0;
        opaqueBatches_ = 0;
        batchVertices_.clear();
    }
    opaqueBatches_ = batchCount_;

    // Transparent surfaces back to front: a run of one texture is one draw, plain ones join any
    // run. Additive light does not care for order: one draw per texture, after them.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    const GLuint white = textures_.white();
    Batch* run = nullptr;
    for (const Transparent& t : transparent_) {
        const Material& m = *t.renderer->material(t.submesh);
        if (m.shading != Shading::Transparent) continue;
        const GLuint tex = textures_.get(m.texture);
        if (!run || (tex != run->texture && tex != white && run->texture != white)) {
            if (batchCount_ == batches_.size()) batches_.emplace_back();
            run = &batches_[batchCount_++];
            run->texture = tex;
            run->mode = 0;
            run->lights = allLights();
            run->indices.clear();
        } else if (run->texture == white) {
            run->texture = tex;
        }
        const Mat4& model = models_[t.model];
        glm::mat3 normalMat;
        if (!surfaceNormalMatrix(glm::mat3(model), normalMat)) continue;
        appendSubmesh(*t.renderer, *t.mesh, t.submesh, model, normalMat, batchVertices_, run->indices);
    }
    const std::size_t blendedEnd = batchCount_;
    const std::size_t firstAdditive = batchCount_;
    for (const Transparent& t : transparent_) {
        const Material& m = *t.renderer->material(t.submesh);
        if (m.shading != Shading::Additive) continue;
        const GLuint tex = textures_.get(m.texture);
        Batch* b = nullptr;
        for (std::size_t k = firstAdditive; k < batchCount_ && !b; ++k)
            if (batches_[k].texture == tex || (tex == white && k == firstAdditive)) b = &batches_[k];
        if (!b) {
            if (batchCount_ == batches_.size()) batches_.emplace_back();
            b = &batches_[batchCount_++];
            b->texture = tex;
            b->mode = 2;
            b->lights = 0;  // additive light is not lit
            b->indices.clear();
        } else if (b->texture == white) {
            b->texture = tex;
        }
        const Mat4& model = models_[t.model];
        glm::mat3 normalMat;
        if (!surfaceNormalMatrix(glm::mat3(model), normalMat)) continue;
        appendSubmesh(*t.renderer, *t.mesh, t.submesh, model, normalMat, batchVertices_, b->indices);
    }

    uploadBatches();
    setModel(identity, identity3);
    for (std::size_t k = 0; k < opaqueBatches_; ++k) drawBatch(batches_[k]);
    glDisable(GL_CULL_FACE);

    // The sky fills only what nothing covered (it lies at the far plane).
    drawSky(engine, viewProj, camPos);
    current_ = nullptr;
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(batchVao_);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (std::size_t k = opaqueBatches_; k < blendedEnd; ++k) drawBatch(batches_[k]);
    // Light adds its colour weighted by its texture's alpha and fades into the distance (black fog).
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    blackFog_ = true;
    for (std::size_t k = firstAdditive; k < batchCount_; ++k) drawBatch(batches_[k]);

    drawParticles(engine, viewProj, camPos, camRot * Vec3(1, 0, 0), camRot * Vec3(0, 0, 1), width, height, dt);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace rl::gl
