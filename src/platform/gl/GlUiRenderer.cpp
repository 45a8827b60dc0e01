#include "platform/gl/GlUiRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TextureNames.h"
#include "platform/gl/GlTextures.h"
#include "platform/gl/Shaders.h"
#include "platform/gl/UiTextures.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiToggle.h"

namespace rl::gl {

namespace {
/// Fonts smaller than this many pixels are not legible; larger ones waste texture memory.
constexpr int kMinFontPixels = 6;
constexpr int kMaxFontPixels = 256;
/// Side of the text atlas in pixels (every GL ES 3.0 device takes textures of this size).
constexpr int kAtlasSize = 2048;
/// Rows the atlas starts with: the first screens' texts and pictures fit in few, and the atlas is
/// made in the first frame that shows a picture: a software renderer clears all of it then (16 MB
/// at full size; at 2048x512 about as long as compiling the UI's drawing). It doubles as the texts
/// need, up to kAtlasSize.
constexpr int kAtlasFirstHeight = 256;

/// Makes room for the text atlas at `height` rows. Texts are drawn pixel for pixel, so only the
/// first level is ever read; the second (left empty) is there because the UI's pictures are all
/// mipmapped: a software renderer (llvmpipe) builds one pixel routine for each kind of texture a
/// draw samples, and a texture of a single level is another kind, costing tens of milliseconds of
/// compiling when it is first drawn.
void allocateAtlas(int height) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kAtlasSize / 2, height / 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1);
}

Color tinted(const Color& c, float alpha) { return {c.r, c.g, c.b, alpha}; }
}  // namespace

GlUiRenderer::GlUiRenderer(GlTextures& textures, std::string fontPath)
    : textures_(textures), fonts_(std::move(fontPath)) {}

GlUiRenderer::~GlUiRenderer() {
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (sampler_) glDeleteSamplers(1, &sampler_);
}

bool GlUiRenderer::init(std::string& error) {
    if (!program_.build(shaders::kUiVertex, shaders::kUiFragment, error)) return false;
    uScreen_ = program_.uniform("uScreen");
    uTex_ = program_.uniform("uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, r)));
    // Two triangles a quad, for as many quads as 16-bit indices reach.
    constexpr std::size_t kMaxQuads = 65536 / 4;
    quadIndices_.reserve(kMaxQuads * 6);
    for (std::size_t q = 0; q < kMaxQuads; ++q) {
        const auto b = static_cast<std::uint16_t>(q * 4);
        for (std::uint16_t k : {0, 1, 2, 2, 1, 3}) quadIndices_.push_back(static_cast<std::uint16_t>(b + k));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices_.size() * sizeof(std::uint16_t)),
                 quadIndices_.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    // The text atlas is made when the first text is drawn (the first screen has none).
    atlasHeight_ = kAtlasFirstHeight;
    // Every picture of the UI is read the same way, whatever its texture says (a scene texture
    // may repeat): one kind of draw for the whole UI (see allocateAtlas).
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

bool GlUiRenderer::allocate(int w, int h, int& x, int& y) {
    if (w > kAtlasSize || h > kAtlasSize) return false;
    for (Shelf& s : shelves_)
        if (h <= s.h && h * 3 >= s.h * 2 && s.used + w <= kAtlasSize) {
            x = s.used;
            y = s.y;
            s.used += w;
            return true;
        }
    if (atlasTop_ + h > atlasHeight_) return false;
    shelves_.push_back({atlasTop_, h, w});
    x = 0;
    y = atlasTop_;
    atlasTop_ += h;
    return true;
}

void GlUiRenderer::refreshCanvases(Engine& engine) {
    if (engine.structureRevision() == seenRevision_) return;
    seenRevision_ = engine.structureRevision();
    canvases_.clear();
    for (const auto& o : engine.objects()) {
        if (o->destroyed()) continue;
        if (auto* c = o->getComponent<UiCanvas>()) canvases_.push_back(c);
    }
    // Drop the text of labels that are gone.
    for (auto& [l, t] : texts_) t.seen = false;
    for (UiCanvas* c : canvases_)
        for (UiWidget* w : c->widgets())
            if (w->kind() == UiKind::Label)
                if (auto it = texts_.find(static_cast<const UiLabel*>(w)); it != texts_.end()) it->second.seen = true;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (!it->second.seen) {
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

bool GlUiRenderer::place(int w, int h, int& x, int& y) {
    if (!atlas_) {
        // Made when the first text or picture goes in (the first screen has none).
        glGenTextures(1, &atlas_);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        boundTexture_ = atlas_;
        allocateAtlas(atlasHeight_);
    }
    if (allocate(w, h, x, y)) return true;
    // Full: it grows (what it held is dropped) or, at its full size, starts again empty; either way
    // every text and picture finds a new place when next drawn.
    shelves_.clear();
    atlasTop_ = 0;
    ++atlasRound_;
    atlasRestarted_ = true;
    if (atlasHeight_ < kAtlasSize) {
        do atlasHeight_ = std::min(kAtlasSize, atlasHeight_ * 2);
        while (atlasHeight_ < h && atlasHeight_ < kAtlasSize);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        boundTexture_ = atlas_;
        allocateAtlas(atlasHeight_);
    }
    return allocate(w, h, x, y);
}

GlUiRenderer::Picture GlUiRenderer::picture(const std::string& name) {
    const GLuint texture = textures_.get(name);
    auto [it, added] = pictures_.try_emplace(name);
    AtlasPicture& a = it->second;
    if (added) {
        pictureImage_ = {};
        a.drawnInCode =
            name.empty() || makeProceduralTexture(name, pictureImage_) || makeUiTexture(name, pictureImage_);
    }
    if (!a.drawnInCode) return {texture, nullptr};
    if (a.atlasRound != atlasRound_) {
        // Copied with a border of its edge texels: the UI reads every picture clamped at its edges.
        if (!added || name.empty()) {
            pictureImage_ = {};
            if (name.empty())
                makeProceduralTexture(textures::kWhite, pictureImage_);
            else if (!makeProceduralTexture(name, pictureImage_))
                makeUiTexture(name, pictureImage_);
        }
        const TextureImage& img = pictureImage_;
        if (img.width <= 0 || img.height <= 0) {
            a.drawnInCode = false;
            return {texture, nullptr};
        }
        const int w = img.width, h = img.height, slotW = w + 2, slotH = h + 2;
        int x = 0, y = 0;
        if (!place(slotW, slotH, x, y)) {
            a.drawnInCode = false;  // bigger than the atlas: drawn from its own texture
            return {texture, nullptr};
        }
        slotPixels_.resize(static_cast<std::size_t>(slotW * slotH * 4));
        bool plain = true;
        for (int row = 0; row < slotH; ++row)
            for (int col = 0; col < slotW; ++col) {
                auto edge = [](int v, int n) { return std::clamp(v, 0, n - 1); };
                const std::size_t from = (static_cast<std::size_t>(edge(row - 1, h)) * static_cast<std::size_t>(w) +
                                          static_cast<std::size_t>(edge(col - 1, w))) *
                                         4;
                const std::size_t to =
                    (static_cast<std::size_t>(row) * static_cast<std::size_t>(slotW) + static_cast<std::size_t>(col)) *
                    4;
                for (int k = 0; k < 4; ++k) {
                    slotPixels_[to + static_cast<std::size_t>(k)] = img.rgba[from + static_cast<std::size_t>(k)];
                    plain =
                        plain && img.rgba[from + static_cast<std::size_t>(k)] == img.rgba[static_cast<std::size_t>(k)];
                }
            }
        glBindTexture(GL_TEXTURE_2D, atlas_);
        boundTexture_ = atlas_;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, slotW, slotH, GL_RGBA, GL_UNSIGNED_BYTE, slotPixels_.data());
        a = {true, plain, atlasRound_, x + 1, y + 1, w, h};
    }
    return {texture, &a};
}

void GlUiRenderer::drawRuns() {
    if (runs_.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    for (const Run& r : runs_) {
        if (r.clip != clip_) {
            clip_ = r.clip;
            if (clip_.w < 0) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                glEnable(GL_SCISSOR_TEST);
                glScissor(clip_.x, clip_.y, clip_.w, clip_.h);
            }
        }
        if (r.texture != boundTexture_) {
            glBindTexture(GL_TEXTURE_2D, r.texture);
            boundTexture_ = r.texture;
        }
        // The run's corners start the vertex arrays, so that the 16-bit quad indices reach them.
        const std::size_t base = static_cast<std::size_t>(r.firstVertex) * sizeof(Vertex);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, r)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.vertices / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls_;
    }
}

void GlUiRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                        const Picture& p, const Color& c) {
    const AtlasPicture* a = p.inAtlas;
    if (a && a->atlasRound == atlasRound_) {
        // Shown at its own size or larger (texels a pixel at most 1.25: the texture's first level
        // either way), or one colour all over: read in the atlas.
        const float tw = static_cast<float>(a->w), th = static_cast<float>(a->h);
        const bool firstLevel =
            std::abs(u1 - u0) * tw <= 1.25f * std::abs(x1 - x0) && std::abs(v1 - v0) * th <= 1.25f * std::abs(y1 - y0);
        if (a->plain || firstLevel) {
            const float su = 1.0f / static_cast<float>(kAtlasSize), sv = 1.0f / static_cast<float>(atlasHeight_);
            auto au = [&](float u) { return (static_cast<float>(a->x) + u * tw) * su; };
            auto av = [&](float v) { return (static_cast<float>(a->y) + v * th) * sv; };
            // One colour: every corner reads its middle, the first level at any size.
            if (a->plain) u0 = u1 = v0 = v1 = 0.5f;
            quad(x0, y0, x1, y1, au(u0), av(v0), au(u1), av(v1), atlas_, c);
            return;
        }
    }
    quad(x0, y0, x1, y1, u0, v0, u1, v1, p.texture, c);
}

void GlUiRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, GLuint tex,
                        const Color& c) {
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    if (runs_.empty() || runs_.back().texture != tex || runs_.back().clip != pendingClip_ ||
        runs_.back().vertices + 4 > 65536)
        runs_.push_back({tex, pendingClip_, first, 0});
    runs_.back().vertices += 4;
    vertices_.push_back({x0, y0, u0, v0, c.r, c.g, c.b, c.a});
    vertices_.push_back({x1, y0, u1, v0, c.r, c.g, c.b, c.a});
    vertices_.push_back({x0, y1, u0, v1, c.r, c.g, c.b, c.a});
    vertices_.push_back({x1, y1, u1, v1, c.r, c.g, c.b, c.a});
}

void GlUiRenderer::nineSlice(float x0, float y0, float x1, float y1, float border, float uv, const Picture& p,
                             const Color& c) {
    const float xs[4] = {x0, x0 + border, x1 - border, x1}, ys[4] = {y0, y0 + border, y1 - border, y1};
    const float us[4] = {0.0f, uv, 1.0f - uv, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], us[j], us[i + 1], us[j + 1], p, c);
}

void GlUiRenderer::scissor(const UiRect& clip, const UiCanvas& canvas) {
    Clip want;
    if (!(clip.min.x < -1e30f && clip.max.x > 1e30f && clip.min.y < -1e30f && clip.max.y > 1e30f)) {
        const Vec2 a = canvas.uiToScreen(glm::max(clip.min, Vec2(-1e6f)));
        const Vec2 b = canvas.uiToScreen(glm::min(clip.max, Vec2(1e6f)));
        want.x = static_cast<int>(std::floor(a.x));
        want.y = static_cast<int>(std::floor(a.y));
        want.w = std::max(0, static_cast<int>(std::ceil(b.x)) - want.x);
        want.h = std::max(0, static_cast<int>(std::ceil(b.y)) - want.y);
    }
    pendingClip_ = want;
}

void GlUiRenderer::drawLabel(UiLabel& l, const UiCanvas& canvas, float alpha) {
    if (l.text().empty()) return;
    const UiRect r = l.rect();
    const Vec2 lo = canvas.uiToScreen(r.min), hi = canvas.uiToScreen(r.max);
    const int boxPx = std::max(1, static_cast<int>(std::lround(hi.x - lo.x)));
    int px =
        std::clamp(static_cast<int>(std::lround(l.fontSize / canvas.unitsPerPixel())), kMinFontPixels, kMaxFontPixels);
    TextTexture& t = texts_[&l];
    t.seen = true;
    const bool stale = t.atlasRound != atlasRound_ || t.revision != l.revision() || t.basePixelSize != px ||
                       t.boxPixels != boxPx || t.overflow != static_cast<int>(l.overflow);
    if (stale) {
        const int basePx = px;
        // Arabic is drawn with its own font, right to left (see TextFonts::prepared).
        const std::string text = TextFonts::prepared(l.text());
        TTF_Font* f = fonts_.fontFor(l.text(), px);
        if (!f) return;
        if (l.overflow == UiOverflow::Shrink) {
            // Smaller sizes until the line fits, down to half the asked size.
            int w = 0, h = 0;
            while (TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0 && w > boxPx &&
                   px > std::max(kMinFontPixels, basePx / 2)) {
                px = std::max(kMinFontPixels, std::max(basePx / 2, px * 9 / 10));
                f = fonts_.fontFor(l.text(), px);
                if (!f) return;
            }
        }
        SDL_Surface* s = l.overflow == UiOverflow::Wrap
                             ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                              static_cast<Uint32>(boxPx))
                             : TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        if (!rgba) return;
        // The text keeps its place while it fits there (a score that counts up reuses it); a
        // place has a pixel of clear border against its neighbours' filtering.
        const int needW = rgba->w + 2, needH = rgba->h + 2;
        if (t.atlasRound != atlasRound_ || needW > t.slotW || needH > t.slotH) {
            const int slotW = std::min(kAtlasSize, (std::max(needW, boxPx + 2) + 15) / 16 * 16);
            const int slotH = std::min(kAtlasSize, (needH + 3) / 4 * 4);
            if (!place(slotW, slotH, t.slotX, t.slotY)) {
                SDL_FreeSurface(rgba);
                return;  // bigger than the atlas: not drawn
            }
            t.slotW = slotW;
            t.slotH = slotH;
            t.atlasRound = atlasRound_;
        }
        const int upW = std::min(t.slotW, needW), upH = std::min(t.slotH, needH);
        slotPixels_.assign(static_cast<std::size_t>(t.slotW * t.slotH * 4), 0);
        for (int row = 0; row < rgba->h && row + 1 < upH; ++row)
            SDL_memcpy(&slotPixels_[static_cast<std::size_t>(((row + 1) * t.slotW + 1) * 4)],
                       static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch,
                       static_cast<std::size_t>(std::min(rgba->w, upW - 2) * 4));
        glBindTexture(GL_TEXTURE_2D, atlas_);
        boundTexture_ = atlas_;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, t.slotX, t.slotY, t.slotW, t.slotH, GL_RGBA, GL_UNSIGNED_BYTE,
                        slotPixels_.data());
        t.w = std::min(rgba->w, upW - 2);
        t.h = std::min(rgba->h, upH - 2);
        SDL_FreeSurface(rgba);
        t.revision = l.revision();
        t.basePixelSize = basePx;
        t.boxPixels = boxPx;
        t.overflow = static_cast<int>(l.overflow);
    }
    const float w = static_cast<float>(t.w), h = static_cast<float>(t.h);
    // Right-to-left text starts at the right: its labels are mirrored.
    UiAlign align = l.align;
    if (align != UiAlign::Center && TextFonts::isRightToLeft(l.text()))
        align = align == UiAlign::Left ? UiAlign::Right : UiAlign::Left;
    float x0 = lo.x;
    if (align == UiAlign::Center) x0 = (lo.x + hi.x - w) * 0.5f;
    if (align == UiAlign::Right) x0 = hi.x - w;
    const float y0 = std::round((lo.y + hi.y - h) * 0.5f);
    x0 = std::round(x0);
    // Surface rows run top-down: the first row is the top of the text.
    const float su = 1.0f / static_cast<float>(kAtlasSize), sv = 1.0f / static_cast<float>(atlasHeight_);
    const float u0 = static_cast<float>(t.slotX + 1) * su, u1 = static_cast<float>(t.slotX + 1 + t.w) * su;
    const float vTop = static_cast<float>(t.slotY + 1) * sv, vBottom = static_cast<float>(t.slotY + 1 + t.h) * sv;
    quad(x0, y0, x0 + w, y0 + h, u0, vBottom, u1, vTop, atlas_, tinted(l.color, alpha));
}

void GlUiRenderer::drawWidget(UiWidget& w, const UiCanvas& canvas) {
    const float alpha = w.effectiveAlpha();
    if (alpha <= 0.001f) return;
    scissor(w.clipRect(), canvas);
    const UiRect r = w.rect();
    const Vec2 lo = canvas.uiToScreen(r.min), hi = canvas.uiToScreen(r.max);
    switch (w.kind()) {
        case UiKind::Label: drawLabel(static_cast<UiLabel&>(w), canvas, alpha); break;
        case UiKind::Toggle: {
            auto& t = static_cast<UiToggle&>(w);
            Color track = t.isOn() ? t.onColor : t.color;
            float a = alpha;
            if (!t.interactable) {
                track = {track.r * t.disabledTint.r, track.g * t.disabledTint.g, track.b * t.disabledTint.b, track.a};
                a *= t.disabledTint.a;
            }
            quad(lo.x, lo.y, hi.x, hi.y, 0, 0, 1, 1, picture(t.sprite), tinted(track, a));
            const float knob = (hi.y - lo.y) * 0.8f, inset = (hi.y - lo.y) * 0.1f;
            const float kx = t.isOn() ? hi.x - inset - knob : lo.x + inset;
            quad(kx, lo.y + inset, kx + knob, lo.y + inset + knob, 0, 0, 1, 1, picture("ui_round"),
                 tinted(Color{1, 1, 1, 1}, a));
            break;
        }
        case UiKind::Sprite:
        case UiKind::Button: {
            auto& s = static_cast<UiSprite&>(w);
            Color c = s.color;
            float a = alpha;
            if (w.kind() == UiKind::Button) {
                const auto& b = static_cast<UiButton&>(w);
                const Color& p = !b.interactable ? b.disabledTint : b.isPressed() ? b.pressedTint : Color{1, 1, 1, 1};
                c = {c.r * p.r, c.g * p.g, c.b * p.b, c.a};
                a *= p.a;
            }
            const float fill = std::clamp(s.fillAmount, 0.0f, 1.0f);
            if (fill <= 0.0f) break;
            if (s.border > 0.0f) {
                const float bpx =
                    std::min({s.border / canvas.unitsPerPixel(), (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f});
                nineSlice(lo.x, lo.y, lo.x + (hi.x - lo.x) * fill, hi.y, bpx, std::clamp(s.borderUv, 0.0f, 0.5f),
                          picture(s.sprite), tinted(c, a));
                break;
            }
            quad(lo.x, lo.y, lo.x + (hi.x - lo.x) * fill, hi.y, 0, 0, fill, 1, picture(s.sprite), tinted(c, a));
            break;
        }
        case UiKind::Slider: {
            auto& s = static_cast<UiSlider&>(w);
            const float a = s.interactable ? alpha : alpha * 0.5f;
            const float midY = (lo.y + hi.y) * 0.5f, track = std::max(4.0f, (hi.y - lo.y) * 0.3f);
            const Picture round = picture("ui_panel");
            const float x = lo.x + (hi.x - lo.x) * s.value();
            // A rounded track, its filled part, and a round knob with a soft shadow.
            nineSlice(lo.x, midY - track * 0.5f, hi.x, midY + track * 0.5f, track * 0.5f, 0.25f, round,
                      tinted(Color{0.0f, 0.0f, 0.0f, 1.0f}, a * 0.35f));
            if (x > lo.x + 1.0f)
                nineSlice(lo.x, midY - track * 0.5f, std::max(x, lo.x + track), midY + track * 0.5f, track * 0.5f,
                          0.25f, round, tinted(s.fillColor, a));
            const float knob = (hi.y - lo.y) * 0.5f;
            quad(x - knob * 1.15f, midY - knob * 1.3f, x + knob * 1.15f, midY + knob, 0, 0, 1, 1, picture("ui_shadow"),
                 tinted(Color{1, 1, 1, 1}, a * 0.8f));
            quad(x - knob, midY - knob, x + knob, midY + knob, 0, 0, 1, 1, picture("ui_round"), tinted(s.color, a));
            break;
        }
        case UiKind::Panel:
        case UiKind::Widget:
            if (w.color.a > 0.0f) quad(lo.x, lo.y, hi.x, hi.y, 0, 0, 1, 1, picture(""), tinted(w.color, alpha));
            break;
    }
}

void GlUiRenderer::drawFocus(UiWidget& w, const UiCanvas& canvas) {
    // A bright frame a little outside the widget, drawn over everything of its canvas.
    scissor(UiRect{Vec2(-1e31f), Vec2(1e31f)}, canvas);
    const UiRect r = w.rect();
    const Vec2 lo = canvas.uiToScreen(r.min), hi = canvas.uiToScreen(r.max);
    const float pad = 6.0f, t = 4.0f;
    const float x0 = lo.x - pad, y0 = lo.y - pad, x1 = hi.x + pad, y1 = hi.y + pad;
    const Color c{1.0f, 0.85f, 0.25f, 0.95f};
    const Picture white = picture("");
    quad(x0, y0, x1, y0 + t, 0, 0, 1, 1, white, c);
    quad(x0, y1 - t, x1, y1, 0, 0, 1, 1, white, c);
    quad(x0, y0, x0 + t, y1, 0, 0, 1, 1, white, c);
    quad(x1 - t, y0, x1, y1, 0, 0, 1, 1, white, c);
}

void GlUiRenderer::gather() {
    vertices_.clear();
    runs_.clear();
    pendingClip_ = Clip{};
    atlasRestarted_ = false;
    for (UiCanvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        c->sortWidgets();
        for (UiWidget* w : c->widgets())
            if (w->isActiveAndEnabled()) drawWidget(*w, *c);
        if (UiWidget* f = c->focused(); f && f->isActiveAndEnabled()) drawFocus(*f, *c);
    }
}

void GlUiRenderer::draw(Engine& engine, int width, int height) {
    drawCalls_ = 0;
    refreshCanvases(engine);
    if (canvases_.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    boundTexture_ = 0;
    glDisable(GL_SCISSOR_TEST);
    clip_ = Clip{};
    // Every change to the atlas is made before the frame's first draw reads it: a driver that still
    // draws from it need not wait or copy it. Should the atlas empty itself on the way, the frame is
    // gathered once more into the emptied atlas.
    gather();
    if (atlasRestarted_) gather();
    drawRuns();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glBindSampler(0, 0);
}

}  // namespace rl::gl
