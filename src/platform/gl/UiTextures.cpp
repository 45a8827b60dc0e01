/*
 * Turns a picture's name into RGBA pixels computed on the spot, with no image data read. The
 * backdrop computes its colour directly, pixel by pixel. The other pictures go through Canvas,
 * which calls a small function at each pixel centre, and their shapes are signed distances
 * (negative inside) whose value decides the alpha. Shapes combine by arithmetic on those
 * distances: the smaller of two joins them, the larger keeps their overlap, negating one cuts it
 * out, and subtracting a constant fattens it. Rows are stored bottom first, and nothing is kept
 * between calls, since the results live wholly in the caller's TextureImage.
 */
#include "platform/gl/UiTextures.h"

#include <algorithm>
#include <cmath>

namespace rl::gl {

namespace {

/// Pixels coverage of a signed distance (negative inside) with a one-pixel soft edge.
float cover(float d, float px) { return std::clamp(0.5f - d / px, 0.0f, 1.0f); }

/// Signed distance from (x, y) to a rounded box centred at the origin with half size (hx, hy)
/// and corner radius r.
float roundBox(float x, float y, float hx, float hy, float r) {
    // Folds the point into one quarter and measures from the corner's centre of curvature. At the
    // centre of a box with half size 0.97 and radius 0.36, both values are -0.61, so the result is
    // 0 - 0.61 - 0.36 = -0.97, the distance to a side.
    const float qx = std::abs(x) - hx + r, qy = std::abs(y) - hy + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The root counts only outside the inner box and the min term only inside it, so one of the
    // two is zero at any point.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance from (px, py) to the line between a and b, zero on the line itself. Callers subtract a
// half width to get a stroke with round ends. The two ends must differ, because the squared length
// is a divisor.
float segment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // Position of the nearest point along the line, 0 at a and 1 at b. The clamp makes points
    // beyond an end measure to that end instead of to the endless line.
    const float h = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float ex = px - ax - dx * h, ey = py - ay - dy * h;
    return std::sqrt(ex * ex + ey * ey);
}

// A square drawing surface over a caller's image, which it only refers to, so the image must
// outlive it. Call begin() before paint(): paint() writes by index and relies on the buffer
// already having its size.
struct Canvas {
    TextureImage& t;
    int size;
    void begin(bool repeat = false) {
        t.width = t.height = size;
        t.repeat = repeat;
        t.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    }
    /// Calls f(x, y) for every pixel with x, y in [-1, 1] (y up); f returns grey and alpha.
    template <class F>
    void paint(F f) {
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                // Samples at pixel centres: with 128 pixels the first is 0.5 / 128 * 2 - 1 =
                // -0.996. With an even size no sample falls exactly on 0, so the shapes are never
                // evaluated at the origin.
                const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
                const float y = (static_cast<float>(j) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
                // Defaults for a function that sets only one of the two: white, and fully clear.
                float grey = 1.0f, a = 0.0f;
                f(x, y, grey, a);
                const std::size_t k =
                    (static_cast<std::size_t>(j) * static_cast<std::size_t>(size) + static_cast<std::size_t>(i)) * 4;
                // Adding 0.5 rounds to the nearest byte, and the clamp beforehand keeps the cast
                // in range: 1 gives 255.5, stored as 255.
                const auto b = static_cast<std::uint8_t>(std::clamp(grey, 0.0f, 1.0f) * 255.0f + 0.5f);
                t.rgba[k] = t.rgba[k + 1] = t.rgba[k + 2] = b;
                t.rgba[k + 3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
    }
    // Width of one pixel in the units of x and y, as cover() needs it: 2 / 128 = 0.0156 for an
    // icon.
    float px() const { return 2.0f / static_cast<float>(size); }
};

/// An icon: `shape(x, y)` gives the signed distance to its outline (negative inside).
template <class F>
void icon(TextureImage& t, F shape) {
    Canvas c{t, 128};
    c.begin();
    const float p = c.px();
    // Colour stays white everywhere and only alpha carries the shape, so filtering at the soft
    // edge brings in no dark fringe. A pixel centred on the outline gets alpha 0.5, and one half a
    // pixel further in gets 1.
    c.paint([&](float x, float y, float& grey, float& a) {
        grey = 1.0f;
        a = cover(shape(x, y), p);
    });
}

float circle(float x, float y, float cx, float cy, float r) {
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r;
}

// The corners must come in counter-clockwise order with y up. In clockwise order the inside test
// fails for interior points and the sign comes out positive there.
float triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // Distance to the outline, negative inside (edges in counter-clockwise order).
    const float d =
        std::min({segment(x, y, ax, ay, bx, by), segment(x, y, bx, by, cx, cy), segment(x, y, cx, cy, ax, ay)});
    // Positive when the point lies to the left of the edge; a point left of all three edges is
    // inside.
    auto side = [&](float px0, float py0, float px1, float py1) {
        return (px1 - px0) * (y - py0) - (py1 - py0) * (x - px0);
    };
    const bool inside = side(ax, ay, bx, by) >= 0 && side(bx, by, cx, cy) >= 0 && side(cx, cy, ax, ay) >= 0;
    return inside ? -d : d;
}

float box(float x, float y, float cx, float cy, float hx, float hy) { return roundBox(x - cx, y - cy, hx, hy, 0.0f); }

}  // namespace

/// The menus' backdrop: a dusk sky over a city skyline and a road running to the horizon.
void backdrop(TextureImage& t) {
    const int w = 512, h = 256;
    t.width = w;
    t.height = h;
    t.repeat = false;
    t.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
    const float horizon = 0.42f;  // of the height, from the bottom
    auto mix = [](float a, float b, float k) { return a + (b - a) * k; };
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(w);  // 0..1
            // Row 0 is the bottom. With 256 rows the horizon falls between row 107 (y = 0.4199,
            // ground) and row 108 (sky).
            const float y = (static_cast<float>(j) + 0.5f) / static_cast<float>(h);  // 0..1, up
            float r, g, b;
            if (y >= horizon) {
                // Sky: orange at the horizon, magenta, then deep blue at the top.
                const float k = (y - horizon) / (1.0f - horizon);
                // Both branches meet at the same colour (0.78, 0.28, 0.42) when k is 0.25, so no
                // band shows. Change that colour in both places.
                if (k < 0.25f) {
                    const float q = k / 0.25f;
                    r = mix(1.0f, 0.78f, q), g = mix(0.62f, 0.28f, q), b = mix(0.3f, 0.42f, q);
                } else {
                    const float q = (k - 0.25f) / 0.75f;
                    r = mix(0.78f, 0.06f, q), g = mix(0.28f, 0.07f, q), b = mix(0.42f, 0.2f, q);
                }
                // The sun, low over the road.
                const float dx = (x - 0.5f) * 1.78f, dy = y - horizon - 0.08f;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float sun = std::clamp((0.12f - d) / 0.01f, 0.0f, 1.0f);
                const float halo = std::clamp(1.0f - d / 0.45f, 0.0f, 1.0f);
                // The halo is squared to fade gently to nothing at distance 0.45. The sum can pass
                // 1, which byte() clamps at the end.
                r = mix(r, 1.0f, sun) + 0.25f * halo * halo;
                g = mix(g, 0.9f, sun) + 0.12f * halo * halo;
                b = mix(b, 0.55f, sun);
                // Skyline: blocks of varying height along the horizon, darker than the sky.
                const int block = static_cast<int>(x * 46.0f);
                // The sines act as a repeatable random number for each of the 46 blocks, so the
                // skyline is the same on every run. Heights range from 0.03 to at most 0.14 of the
                // picture.
                const float tall = 0.03f + 0.11f * std::abs(std::sin(static_cast<float>(block) * 12.9898f) * 0.5f +
                                                            0.5f * std::sin(static_cast<float>(block) * 4.1f));
                // The gap of 0.07 on each side of the middle leaves room for the sun, whose half
                // width is 0.12 / 1.78 = 0.067.
                if (y - horizon < tall && std::abs(x - 0.5f) > 0.07f) {
                    r = 0.1f, g = 0.07f, b = 0.16f;
                    // Lit windows.
                    const int wx = static_cast<int>(x * 46.0f * 4.0f), wy = static_cast<int>((y - horizon) * 150.0f);
                    if ((wx % 2 == 0) && (wy % 2 == 0) && std::sin(static_cast<float>(wx * 7 + wy * 13)) > 0.3f)
                        r = 0.95f, g = 0.75f, b = 0.35f;
                }
            } else {
                // Ground and a road narrowing to the horizon.
                const float depth = (horizon - y) / horizon;  // 0 at the horizon, 1 at the bottom
                const float half = 0.03f + 0.62f * depth;     // half width of the road
                const float off = std::abs(x - 0.5f);
                // Distance grows as the inverse of depth, which gives the dashes their
                // perspective; the floor of 0.02 avoids dividing by nearly zero at the horizon.
                const float z = 1.0f / std::max(0.02f, depth);  // distance along the road
                if (off < half) {
                    // Measured from the middle outwards, so each line drawn below appears on both
                    // halves of the road.
                    const float across = off / half;
                    r = g = 0.16f + 0.05f * depth, b = 0.2f + 0.05f * depth;
                    if (across > 0.92f && across < 0.97f) r = g = b = 0.9f;  // edge lines
                    // Dashes shorten towards the horizon: one covers depth 0.9 to 0.6 (z * 0.9
                    // from 1 to 1.5), the next only 0.45 to 0.36.
                    const bool dash = std::fmod(z * 0.9f, 1.0f) < 0.5f;
                    if (dash && (std::abs(across - 0.33f) < 0.02f || std::abs(across - 0.66f) < 0.02f))
                        r = g = b = 0.85f;
                    if (across < 0.015f + 0.005f * depth) r = 1.0f, g = 0.8f, b = 0.2f;  // centre line
                } else {
                    r = 0.08f + 0.06f * depth, g = 0.1f + 0.08f * depth, b = 0.14f + 0.04f * depth;
                }
                // Haze towards the horizon.
                const float haze = std::clamp(1.0f - depth * 4.0f, 0.0f, 1.0f);
                r = mix(r, 0.85f, haze * 0.5f), g = mix(g, 0.45f, haze * 0.5f), b = mix(b, 0.4f, haze * 0.5f);
            }
            const std::size_t k =
                (static_cast<std::size_t>(j) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i)) * 4;
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            t.rgba[k] = byte(r);
            t.rgba[k + 1] = byte(g);
            t.rgba[k + 2] = byte(b);
            t.rgba[k + 3] = 255;
        }
}

// The image is written only once a name has matched; an unknown name leaves it as it was.
bool makeUiTexture(std::string_view name, TextureImage& t) {
    if (name == "ui_backdrop") {
        backdrop(t);
    } else if (name == "ui_round") {
        Canvas c{t, 64};
        c.begin();
        const float p = c.px();
        c.paint([&](float x, float y, float& grey, float& a) {
            // Radius 0.94 leaves about two clear pixels of the 64 at each side, so the soft edge
            // is not cut off by the border.
            a = cover(std::sqrt(x * x + y * y) - 0.94f, p);
            grey = 0.92f + 0.08f * y;
        });
    } else if (name == "ui_panel" || name == "ui_button") {
        const bool button = name == "ui_button";
        Canvas c{t, 128};
        c.begin();
        const float p = c.px();
        const float r = 0.36f;  // corner radius: 23 of 128 pixels
        c.paint([&](float x, float y, float& grey, float& a) {
            const float d = roundBox(x, y, 0.97f, 0.97f, r);
            a = cover(d, p);
            const float rim = cover(-d - 0.05f, p);  // 1 inside the rim, 0 on it
            if (button) {
                // Glossy top half, darker lip at the bottom.
                grey = y > 0.0f ? 0.97f - 0.1f * y : 0.86f + 0.06f * y;
                if (y < -0.78f) grey *= 0.8f;
            } else {
                grey = 0.82f + 0.16f * (y + 1.0f) * 0.5f;
            }
            grey = rim * grey + (1.0f - rim) * 1.0f;
        });
    } else if (name == "ui_shadow") {
        Canvas c{t, 128};
        c.begin();
        c.paint([&](float x, float y, float& grey, float& a) {
            const float d = roundBox(x, y, 0.7f, 0.7f, 0.3f);
            grey = 0.0f;
            // Alpha is 0.55 up to 0.05 inside the box and falls evenly to 0 at 0.25 outside. Along
            // the sides that is 0.7 + 0.25 = 0.95, still short of the texture's border.
            a = 0.55f * std::clamp(1.0f - (d + 0.05f) / 0.3f, 0.0f, 1.0f);
        });
    } else if (name == "icon_play") {
        // Subtracting 0.06 grows the triangle and rounds its corners.
        icon(t, [](float x, float y) { return triangle(x, y, -0.45f, -0.62f, 0.62f, 0.0f, -0.45f, 0.62f) - 0.06f; });
    } else if (name == "icon_back") {
        icon(t, [](float x, float y) {
            const float shaft = segment(x, y, -0.5f, 0.0f, 0.6f, 0.0f) - 0.12f;
            const float head =
                std::min(segment(x, y, -0.55f, 0.0f, -0.1f, 0.45f), segment(x, y, -0.55f, 0.0f, -0.1f, -0.45f)) - 0.12f;
            return std::min(shaft, head);
        });
    } else if (name == "icon_gear") {
        icon(t, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y), ang = std::atan2(y, x);
            // Eight teeth: the cosine is amplified and clamped, giving flat tops at radius 0.76
            // and flat valleys at 0.48 with steep flanks between.
            const float teeth = 0.62f + 0.14f * std::clamp(std::cos(ang * 8.0f) * 3.0f, -1.0f, 1.0f);
            const float outer = r - teeth;
            return std::max(outer, -(r - 0.26f));
        });
    } else if (name == "icon_trophy") {
        icon(t, [](float x, float y) {
            const float cup = std::max(circle(x, y, 0.0f, 0.3f, 0.5f), y - 0.62f);
            const float handles = std::min(circle(x, y, -0.5f, 0.35f, 0.2f), circle(x, y, 0.5f, 0.35f, 0.2f));
            // The holes are cut from the handles before the cup is joined on; cutting them
            // afterwards would bite into the cup.
            const float ring =
                std::max(handles, -std::min(circle(x, y, -0.5f, 0.35f, 0.1f), circle(x, y, 0.5f, 0.35f, 0.1f)));
            const float stem = box(x, y, 0.0f, -0.35f, 0.09f, 0.2f);
            const float base = box(x, y, 0.0f, -0.65f, 0.38f, 0.1f);
            return std::min({cup, ring, stem, base});
        });
    } else if (name == "icon_podium") {
        icon(t, [](float x, float y) {
            // All three steps stand on y = -0.75, with tops at 0.35, -0.05 and -0.25. To change a
            // height, move the centre by the same amount as the half height.
            return std::min({box(x, y, 0.0f, -0.2f, 0.22f, 0.55f), box(x, y, -0.5f, -0.4f, 0.22f, 0.35f),
                             box(x, y, 0.5f, -0.5f, 0.22f, 0.25f)});
        });
    } else if (name == "icon_power") {
        icon(t, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            float ringD = std::abs(r - 0.55f) - 0.1f;
            // The cut runs to 0.3 but is applied only below 0.28, so the distance there is at
            // least 0.02, more than a pixel, and the ring vanishes fully beside the bar.
            if (y > 0.0f && std::abs(x) < 0.28f) ringD = std::max(ringD, 0.3f - std::abs(x));  // the gap at the top
            const float bar = segment(x, y, 0.0f, 0.05f, 0.0f, 0.72f) - 0.1f;
            return std::min(ringD, bar);
        });
    } else if (name == "icon_star") {
        icon(t, [](float x, float y) {
            // Five points: the outline runs between an outer radius at the points and an inner one
            // between them, straight from one to the next.
            const float kPi = 3.14159265f, sector = 2.0f * kPi / 5.0f;
            const float outer = 0.95f, inner = 0.42f;
            float ang = std::atan2(x, y);  // 0 straight up
            // Folds all five points onto one centred straight up. Adding a full turn first keeps
            // the argument of fmod positive, as fmod keeps the sign of its input.
            ang = std::fmod(ang + 2.0f * kPi + sector * 0.5f, sector) - sector * 0.5f;
            const float r = std::sqrt(x * x + y * y);
            const float px = r * std::sin(std::abs(ang)), py = r * std::cos(ang);
            // The edge from the point (0, outer) to the inner corner at half a sector.
            const float cx = inner * std::sin(sector * 0.5f), cy = inner * std::cos(sector * 0.5f);
            const float ex = cx, ey = cy - outer;
            // Dividing this by the edge's length gives the signed distance to the endless line
            // through the edge. At the star's centre it is -0.247 * 0.95 / 0.658, about -0.36.
            const float cross = ex * (py - outer) - ey * px;  // > 0 outside
            const float len = std::sqrt(ex * ex + ey * ey);
            return cross / len * (ey < 0 ? 1.0f : -1.0f);
        });
    } else if (name == "icon_speaker") {
        icon(t, [](float x, float y) {
            const float body = std::min(box(x, y, -0.45f, 0.0f, 0.15f, 0.2f),
                                        triangle(x, y, -0.35f, -0.2f, 0.1f, -0.55f, 0.1f, 0.55f) + 0.0f);
            const float body2 = std::min(body, box(x, y, -0.12f, 0.0f, 0.2f, 0.2f));
            // With radius 0 this is the plain distance from (0.05, 0), the common centre of both
            // sound waves.
            const float r = circle(x, y, 0.05f, 0.0f, 0.0f);
            const float waves = std::min(std::abs(r - 0.4f), std::abs(r - 0.62f)) - 0.06f;
            // Keeps only the parts of the rings within 45 degrees of the x axis, to the right.
            const float wedge = std::max(waves, std::abs(y) - (x - 0.05f) * 1.0f);
            // The 10 merely stands for far outside, so the body alone decides there.
            return std::min(body2, x > 0.2f ? wedge : 10.0f);
        });
    } else if (name == "icon_music") {
        icon(t, [](float x, float y) {
            const float heads = std::min(circle(x, y, -0.38f, -0.45f, 0.2f), circle(x, y, 0.38f, -0.32f, 0.2f));
            const float stems = std::min(box(x, y, -0.2f, 0.05f, 0.055f, 0.5f), box(x, y, 0.56f, 0.18f, 0.055f, 0.5f));
            const float beam = segment(x, y, -0.2f, 0.52f, 0.56f, 0.65f) - 0.1f;
            return std::min({heads, stems, beam});
        });
    } else if (name == "icon_wheel") {
        icon(t, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            const float rim = std::abs(r - 0.6f) - 0.1f;
            const float hub = r - 0.16f;
            // The spokes end on or near the middle of the rim's band, so they merge with it
            // without a gap.
            const float spokes = std::min({segment(x, y, 0, 0, -0.6f, 0.05f), segment(x, y, 0, 0, 0.6f, 0.05f),
                                           segment(x, y, 0, 0, 0, -0.6f)}) -
                                 0.07f;
            return std::min({rim, hub, spokes});
        });
    } else if (name == "icon_link") {
        icon(t, [](float x, float y) {
            // The absolute value turns a filled shape into its outline, here 0.07 thick to each
            // side. With the corner radius equal to the half height, the ends are half circles.
            const float a = std::abs(roundBox(x + 0.22f, y + 0.22f, 0.38f, 0.2f, 0.2f)) - 0.07f;
            const float b = std::abs(roundBox(x - 0.22f, y - 0.22f, 0.38f, 0.2f, 0.2f)) - 0.07f;
            return std::min(a, b);
        });
    } else if (name == "icon_check") {
        icon(t, [](float x, float y) {
            return std::min(segment(x, y, -0.55f, 0.0f, -0.15f, -0.45f), segment(x, y, -0.15f, -0.45f, 0.6f, 0.5f)) -
                   0.12f;
        });
    } else if (name == "icon_cross") {
        icon(t, [](float x, float y) {
            return std::min(segment(x, y, -0.5f, -0.5f, 0.5f, 0.5f), segment(x, y, -0.5f, 0.5f, 0.5f, -0.5f)) - 0.12f;
        });
    } else if (name == "icon_car") {
        icon(t, [](float x, float y) {
            // Adding to a coordinate moves the shape the other way: y + 0.1 centres the body at
            // -0.1.
            const float body = roundBox(x, y + 0.1f, 0.75f, 0.2f, 0.12f);
            const float cabin = roundBox(x + 0.05f, y - 0.22f, 0.4f, 0.2f, 0.15f);
            const float wheels = std::min(circle(x, y, -0.45f, -0.32f, 0.17f), circle(x, y, 0.45f, -0.32f, 0.17f));
            return std::min({body, cabin, wheels});
        });
    } else if (name == "icon_user") {
        icon(t, [](float x, float y) {
            // The shoulders are a circle cut flat at y = -0.62. Their top is at 0 and the head's
            // lowest point at 0.04, which leaves a gap of about two and a half pixels.
            return std::min(circle(x, y, 0.0f, 0.32f, 0.28f), std::max(circle(x, y, 0.0f, -0.55f, 0.55f), -y - 0.62f));
        });
    } else {
        return false;
    }
    return true;
}

}  // namespace rl::gl
