#pragma once
#include "platform/Math.h"

namespace rl {

/// Per-scene look: sky, sun, ambient light and distance fog. Reset when a scene loads.
struct RenderSettings {
    Color skyTop{0.35f, 0.55f, 0.85f, 1};
    Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
    Color ambient{0.45f, 0.45f, 0.5f, 1};
    Color sunColor{1.0f, 0.96f, 0.9f, 1};
    /// Direction the sunlight travels (world space, normalised by the backend).
    Vec3 sunDirection{-0.3f, -1.0f, 0.4f};
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStart = 300.0f;
    float fogEnd = 1400.0f;
    /// Overall brightness of the scene, 0..1 (night scenes are dark).
    float exposure = 1.0f;
};

}  // namespace rl
