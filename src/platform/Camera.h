#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

/// A camera looking along its object's +z. The object tagged "MainCamera" draws the scene.
class Camera final : public Component {
public:
    /// Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    /// Below this aspect ratio (width / height; 0: never) the view keeps the width it has at this
    /// ratio and grows taller instead, so that a tall window sees as much across as a square one.
    float keepWidthBelowAspect = 0.0f;
    float nearClip = 0.5f;
    float farClip = 2000.0f;
    Color background{0.5f, 0.7f, 0.9f, 1.0f};
    /// When set, the camera delivers no touch events to scene objects.
    bool ignoreTouches = false;

    /// View-projection matrix for an aspect ratio (width / height).
    Mat4 viewProjection(float aspect) const;
    /// Whether a world box is at least partly inside the view (boxInView).
    bool sees(const Aabb& box, float aspect) const;
};

/// The frustum test every backend uses: false when all eight corners of the world box lie beyond
/// one clip plane of `viewProjection` (conservative: a box near a corner of the view may pass).
bool boxInView(const Mat4& viewProjection, const Aabb& box);

/// Whether every point of the world box is farther than `fogEnd` from `eye`: drawn, it would show
/// as nothing but the fog's colour. A fog that ends at or before the eye hides nothing.
bool boxBeyondFog(const Aabb& box, Vec3 eye, float fogEnd);

/// Tag of the camera that draws the race.
inline constexpr const char* kMainCameraTag = "MainCamera";

}  // namespace rl
