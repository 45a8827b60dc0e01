#pragma once
#include <array>

#include "platform/Math.h"

// Outlines outside which the soft shapes of TextureNames.h are wholly clear, for
// MeshBuilder::outlineXZ: a big light pool or beam laid on the road touches only the pixels its
// light can reach, and looks the same as on its whole quad. Corners in the quad's own units (x
// across, z along, -1 to 1), over a texel of the 64-texel shapes past their last lit texels, so
// that filtering never reaches past them.
namespace rl::textures {

/// Round the discs of kBlob, kBlobShadow and kLightPool: the octagon whose sides touch a circle
/// a texel and a half wider than the disc, cut to the quad.
inline constexpr float kRoundOutlineCorner = 0.48f;  // about (1 + 1.5 / 32) * sqrt(2) - 1
inline constexpr std::array<Vec2, 8> kRoundOutline = {
    Vec2{1.0f, -kRoundOutlineCorner},  Vec2{1.0f, kRoundOutlineCorner},  Vec2{kRoundOutlineCorner, 1.0f},
    Vec2{-kRoundOutlineCorner, 1.0f},  Vec2{-1.0f, kRoundOutlineCorner}, Vec2{-1.0f, -kRoundOutlineCorner},
    Vec2{-kRoundOutlineCorner, -1.0f}, Vec2{kRoundOutlineCorner, -1.0f}};

/// Round kBeam's cone, which opens from a fifth of the quad's width at the lamp (z = -1) to all
/// of it at the far end: from a third of it here.
inline constexpr std::array<Vec2, 4> kBeamOutline = {Vec2{-0.32f, -1.0f}, Vec2{0.32f, -1.0f}, Vec2{1.0f, 1.0f},
                                                     Vec2{-1.0f, 1.0f}};

}  // namespace rl::textures
