/*
 * Draws small interface pictures from arithmetic instead of loading them. makeHudTexture picks a
 * picture by name and hands paint a function that is called once per texel with the position of
 * its centre. Those functions mostly build a shape from signed distances in pixels, negative
 * inside, joining parts with min and cutting them with max, and coverage turns the result into
 * alpha. Brightness is kept apart from shape, so a tint still shows the shading.
 */
#include "platform/gl/HudTextures.h"
#include "platform/TextureNames.h"

#include <algorithm>
#include <cmath>

namespace rl::gl {

namespace {

/// Fills a `w` x `h` image from `pixel(u, v)` (u, v in 0..1 from the bottom left) giving
/// brightness and alpha.
template <class F>
void paint(TextureImage& t, int w, int h, F pixel) {
    t.width = w;
    t.height = h;
    t.repeat = false;
    t.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The half texel samples centres: in a 64 wide image u runs from 0.5/64 to 63.5/64, so
            // shapes placed about the middle come out symmetric.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            float lum = 1.0f, alpha = 1.0f;
            pixel(u, v, lum, alpha);
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            const auto b = [](float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
            t.rgba[i] = t.rgba[i + 1] = t.rgba[i + 2] = b(lum);
            t.rgba[i + 3] = b(alpha);
        }
}

/// Signed distance (in pixels) of a point from a rounded rectangle of half size (hx, hy) and
/// corner radius r centred at the origin; negative inside.
float roundedBox(float px, float py, float hx, float hy, float r) {
    // q is measured from the corner circle's centre. With half size (7, 22) and r = 3, the point
    // (7, 0) gives q = (3, -19), so 3 + 0 - 3 = 0, right on the edge; the origin gives 0 - 4 - 3 =
    // -7.
    const float qx = std::abs(px) - hx + r, qy = std::abs(py) - hy + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Turns a signed distance into alpha across a one-pixel ramp: -0.5 or less is opaque, 0 is half,
// 0.5 or more is clear.
float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

/// Inside of a triangle given by three points (pixels), with a one-pixel soft edge.
float triangle(float px, float py, const float (&p)[6]) {
    float d = -1e9f;
    for (int i = 0; i < 3; ++i) {
        const float ax = p[i * 2], ay = p[i * 2 + 1];
        // The modulo wraps the third edge back to the first point. Two equal neighbouring points
        // would make len zero and the division below meaningless.
        const float bx = p[(i * 2 + 2) % 6], by = p[(i * 2 + 3) % 6];
        const float ex = bx - ax, ey = by - ay;
        const float len = std::sqrt(ex * ex + ey * ey);
        // Points listed counter-clockwise: inside lies to the left of every edge.
        const float side = -((px - ax) * ey - (py - ay) * ex) / len;
        // The largest distance over the three edges wins, so a point counts as inside only when it
        // is inside all of them.
        d = std::max(d, -side);
    }
    return coverage(d);
}

}  // namespace

// An unknown name returns false before paint runs, leaving `t` as it was.
bool makeHudTexture(std::string_view name, TextureImage& t) {
    if (name == textures::kHudPanel) {
        constexpr int kW = textures::kHudPanelWidth, kH = textures::kHudPanelHeight;
        paint(t, kW, kH, [](float u, float v, float& lum, float& a) {
            const float px = (u - 0.5f) * kW, py = (v - 0.5f) * kH;
            // The box is one pixel smaller on each side, so along the straight sides the outermost
            // texel centres lie at d = 0.5 and are fully clear, which keeps the soft edge within
            // the image.
            const float d = roundedBox(px, py, kW * 0.5f - 1.0f, kH * 0.5f - 1.0f, textures::kHudPanelCorner);
            a = coverage(d);
            // Lit from above, a light rim two pixels wide.
            lum = 0.62f + 0.38f * v;
            if (d > -2.5f) lum = std::min(1.0f, lum + 0.3f);
        });
    } else if (name == textures::kHudRound) {
        constexpr int kS = 128;
        paint(t, kS, kS, [](float u, float v, float& lum, float& a) {
            const float px = (u - 0.5f) * kS, py = (v - 0.5f) * kS;
            const float r = std::sqrt(px * px + py * py);
            a = coverage(r - (kS * 0.5f - 1.5f));
            lum = 0.6f + 0.4f * v;
            if (r > kS * 0.5f - 5.0f) lum = 1.0f;
        });
    } else if (name == textures::kHudArrowUp || name == textures::kHudArrowLeft || name == textures::kHudArrowRight ||
               name == textures::kHudArrowDown) {
        constexpr int kS = 64;
        const int dir = name == textures::kHudArrowUp      ? 0
                        : name == textures::kHudArrowLeft  ? 1
                        : name == textures::kHudArrowRight ? 2
                                                           : 3;
        paint(t, kS, kS, [dir](float u, float v, float& lum, float& a) {
            float px = u * kS, py = v * kS;
            // The sample point is turned, not the shape: for the left arrow, image point (4, 32)
            // becomes (32, 60), the tip of the upward arrow. The comma keeps both steps under the
            // one if.
            if (dir == 1) std::swap(px, py), py = kS - py;  // rotate: point left
            if (dir == 2) std::swap(px, py), px = kS - px;  // point right
            if (dir == 3) py = kS - py;                     // point down
            const float head[6] = {6, 30, 58, 30, 32, 60};
            // The stem runs up to y = 32, two pixels past the head's base at 30, so the two soft
            // edges leave no faint seam.
            const float stem = coverage(std::max(std::abs(px - 32.0f) - 11.0f, std::max(4.0f - py, py - 32.0f)));
            a = std::max(triangle(px, py, head), stem);
            // Uses the unturned v, so all four arrows are lit from the top of the image.
            lum = 0.8f + 0.2f * v;
        });
    } else if (name == textures::kHudPause) {
        constexpr int kS = 64;
        paint(t, kS, kS, [](float u, float v, float& lum, float& a) {
            const float px = u * kS, py = v * kS;
            // The bars span x 14 to 28 and 36 to 50, leaving an even gap of 8 about the middle.
            const float bar1 = roundedBox(px - 21.0f, py - 32.0f, 7.0f, 22.0f, 3.0f);
            const float bar2 = roundedBox(px - 43.0f, py - 32.0f, 7.0f, 22.0f, 3.0f);
            a = coverage(std::min(bar1, bar2));
            lum = 1.0f;
        });
    } else if (name == textures::kHudCoin) {
        constexpr int kS = 64;
        paint(t, kS, kS, [](float u, float v, float& lum, float& a) {
            const float px = (u - 0.5f) * kS, py = (v - 0.5f) * kS;
            const float r = std::sqrt(px * px + py * py);
            a = coverage(r - 30.0f);
            lum = (r > 24.0f && r < 27.0f) ? 0.7f : 0.85f + 0.15f * v;
        });
    } else if (name == textures::kHudHeadlight) {
        constexpr int kS = 64;
        paint(t, kS, kS, [](float u, float v, float& lum, float& a) {
            const float px = u * kS, py = v * kS;
            // The lamp: a half disc facing left, flat side right; three beams ahead of it.
            const float dx = px - 44.0f, dy = py - 32.0f;
            // The larger distance keeps only what is in both the disc and the half plane left of x
            // = 48.
            const float lamp = std::max(std::sqrt(dx * dx + dy * dy) - 16.0f, px - 48.0f);
            float beams = 1e9f;
            for (float y : {18.0f, 32.0f, 46.0f})
                beams = std::min(beams, roundedBox(px - 15.0f, py - y, 11.0f, 2.5f, 2.0f));
            a = coverage(std::min(lamp, beams));
            lum = 1.0f;
        });
    } else if (name == textures::kHudWheel) {
        constexpr int kS = 128;
        paint(t, kS, kS, [](float u, float v, float& lum, float& a) {
            const float px = (u - 0.5f) * kS, py = (v - 0.5f) * kS;
            const float r = std::sqrt(px * px + py * py);
            // The rim: a ring, lit from above; the hub: a disc; three spokes (left, right, down).
            const float rim = std::abs(r - 54.0f) - 8.0f;
            const float hub = r - 15.0f;
            // The spokes reach 50 pixels out while the rim starts at 46, so their square ends are
            // hidden in the ring.
            const float across = std::max(std::abs(py + 4.0f) - 6.0f, std::abs(px) - 50.0f);
            const float down = std::max(std::abs(px) - 6.0f, std::max(py, -py - 50.0f));
            a = coverage(std::min({rim, hub, across, down}));
            lum = rim < 0.0f ? 0.7f + 0.3f * v : 0.85f;
        });
    } else if (name == textures::kHudGradient) {
        // Brightness and alpha ignore u, so four columns are enough. Sampling at centres makes
        // alpha run from 253 in the bottom row to 2 in the top one.
        paint(t, 4, 64, [](float, float v, float& lum, float& a) {
            lum = 1.0f;
            a = 1.0f - v;
        });
    } else {
        return false;
    }
    return true;
}

}  // namespace rl::gl
