#include "platform/gl/UiTextures.h"

#include <algorithm>
#include <cmath>

namespace rl::gl {

namespace {

/// Pixels coverage of a signed distance (negative inside) with a one-pixel soft edge.
float cover(float d, float px) {
    return std::clamp(0.5f - d / px, 0.0f, 1.0f);
}

/// Signed distance from (x, y) to a rounded box centred at the origin with half size (hx, hy)
/// and corner radius r.
float roundBox(float x, float y, float hx, float hy, float r) {
    const float qx = std::abs(x) - hx + r, qy = std::abs(y) - hy + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float segment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float h = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float ex = px - ax - dx * h, ey = py - ay - dy * h;
    return std::sqrt(ex * ex + ey * ey);
}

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
                const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
                const float y = (static_cast<float>(j) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
                float grey = 1.0f, a = 0.0f;
                f(x, y, grey, a);
                const std::size_t k = (static_cast<std::size_t>(j) * static_cast<std::size_t>(size) +
                                       static_cast<std::size_t>(i)) *
                                      4;
                const auto b = static_cast<std::uint8_t>(std::clamp(grey, 0.0f, 1.0f) * 255.0f + 0.5f);
                t.rgba[k] = t.rgba[k + 1] = t.rgba[k + 2] = b;
                t.rgba[k + 3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
    }
    float px() const { return 2.0f / static_cast<float>(size); }
};

/// An icon: `shape(x, y)` gives the signed distance to its outline (negative inside).
template <class F>
void icon(TextureImage& t, F shape) {
    Canvas c{t, 96};
    c.begin();
    const float p = c.px();
    c.paint([&](float x, float y, float& grey, float& a) {
        grey = 1.0f;
        a = cover(shape(x, y), p);
    });
}

float circle(float x, float y, float cx, float cy, float r) {
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r;
}

float triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // Distance to the outline, negative inside (edges in counter-clockwise order).
    const float d = std::min(
        {segment(x, y, ax, ay, bx, by), segment(x, y, bx, by, cx, cy), segment(x, y, cx, cy, ax, ay)});
    auto side = [&](float px0, float py0, float px1, float py1) {
        return (px1 - px0) * (y - py0) - (py1 - py0) * (x - px0);
    };
    const bool inside = side(ax, ay, bx, by) >= 0 && side(bx, by, cx, cy) >= 0 && side(cx, cy, ax, ay) >= 0;
    return inside ? -d : d;
}

float box(float x, float y, float cx, float cy, float hx, float hy) {
    return roundBox(x - cx, y - cy, hx, hy, 0.0f);
}

}  // namespace

bool makeUiTexture(std::string_view name, TextureImage& t) {
    if (name == "ui_round") {
        Canvas c{t, 64};
        c.begin();
        const float p = c.px();
        c.paint([&](float x, float y, float& grey, float& a) {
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
            a = 0.55f * std::clamp(1.0f - (d + 0.05f) / 0.3f, 0.0f, 1.0f);
        });
    } else if (name == "icon_play") {
        icon(t, [](float x, float y) {
            return triangle(x, y, -0.45f, -0.62f, 0.62f, 0.0f, -0.45f, 0.62f) - 0.06f;
        });
    } else if (name == "icon_back") {
        icon(t, [](float x, float y) {
            const float shaft = segment(x, y, -0.5f, 0.0f, 0.6f, 0.0f) - 0.12f;
            const float head = std::min(segment(x, y, -0.55f, 0.0f, -0.1f, 0.45f),
                                        segment(x, y, -0.55f, 0.0f, -0.1f, -0.45f)) -
                               0.12f;
            return std::min(shaft, head);
        });
    } else if (name == "icon_gear") {
        icon(t, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y), ang = std::atan2(y, x);
            const float teeth = 0.62f + 0.14f * std::clamp(std::cos(ang * 8.0f) * 3.0f, -1.0f, 1.0f);
            const float outer = r - teeth;
            return std::max(outer, -(r - 0.26f));
        });
    } else if (name == "icon_trophy") {
        icon(t, [](float x, float y) {
            const float cup = std::max(circle(x, y, 0.0f, 0.3f, 0.5f), y - 0.62f);
            const float handles = std::min(circle(x, y, -0.5f, 0.35f, 0.2f), circle(x, y, 0.5f, 0.35f, 0.2f));
            const float ring = std::max(
                handles, -std::min(circle(x, y, -0.5f, 0.35f, 0.1f), circle(x, y, 0.5f, 0.35f, 0.1f)));
            const float stem = box(x, y, 0.0f, -0.35f, 0.09f, 0.2f);
            const float base = box(x, y, 0.0f, -0.65f, 0.38f, 0.1f);
            return std::min({cup, ring, stem, base});
        });
    } else if (name == "icon_podium") {
        icon(t, [](float x, float y) {
            return std::min({box(x, y, 0.0f, -0.2f, 0.22f, 0.55f), box(x, y, -0.5f, -0.4f, 0.22f, 0.35f),
                             box(x, y, 0.5f, -0.5f, 0.22f, 0.25f)});
        });
    } else if (name == "icon_power") {
        icon(t, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            float ringD = std::abs(r - 0.55f) - 0.1f;
            if (y > 0.0f && std::abs(x) < 0.28f)
                ringD = std::max(ringD, 0.3f - std::abs(x));  // the gap at the top
            const float bar = segment(x, y, 0.0f, 0.05f, 0.0f, 0.72f) - 0.1f;
            return std::min(ringD, bar);
        });
    } else if (name == "icon_star") {
        icon(t, [](float x, float y) {
            const float ang = std::atan2(y, x) - 1.5708f, r = std::sqrt(x * x + y * y);
            const float k = std::cos(std::fmod(std::abs(ang) + 0.6283f, 1.2566f) - 0.6283f);
            const float edge = 0.33f / std::max(0.2f, k * 1.05f - 0.3f * (1.0f - k) * 8.0f);
            return r - std::clamp(edge, 0.32f, 0.75f);
        });
    } else if (name == "icon_speaker") {
        icon(t, [](float x, float y) {
            const float body = std::min(box(x, y, -0.45f, 0.0f, 0.15f, 0.2f),
                                        triangle(x, y, -0.35f, -0.2f, 0.1f, -0.55f, 0.1f, 0.55f) + 0.0f);
            const float body2 = std::min(body, box(x, y, -0.12f, 0.0f, 0.2f, 0.2f));
            const float r = circle(x, y, 0.05f, 0.0f, 0.0f);
            const float waves = std::min(std::abs(r - 0.4f), std::abs(r - 0.62f)) - 0.06f;
            const float wedge = std::max(waves, std::abs(y) - (x - 0.05f) * 1.0f);
            return std::min(body2, x > 0.2f ? wedge : 10.0f);
        });
    } else if (name == "icon_music") {
        icon(t, [](float x, float y) {
            const float heads =
                std::min(circle(x, y, -0.38f, -0.45f, 0.2f), circle(x, y, 0.38f, -0.32f, 0.2f));
            const float stems =
                std::min(box(x, y, -0.2f, 0.05f, 0.055f, 0.5f), box(x, y, 0.56f, 0.18f, 0.055f, 0.5f));
            const float beam = segment(x, y, -0.2f, 0.52f, 0.56f, 0.65f) - 0.1f;
            return std::min({heads, stems, beam});
        });
    } else if (name == "icon_wheel") {
        icon(t, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            const float rim = std::abs(r - 0.6f) - 0.1f;
            const float hub = r - 0.16f;
            const float spokes = std::min({segment(x, y, 0, 0, -0.6f, 0.05f),
                                           segment(x, y, 0, 0, 0.6f, 0.05f), segment(x, y, 0, 0, 0, -0.6f)}) -
                                 0.07f;
            return std::min({rim, hub, spokes});
        });
    } else if (name == "icon_link") {
        icon(t, [](float x, float y) {
            const float a = std::abs(roundBox(x + 0.22f, y + 0.22f, 0.38f, 0.2f, 0.2f)) - 0.07f;
            const float b = std::abs(roundBox(x - 0.22f, y - 0.22f, 0.38f, 0.2f, 0.2f)) - 0.07f;
            return std::min(a, b);
        });
    } else if (name == "icon_check") {
        icon(t, [](float x, float y) {
            return std::min(segment(x, y, -0.55f, 0.0f, -0.15f, -0.45f),
                            segment(x, y, -0.15f, -0.45f, 0.6f, 0.5f)) -
                   0.12f;
        });
    } else if (name == "icon_cross") {
        icon(t, [](float x, float y) {
            return std::min(segment(x, y, -0.5f, -0.5f, 0.5f, 0.5f),
                            segment(x, y, -0.5f, 0.5f, 0.5f, -0.5f)) -
                   0.12f;
        });
    } else if (name == "icon_car") {
        icon(t, [](float x, float y) {
            const float body = roundBox(x, y + 0.1f, 0.75f, 0.2f, 0.12f);
            const float cabin = roundBox(x + 0.05f, y - 0.22f, 0.4f, 0.2f, 0.15f);
            const float wheels =
                std::min(circle(x, y, -0.45f, -0.32f, 0.17f), circle(x, y, 0.45f, -0.32f, 0.17f));
            return std::min({body, cabin, wheels});
        });
    } else if (name == "icon_user") {
        icon(t, [](float x, float y) {
            return std::min(circle(x, y, 0.0f, 0.32f, 0.28f),
                            std::max(circle(x, y, 0.0f, -0.55f, 0.55f), -y - 0.62f));
        });
    } else {
        return false;
    }
    return true;
}

}  // namespace rl::gl
