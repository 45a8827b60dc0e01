#include "platform/gl/GlSceneRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Light.h"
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

bool opaque(const Material* m) { return m && m->shading != Shading::Transparent && m->shading != Shading::Additive; }

}  // namespace

GlSceneRenderer::GlSceneRenderer(std::string dataDir) : textures_(std::move(dataDir)) {}

GlSceneRenderer::~GlSceneRenderer() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (cornerVbo_) glDeleteBuffers(1, &cornerVbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (batchVao_) glDeleteVertexArrays(1, &batchVao_);
    if (batchVbo_) glDeleteBuffers(1, &batchVbo_);
    if (batchIbo_) glDeleteBuffers(1, &batchIbo_);
}

bool GlSceneRenderer::init(std::string& error) {
    if (!meshProgram_.build(shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
    if (!skyProgram_.build(shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    if (!particleProgram_.build(shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
    const GlProgram& m = meshProgram_;
    mu_ = {m.uniform("uModel"),      m.uniform("uViewProj"),  m.uniform("uNormalMat"), m.uniform("uUvTransform"),
           m.uniform("uTex"),        m.uniform("uColor"),     m.uniform("uEmission"),  m.uniform("uMode"),
           m.uniform("uSunDir"),     m.uniform("uSunColor"),  m.uniform("uAmbient"),   m.uniform("uCamPos"),
           m.uniform("uFogColor"),   m.uniform("uFog"),       m.uniform("uExposure"),  m.uniform("uLightCount"),
           m.uniform("uLightPos"),   m.uniform("uLightColor"), m.uniform("uLightDir")};
    const GlProgram& s = skyProgram_;
    skyInvViewProj_ = s.uniform("uInvViewProj");
    skyCamPos_ = s.uniform("uCamPos");
    skyTop_ = s.uniform("uTop");
    skyHorizon_ = s.uniform("uHorizon");
    skyGround_ = s.uniform("uGround");
    skySunDir_ = s.uniform("uSunDir");
    skySunColor_ = s.uniform("uSunColor");
    skyExposure_ = s.uniform("uExposure");
    const GlProgram& p = particleProgram_;
    pViewProj_ = p.uniform("uViewProj");
    pCamRight_ = p.uniform("uCamRight");
    pCamPos_ = p.uniform("uCamPos");
    pFog_ = p.uniform("uFog");
    pTex_ = p.uniform("uTex");
    pExposure_ = p.uniform("uExposure");

    glGenVertexArrays(1, &emptyVao_);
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
    static_assert(sizeof(ParticleSprite) == 12 * sizeof(float));
    for (GLuint a = 1; a <= 3; ++a) {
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
    using BV = BatchVertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BV), reinterpret_cast<const void*>(offsetof(BV, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(BV), reinterpret_cast<const void*>(offsetof(BV, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BV), reinterpret_cast<const void*>(offsetof(BV, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(BV), reinterpret_cast<const void*>(offsetof(BV, tint)));
    glBindVertexArray(0);
    // Draws of single meshes have no tint array: they read this constant (colour white, no glow).
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 0.0f);
    return true;
}

void GlSceneRenderer::addToBatches(const Renderer& r, const Mat4& model) {
    const Mesh& mesh = *r.mesh;
    const glm::mat3 linear(model);
    if (std::abs(glm::determinant(linear)) < 1e-12f) return;  // scaled to nothing
    const glm::mat3 normalMat = glm::transpose(glm::inverse(linear));
    const std::size_t slots = std::min(r.materialCount(), mesh.submeshes.size());
    for (std::size_t i = 0; i < slots; ++i) {
        const Material* m = r.material(i).get();
        const SubMesh& sm = mesh.submeshes[i];
        if (!opaque(m) || sm.indexCount == 0) continue;
        const GLuint tex = textures_.get(m->texture);
        const glm::vec4 uv(m->textureScale.x, m->textureScale.y, m->textureOffset.x, m->textureOffset.y);
        const int mode = m->shading == Shading::Unlit ? 1 : 0;
        Batch* b = nullptr;
        for (std::size_t k = 0; k < batchCount_ && !b; ++k) {
            Batch& c = batches_[k];
            if (c.texture == tex && c.mode == mode && c.uvTransform == uv) b = &c;
        }
        if (!b) {
            if (batchCount_ == batches_.size()) batches_.emplace_back();
            b = &batches_[batchCount_++];
            b->texture = tex;
            b->uvTransform = uv;
            b->mode = mode;
            b->indices.clear();
        }
        // Each submesh takes its own copies of the vertices it uses, tinted with its material.
        const glm::vec4 tint(m->color.r, m->color.g, m->color.b, m->getFloat(kEmissionFactor, 0.0f));
        remap_.assign(mesh.vertices.size(), ~0u);
        for (std::uint32_t k = 0; k < sm.indexCount; ++k) {
            const std::uint32_t v = mesh.indices[sm.firstIndex + k];
            if (remap_[v] == ~0u) {
                remap_[v] = static_cast<std::uint32_t>(batchVertices_.size());
                const Vertex& src = mesh.vertices[v];
                batchVertices_.push_back(
                    {Vec3(model * glm::vec4(src.position, 1.0f)), normalMat * src.normal, src.uv, tint});
            }
            b->indices.push_back(remap_[v]);
        }
    }
}

void GlSceneRenderer::drawBatches() {
    if (batchCount_ == 0) return;
    // Fewest texture switches: batches of one texture one after the other.
    std::sort(batches_.begin(), batches_.begin() + static_cast<std::ptrdiff_t>(batchCount_),
              [](const Batch& a, const Batch& b) { return a.texture < b.texture; });
    batchIndices_.clear();
    for (std::size_t k = 0; k < batchCount_; ++k) {
        Batch& b = batches_[k];
        b.firstIndex = static_cast<std::uint32_t>(batchIndices_.size());
        batchIndices_.insert(batchIndices_.end(), b.indices.begin(), b.indices.end());
    }
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertices_.size() * sizeof(BatchVertex)), batchVertices_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchIndices_.size() * sizeof(std::uint32_t)),
                 batchIndices_.data(), GL_STREAM_DRAW);
    const Mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    glUniformMatrix4fv(mu_.model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(mu_.normalMat, 1, GL_FALSE, glm::value_ptr(identity3));
    lastModel_ = nullptr;
    for (std::size_t k = 0; k < batchCount_; ++k) {
        const Batch& b = batches_[k];
        glUniform4fv(mu_.uvTransform, 1, glm::value_ptr(b.uvTransform));
        glUniform4f(mu_.color, 1.0f, 1.0f, 1.0f, 1.0f);
        glUniform1f(mu_.emission, 0.0f);
        glUniform1i(mu_.mode, b.mode);
        if (b.texture != boundTexture_) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            boundTexture_ = b.texture;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(b.indices.size() / 3);
    }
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
    meshes_.prune();
}

void GlSceneRenderer::drawSky(Engine& engine, const Mat4& viewProj, Vec3 camPos) {
    const RenderSettings& rs = engine.renderSettings();
    skyProgram_.use();
    const Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(skyCamPos_, 1, glm::value_ptr(camPos));
    const Vec3 top = rgb(rs.skyTop), hor = rgb(rs.skyHorizon), ground = rgb(rs.fogColor), sd = rs.sunDirection,
               sc = rgb(rs.sunColor);
    glUniform3fv(skyTop_, 1, glm::value_ptr(top));
    glUniform3fv(skyHorizon_, 1, glm::value_ptr(hor));
    glUniform3fv(skyGround_, 1, glm::value_ptr(ground));
    glUniform3fv(skySunDir_, 1, glm::value_ptr(sd));
    glUniform3fv(skySunColor_, 1, glm::value_ptr(sc));
    glUniform1f(skyExposure_, rs.exposure);
    glBindVertexArray(emptyVao_);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    ++stats_.triangles;
}

void GlSceneRenderer::setFrameUniforms(Engine& engine, const Mat4& viewProj, Vec3 camPos) {
    const RenderSettings& rs = engine.renderSettings();
    meshProgram_.use();
    glUniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    const float sl = glm::length(rs.sunDirection);
    const Vec3 sd = sl > 0.0f ? rs.sunDirection / sl : Vec3(0, -1, 0);
    const Vec3 sc = rgb(rs.sunColor), amb = rgb(rs.ambient), fc = rgb(rs.fogColor);
    glUniform3fv(mu_.sunDir, 1, glm::value_ptr(sd));
    glUniform3fv(mu_.sunColor, 1, glm::value_ptr(sc));
    glUniform3fv(mu_.ambient, 1, glm::value_ptr(amb));
    glUniform3fv(mu_.camPos, 1, glm::value_ptr(camPos));
    glUniform3fv(mu_.fogColor, 1, glm::value_ptr(fc));
    glUniform2f(mu_.fog, rs.fogStart, rs.fogEnd);
    glUniform1f(mu_.exposure, rs.exposure);
    glUniform1i(mu_.tex, 0);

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
    glm::vec4 pos[shaders::kMaxLights], col[shaders::kMaxLights], dir[shaders::kMaxLights];
    for (std::size_t i = 0; i < n; ++i) {
        const Light& l = *nearLights_[i].second;
        const Vec3 p = l.gameObject().position();
        const Vec3 f = l.gameObject().rotation() * Vec3(0, 0, 1);
        pos[i] = glm::vec4(p, std::max(l.range, 0.01f));
        col[i] = glm::vec4(rgb(l.color) * l.intensity, 1.0f);
        const float cosHalf = l.type == LightType::Spot ? std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f)) : -2.0f;
        dir[i] = glm::vec4(f, cosHalf);
    }
    stats_.lights = static_cast<int>(n);
    glUniform1i(mu_.lightCount, static_cast<GLint>(n));
    if (n > 0) {
        glUniform4fv(mu_.lightPos, static_cast<GLsizei>(n), glm::value_ptr(pos[0]));
        glUniform4fv(mu_.lightColor, static_cast<GLsizei>(n), glm::value_ptr(col[0]));
        glUniform4fv(mu_.lightDir, static_cast<GLsizei>(n), glm::value_ptr(dir[0]));
    }
}

void GlSceneRenderer::drawSubmesh(const Renderer& r, const Mat4& model, std::uint32_t submesh, const Material& m) {
    const Mesh& mesh = *r.mesh;
    const SubMesh& sm = mesh.submeshes[submesh];
    if (sm.indexCount == 0) return;
    // Submeshes of one renderer share its matrices: send them once.
    if (&model != lastModel_) {
        const glm::mat3 linear(model);
        lastModelDegenerate_ = std::abs(glm::determinant(linear)) < 1e-12f;  // scaled to nothing
        lastModel_ = &model;
        if (!lastModelDegenerate_) {
            const glm::mat3 normalMat = glm::transpose(glm::inverse(linear));
            glUniformMatrix4fv(mu_.model, 1, GL_FALSE, glm::value_ptr(model));
            glUniformMatrix3fv(mu_.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
        }
    }
    if (lastModelDegenerate_) return;
    glUniform4f(mu_.uvTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
    glUniform4f(mu_.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1f(mu_.emission, m.getFloat(kEmissionFactor, 0.0f));
    const int mode = m.shading == Shading::Additive ? 2 : (m.shading == Shading::Unlit ? 1 : 0);
    glUniform1i(mu_.mode, mode);
    const GLuint tex = textures_.get(m.texture);
    if (tex != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, tex);
        boundTexture_ = tex;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(sm.firstIndex) * sizeof(std::uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(sm.indexCount / 3);
}

void GlSceneRenderer::drawParticles(Engine& engine, const Mat4& viewProj, Vec3 camPos, Vec3 camRight, float dt) {
    particleSim_.step(particleSystems_, dt);
    sprites_.clear();
    particleSim_.collect(sprites_);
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
    particleProgram_.use();
    glUniformMatrix4fv(pViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(pCamRight_, 1, glm::value_ptr(camRight));
    glUniform3fv(pCamPos_, 1, glm::value_ptr(camPos));
    const RenderSettings& rs = engine.renderSettings();
    glUniform2f(pFog_, rs.fogStart, rs.fogEnd);
    glUniform1f(pExposure_, rs.exposure);
    glUniform1i(pTex_, 0);
    glBindTexture(GL_TEXTURE_2D, textures_.get("glow"));
    boundTexture_ = 0;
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
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    const Mat4 viewProj = cam->viewProjection(aspect);
    const Vec3 camPos = cam->gameObject().position();
    const Quat camRot = cam->gameObject().rotation();
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    setFrameUniforms(engine, viewProj, camPos);
    glActiveTexture(GL_TEXTURE0);
    boundTexture_ = 0;
    models_.clear();
    transparent_.clear();
    opaque_.clear();
    batchCount_ = 0;
    batchVertices_.clear();
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled() || !r->mesh || r->mesh->indices.empty()) continue;
        const Mat4 model = r->gameObject().worldMatrix();
        const Aabb box = r->worldBounds();
        // The test Renderer::isVisible makes, so that what the game asks and what is drawn agree.
        if (!boxInView(viewProj, box)) {
            ++stats_.renderersCulled;
            continue;
        }
        ++stats_.renderersDrawn;
        const auto index = static_cast<std::uint32_t>(models_.size());
        models_.push_back(model);
        const Vec3 centre = (box.min + box.max) * 0.5f;
        const float distance = glm::length(centre - camPos);
        if (r->mesh->vertices.size() <= kBatchVertexLimit)
            addToBatches(*r, model);
        else
            opaque_.push_back({distance + glm::length(box.max - box.min) * 0.5f, index, r});
        const std::size_t slots = std::min(r->materialCount(), r->mesh->submeshes.size());
        for (std::size_t i = 0; i < slots; ++i) {
            const Material* m = r->material(i).get();
            if (m && (m->shading == Shading::Transparent || m->shading == Shading::Additive))
                transparent_.push_back({distance, index, r, static_cast<std::uint32_t>(i), m});
        }
    }
    lastModel_ = nullptr;
    // Near, small things first so that the depth test spares the pixels of what lies behind them.
    std::sort(opaque_.begin(), opaque_.end(), [](const Opaque& a, const Opaque& b) { return a.key < b.key; });
    for (const Opaque& o : opaque_) {
        const Renderer& r = *o.renderer;
        glBindVertexArray(meshes_.get(r.mesh).vao);
        const std::size_t slots = std::min(r.materialCount(), r.mesh->submeshes.size());
        for (std::size_t i = 0; i < slots; ++i) {
            const Material* m = r.material(i).get();
            if (!m || m->shading == Shading::Transparent || m->shading == Shading::Additive) continue;  // empty slot: nothing
            drawSubmesh(r, models_[o.model], static_cast<std::uint32_t>(i), *m);
        }
    }
    drawBatches();
    // The sky fills only what nothing covered (it lies at the far plane).
    drawSky(engine, viewProj, camPos);
    meshProgram_.use();
    glEnable(GL_DEPTH_TEST);

    // Transparent surfaces back to front, without writing depth.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    lastModel_ = nullptr;
    for (const Transparent& t : transparent_) {
        if (t.material->shading == Shading::Additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(meshes_.get(t.renderer->mesh).vao);
        drawSubmesh(*t.renderer, models_[t.model], t.submesh, *t.material);
    }

    drawParticles(engine, viewProj, camPos, camRot * Vec3(1, 0, 0), dt);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace rl::gl
