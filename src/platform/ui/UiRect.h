#pragma once
#include <algorithm>

#include "platform/Math.h"

namespace rl {

/// Axis-aligned rectangle in UI units (the canvas is 768 units high, origin at the screen centre,
/// y up).
struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    /// The overlap of two rectangles (empty when they do not meet).
    UiRect intersect(const UiRect& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
};

}  // namespace rl
