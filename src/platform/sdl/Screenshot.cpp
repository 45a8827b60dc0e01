/*
 * Reads the GL framebuffer back as RGBA bytes, copies it upside down into an SDL surface with full
 * alpha, and lets SDL_image write the PNG. The GL context must be current on the calling thread.
 */
#include "platform/sdl/Screenshot.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "platform/Log.h"

namespace rl {

bool saveFramebufferPng(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) {
        log::warn("Screenshot \"{}\": the picture could not be read back", path);
        return false;
    }
    // ABGR8888 names the packed value from its high byte down, so on a little-endian machine the
    // bytes lie in memory as R, G, B, A, just as glReadPixels delivered them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        log::warn("Screenshot \"{}\": {}", path, SDL_GetError());
        return false;
    }
    // GL rows start at the bottom; image rows at the top. The picture is opaque.
    for (int y = 0; y < height; ++y) {
        // Steps by the surface's pitch, which may be wider than a row of pixels. With height 3, y
        // = 0 takes GL row 2.
        unsigned char* dst =
            static_cast<unsigned char*>(s->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch);
        std::memcpy(dst, &pixels[static_cast<std::size_t>(height - 1 - y) * row], row);
        for (int x = 0; x < width; ++x) dst[x * 4 + 3] = 255;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log::warn("Screenshot \"{}\" could not be written: {}", path, IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace rl
