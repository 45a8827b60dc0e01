/*
 * Turns texture names into GL textures. A lookup tries the name cache first; on a miss the
 * generators are asked, then, for a name with a dot, an image file, and the pixels are uploaded
 * with their mip levels. Failures yield the shared white texture and are cached like successes, so
 * a bad name is neither retried nor logged again. Construction, lookups and destruction all make
 * GL calls and need the context current.
 */
#include "platform/gl/GlTextures.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Log.h"
#include "platform/TextureNames.h"
#include "platform/gl/MipLevels.h"
#include "platform/gl/ProceduralTextures.h"
#include "platform/gl/UiTextures.h"

namespace rl::gl {

namespace {
GLuint upload(const TextureImage& img) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // The mip levels are made here rather than by glGenerateMipmap (see MipLevels.h).
    TextureImage level;
    const TextureImage* above = &img;
    // The chain must reach 1x1, because the mipmapped min filter treats a texture with missing
    // levels as incomplete. By GL's rules an 8x2 image needs 4x1, 2x1 and 1x1.
    for (GLint l = 1; above->width > 1 || above->height > 1; ++l) {
        level = halvedImage(*above);
        glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.rgba.data());
        above = &level;
    }
    const GLint wrap = img.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}
}  // namespace

GlTextures::GlTextures(std::string dataDir) : dataDir_(std::move(dataDir)) {
    TextureImage w;
    makeProceduralTexture(textures::kWhite, w);
    white_ = upload(w);
}

GlTextures::~GlTextures() {
    // Several failed names can share the white id, so it is skipped here and deleted once
    // afterwards.
    for (auto& [name, id] : byName_)
        if (id != white_) glDeleteTextures(1, &id);
    glDeleteTextures(1, &white_);
}

GLuint GlTextures::get(std::string_view name) {
    if (name.empty()) return white_;
    auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    const GLuint id = load(name);
    byName_.emplace(std::string(name), id);
    return id;
}

GLuint GlTextures::load(std::string_view name) {
    TextureImage img;
    // Generators come first, so a name they know wins over a file of that name.
    if (makeProceduralTexture(name, img) || makeUiTexture(name, img)) return upload(img);
    if (name.find('.') != std::string_view::npos) {
        const std::string path = dataDir_ + "/" + std::string(name);
        if (SDL_Surface* s = IMG_Load(path.c_str())) {
            // On little-endian machines this packed format lies in memory as R, G, B, A bytes, the
            // order the upload expects.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(s);
            if (rgba) {
                img.width = rgba->w;
                img.height = rgba->h;
                img.repeat = false;
                // Rows are packed here but `pitch` bytes apart in the surface, hence the copy by
                // row; of three rows, row 0 lands in row 2.
                img.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
                // Image rows run top-down; textures bottom-up.
                for (int y = 0; y < rgba->h; ++y)
                    SDL_memcpy(
                        &img.rgba[static_cast<std::size_t>(rgba->h - 1 - y) * static_cast<std::size_t>(rgba->w) * 4],
                        static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        static_cast<std::size_t>(rgba->w) * 4);
                SDL_FreeSurface(rgba);
                return upload(img);
            }
        }
        // Reached when either decoding or conversion fails.
        log::warn("Texture file \"{}\" could not be read ({}); drawing it white", path, IMG_GetError());
        return white_;
    }
    log::warn("No texture is called \"{}\"; drawing it white", name);
    return white_;
}

}  // namespace rl::gl
