/*
 * Paints small RGBA8 images in code, so the game's surfaces, road markings and light shapes need
 * no image files. makeProceduralTexture matches a name and hands the image to one painter. Each
 * painter first calls fill, which sets the size, the repeat flag and the buffer, and then writes
 * texels through put, which depends on that size. Random detail comes from fixed seeds. A name not
 * matched here goes on to makeHudTexture, whose answer becomes the result.
 */
#include "platform/gl/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/TextureNames.h"
#include "platform/gl/HudTextures.h"

namespace rl::gl {

namespace {

struct Rgb {
    float r, g, b;
};

// Sets all four bytes of each texel to 255, opaque white, and replaces whatever the image held.
// The plain white texture therefore needs nothing more than this call.
void fill(TextureImage& t, int w, int h, bool repeat) {
    t.width = w;
    t.height = h;
    t.repeat = repeat;
    t.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
}

// Needs a preceding fill, with x in [0, width) and y in [0, height).
void put(TextureImage& t, int x, int y, Rgb c, float a = 1.0f) {
    // Widened before multiplying, as in fill. In a 128 wide image x = 3, y = 2 gives (2 * 128 + 3)
    // * 4 = byte 1036.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4;
    // Clamped first because grain can push a colour past 1, which would not fit a byte. Adding 0.5
    // rounds to nearest: 0.5 becomes 128.
    auto b = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    t.rgba[i] = b(c.r);
    t.rgba[i + 1] = b(c.g);
    t.rgba[i + 2] = b(c.b);
    t.rgba[i + 3] = b(a);
}

/// Fine grain in [-1, 1], fixed seed so every run draws the same picture.
std::vector<float> grain(int w, int h, std::uint64_t seed) {
    Random r(seed);
    std::vector<float> g(static_cast<std::size_t>(w * h));
    for (float& v : g) v = r.range(-1.0f, 1.0f);
    return g;
}

// `contrast` is the largest relative change of brightness: the octave weights 0.6 and 0.4 add up
// to 1 and both octaves stay in [-1, 1]. With base 0.94 and contrast 0.12 the darkest texel is
// 0.94 * 0.88 = 0.827, stored as 211.
void surface(TextureImage& t, Rgb base, float contrast, std::uint64_t seed) {
    constexpr int kSize = 128;
    fill(t, kSize, kSize, true);
    const auto g = grain(kSize, kSize, seed);
    // Must divide kSize, so that the last cell ends exactly where the tile wraps.
    constexpr int kCell = 16;
    const auto at = [&](int x, int y) {
        // Wraps a coordinate into the tile; adding kSize keeps negative ones in range too. For x =
        // 120 the cell's right corner is column 128, which reads column 0, so the blotches run on
        // into the next tile.
        return g[static_cast<std::size_t>(((y % kSize + kSize) % kSize) * kSize + (x % kSize + kSize) % kSize)];
    };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Two octaves: per-pixel grain plus smoothly blended blotches (wrapping, so tiles join).
            const float fine = at(x, y);
            // Integer division snaps to the cell's corner: x = 37 gives cx = 32 and fx = 5 / 16.
            const int cx = x / kCell * kCell, cy = y / kCell * kCell;
            const float fx = static_cast<float>(x - cx) / kCell, fy = static_cast<float>(y - cy) / kCell;
            // Smoothstep weights have no slope at 0 and 1, so cell borders show no creases.
            const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
            const float top = at(cx, cy) + (at(cx + kCell, cy) - at(cx, cy)) * sx;
            const float bottom = at(cx, cy + kCell) + (at(cx + kCell, cy + kCell) - at(cx, cy + kCell)) * sx;
            const float coarse = top + (bottom - top) * sy;
            const float k = 1.0f + contrast * (0.6f * fine + 0.4f * coarse);
            put(t, x, y, {base.r * k, base.g * k, base.b * k});
        }
}

// Paints in layers, the later over the earlier: ground, grain, then lines. The lines are set after
// the grain is applied and so stay an even colour.
void road(TextureImage& t, bool twoWay) {
    // Texture u runs along the road, v across it (as MeshBuilder::quadXZ lays out its UVs).
    constexpr int kLong = 128, kAcross = 512;
    fill(t, kLong, kAcross, true);
    const auto g = grain(kLong, kAcross, 7);
    const Rgb asphalt{0.34f, 0.34f, 0.36f}, shoulder{0.5f, 0.49f, 0.46f}, white{0.95f, 0.95f, 0.92f},
        yellow{0.95f, 0.78f, 0.2f};
    for (int y = 0; y < kAcross; ++y) {
        // Sampling at texel centres keeps both road edges alike: each shoulder covers 18 of the
        // 512 rows.
        const float v = (static_cast<float>(y) + 0.5f) / kAcross;
        for (int x = 0; x < kLong; ++x) {
            const bool dashOn = static_cast<float>(x) / kLong < 0.5f;  // half of each cycle is painted
            const float n = g[static_cast<std::size_t>(y * kLong + x)];
            Rgb c = (v < 0.035f || v > 0.965f) ? shoulder : asphalt;
            c = {c.r * (1.0f + 0.1f * n), c.g * (1.0f + 0.1f * n), c.b * (1.0f + 0.1f * n)};
            auto near = [&](float at, float halfWidth) { return std::abs(v - at) < halfWidth; };
            if (near(0.045f, 0.006f) || near(0.955f, 0.006f)) c = white;  // edge lines
            if (dashOn && (near(0.25f, 0.006f) || near(0.75f, 0.006f))) c = white;
            if (twoWay) {
                // Not tied to dashOn, so the pair is solid. The lines span v 0.487 to 0.495 and
                // 0.505 to 0.513, leaving about five rows of asphalt between them.
                if (near(0.491f, 0.004f) || near(0.509f, 0.004f)) c = yellow;
            } else if (dashOn && near(0.5f, 0.006f)) {
                c = white;
            }
            put(t, x, y, c);
        }
    }
}

void windows(TextureImage& t) {
    constexpr int kSize = 64;
    fill(t, kSize, kSize, true);
    Random r(11);
    // 4 x 4 windows per tile; some panes dark, most lit warm.
    bool lit[4][4];
    // Decided per window before painting, so that all texels of one pane agree.
    for (auto& row : lit)
        for (bool& l : row) l = r.value() < 0.65f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int cx = x % 16, cy = y % 16;
            // Each 16 x 16 cell holds a pane 8 wide and 9 high with wall on all sides, so no pane
            // touches the tile's edge.
            const bool pane = cx >= 4 && cx < 12 && cy >= 3 && cy < 12;
            Rgb c{0.22f, 0.22f, 0.25f};
            if (pane) c = lit[y / 16][x / 16] ? Rgb{1.0f, 0.86f, 0.55f} : Rgb{0.12f, 0.14f, 0.2f};
            put(t, x, y, c);
        }
}

/// White with an alpha of `shape(dx, dy)` for dx, dy in [-1, 1].
template <class F>
void alphaShape(TextureImage& t, int size, F shape) {
    fill(t, size, size, false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Texel centres again: with size 64, dx runs from -0.984 to 0.984 and never reaches
            // the ends.
            const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
            put(t, x, y, {1, 1, 1}, shape(dx, dy));
        }
}

}  // namespace

bool makeProceduralTexture(std::string_view name, TextureImage& t) {
    if (name == textures::kWhite) {
        fill(t, 2, 2, true);
    } else if (name == textures::kRoad) {
        road(t, false);
    } else if (name == textures::kRoadTwoWay) {
        road(t, true);
    } else if (name == textures::kAsphalt) {
        surface(t, {0.94f, 0.94f, 0.96f}, 0.12f, 3);
    } else if (name == textures::kGrass) {
        surface(t, {0.85f, 0.95f, 0.8f}, 0.22f, 4);
    } else if (name == textures::kSand) {
        surface(t, {0.95f, 0.9f, 0.8f}, 0.1f, 5);
    } else if (name == textures::kSnow) {
        surface(t, {0.97f, 0.98f, 1.0f}, 0.05f, 6);
    } else if (name == textures::kConcrete) {
        surface(t, {0.95f, 0.95f, 0.95f}, 0.08f, 8);
    } else if (name == textures::kWindows) {
        windows(t);
    } else if (name == textures::kBlobShadow || name == textures::kBlob) {
        alphaShape(t, 64, [](float x, float y) {
            const float d = std::sqrt(x * x + y * y);
            // Flat 0.85 out to d = 0.55, then linear down to 0 at d = 1; the clamp keeps the
            // corners, where d exceeds 1, fully clear.
            return 0.85f * std::clamp((1.0f - d) / 0.45f, 0.0f, 1.0f);
        });
    } else if (name == textures::kLightPool) {
        alphaShape(t, 64, [](float x, float y) {
            const float d = std::clamp(1.0f - std::sqrt(x * x + y * y), 0.0f, 1.0f);
            // The same as d to the power 1.5: halfway out the alpha is 0.9 * 0.354 = 0.32.
            return 0.9f * d * std::sqrt(d);
        });
    } else if (name == textures::kBeam) {
        // u along the beam (0 at the lamp), v across it: a cone that opens and fades with distance.
        alphaShape(t, 64, [](float x, float y) {
            const float u = (x + 1.0f) * 0.5f;
            // Half the cone's width grows from 0.2 at the lamp to 1 at the far end. At u = 0.5 it
            // is 0.6, so y = 0.3 gives across = 0.5 and an alpha of 1 * 0.354 * 0.5 = 0.18.
            const float halfWidth = 0.2f + 0.8f * u;
            const float across = std::clamp(1.0f - std::abs(y) / halfWidth, 0.0f, 1.0f);
            const float fadeIn = std::clamp(u / 0.12f, 0.0f, 1.0f);
            const float fadeOut = std::pow(1.0f - u, 1.5f);
            return fadeIn * fadeOut * across;
        });
    } else if (name == textures::kGlow) {
        alphaShape(t, 64, [](float x, float y) {
            const float d = std::clamp(1.0f - std::sqrt(x * x + y * y), 0.0f, 1.0f);
            return d * d;
        });
    } else {
        return makeHudTexture(name, t);
    }
    return true;
}

}  // namespace rl::gl
