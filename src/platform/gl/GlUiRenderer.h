#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gl/GlProgram.h"
#include "platform/gl/ProceduralTextures.h"
#include "platform/gl/TextFonts.h"
#include "platform/ui/UiRect.h"

typedef struct _TTF_Font TTF_Font;

namespace rl {
class Engine;
class UiCanvas;
class UiLabel;
class UiWidget;
struct Color;
}  // namespace rl

namespace rl::gl {

class GlTextures;

/// Draws every UiCanvas of the scene over the picture: sprites, buttons, sliders, panel
/// backgrounds and labels, in depth order, faded by their alpha and cut by their clipping panels.
/// Labels are rendered with SDL_ttf; the text of a label is rendered again only when it or the
/// screen size changed, into a place of its own in one atlas. The pictures drawn in code (see
/// UiTextures.h and HudTextures.h) are copied into the same atlas once, and a quad that shows one
/// at its own size or larger reads it there (its own texture's first level, so the pixels are the
/// same); smaller ones read the picture's own texture, with its smaller levels. A frame's quads
/// are gathered first, with every change to the atlas, and go out from one vertex upload, one draw
/// for each run of quads that share a texture and clipping: a HUD is a few draws.
/// Needs a current GL ES 3.0 context for its whole life.
class GlUiRenderer {
public:
    /// `fontPath`: a TrueType file; empty: the system's sans-serif font found through fontconfig.
    GlUiRenderer(GlTextures& textures, std::string fontPath);
    ~GlUiRenderer();
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    /// Compiles the shader and opens the font; false with a message on failure (a missing font is
    /// not a failure: labels are then not drawn, and that is logged once).
    bool init(std::string& error);
    void draw(Engine& engine, int width, int height);
    /// The font file in use (empty when none was found).
    const std::string& fontPath() const { return fonts_.mainPath(); }
    int drawCalls() const { return drawCalls_; }

    /// The font file fontconfig picks for a pattern such as "sans-serif:bold"; empty when none.
    static std::string findSystemFont(const char* pattern) { return TextFonts::findSystemFont(pattern); }

private:
    struct TextTexture {
        std::uint32_t revision = 0;
        int basePixelSize = 0;  // the size asked for (shrinking may draw smaller)
        int boxPixels = 0;      // width of the label's rectangle when drawn
        int overflow = 0;
        std::uint32_t atlasRound = 0;                    // the atlas round its place belongs to (0: none yet)
        int slotX = 0, slotY = 0, slotW = 0, slotH = 0;  // its place in the atlas, pixels
        int w = 0, h = 0;
        bool seen = false;
    };
    /// Rows of places in the text atlas, filled left to right.
    struct Shelf {
        int y, h, used;
    };
    /// A place of w x h pixels in the atlas; false when it is full.
    bool allocate(int w, int h, int& x, int& y);
    /// A place as allocate() gives it, after growing or emptying the full atlas when needed (what it
    /// held then finds a new place when next drawn); false when w x h is bigger than the atlas.
    bool place(int w, int h, int& x, int& y);
    /// A picture drawn in code, copied into the atlas with a border of its edge texels.
    struct AtlasPicture {
        bool drawnInCode = false;        // else it is never copied (a file's picture)
        bool plain = false;              // one colour all over: a quad of any size reads it in the atlas
        std::uint32_t atlasRound = 0;    // the atlas round its place belongs to (0: not placed)
        int x = 0, y = 0, w = 0, h = 0;  // its texels in the atlas (the border around them)
    };
    /// What a quad shows: a texture, and where the same picture lies in the atlas (or nullptr).
    struct Picture {
        GLuint texture;
        const AtlasPicture* inAtlas;
    };
    /// The picture of sprite `name` ("" white), placed in the atlas when it is one drawn in code.
    Picture picture(const std::string& name);
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    /// The scissor box in pixels; w < 0: none.
    struct Clip {
        int x = 0, y = 0, w = -1, h = -1;
        bool operator==(const Clip&) const = default;
    };
    /// A run of the frame's quads drawn in one call.
    struct Run {
        GLuint texture;
        Clip clip;
        std::uint32_t firstVertex, vertices;
    };
    void refreshCanvases(Engine& engine);
    /// Gathers the quads of every canvas into vertices_ and runs_.
    void gather();
    /// Uploads the gathered vertices and draws the runs.
    void drawRuns();
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Picture& p,
              const Color& c);
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, GLuint tex,
              const Color& c);
    /// A picture whose corners keep `border` pixels (`uv` of the texture) while its middle stretches.
    void nineSlice(float x0, float y0, float x1, float y1, float border, float uv, const Picture& p, const Color& c);
    void scissor(const UiRect& clip, const UiCanvas& canvas);
    void drawWidget(UiWidget& w, const UiCanvas& canvas);
    void drawFocus(UiWidget& w, const UiCanvas& canvas);
    void drawLabel(UiLabel& l, const UiCanvas& canvas, float alpha);

    GlTextures& textures_;
    TextFonts fonts_;
    GlProgram program_;
    GLint uScreen_ = -1, uTex_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLuint sampler_ = 0;  // how every UI picture is read
    GLuint boundTexture_ = 0;
    std::vector<Vertex> vertices_;  // the frame's quads, four corners each
    std::vector<Run> runs_;
    std::vector<std::uint16_t> quadIndices_;
    Clip clip_, pendingClip_;
    /// Set when the atlas was emptied or grown while the frame's quads were gathered: the quads
    /// gathered before read places that are gone, so the frame is gathered again.
    bool atlasRestarted_ = false;
    std::unordered_map<std::string, AtlasPicture> pictures_;  // by sprite name
    std::uint64_t seenRevision_ = ~std::uint64_t{0};
    std::vector<UiCanvas*> canvases_;
    std::unordered_map<const UiLabel*, TextTexture> texts_;
    GLuint atlas_ = 0;
    std::vector<Shelf> shelves_;
    int atlasTop_ = 0;              // first row no shelf holds
    int atlasHeight_ = 0;           // rows the atlas has now (it grows as the texts need)
    std::uint32_t atlasRound_ = 1;  // counts the times the full atlas was emptied
    std::vector<std::uint8_t> slotPixels_;
    TextureImage pictureImage_;
    int drawCalls_ = 0;
};

}  // namespace rl::gl
