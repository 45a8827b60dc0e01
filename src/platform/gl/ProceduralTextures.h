#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace rl::gl {

/// RGBA8 pixels of a generated texture, rows from the bottom (texture v = 0) up.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    /// Whether the texture repeats (surfaces) or clamps at its edges (blobs, glows).
    bool repeat = true;
};

/// The textures a material or sprite may name; content picks them by these names (the constants of
/// platform/TextureNames.h).
///  - "road": a one-way road: texture v runs across its full width (0 = left edge, 1 = right edge),
///    u along it, as MeshBuilder::quadXZ lays out UVs. Shoulders, solid edge lines, dashed lane
///    lines at v = 0.25, 0.5, 0.75; one dash cycle (half painted) per u unit.
///  - "road_twoway": the same with a double solid yellow centre line at v = 0.5.
///  - "asphalt", "grass", "sand", "snow", "concrete": tileable grain, near white so that the
///    material colour sets the surface's colour.
///  - "windows": a building facade, dark walls and bright window panes (lit at night by emission).
///  - "blob_shadow" (also "blob"): white with a soft round alpha, for shadows under cars (tint
///    it dark) and light pools (draw it additive).
///  - "beam": white with a cone of alpha opening from the lamp (u = 0) along u and fading out,
///    for headlight beams (draw it additive).
///  - "light_pool": white with a soft round alpha, for headlight pools (draw it additive).
///  - "glow": a round soft spot for lamps, flares and particles.
///  - "white": plain white.
/// Returns false for an unknown name.
bool makeProceduralTexture(std::string_view name, TextureImage& out);

}  // namespace rl::gl
