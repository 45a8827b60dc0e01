#pragma once
// Mip levels made on the CPU: a software renderer draws glGenerateMipmap's levels with a shader
// it must first compile, which costs more than halving the pixels here and holds up the first
// frame that shows a texture.
#include "platform/gl/ProceduralTextures.h"

namespace rl::gl {

/// The next smaller mip level of `img` (half its size, rounded down, at least 1x1): each texel the
/// rounded mean of the 2x2 block beneath it. A side one texel long is averaged with itself; of an
/// odd side the last row or column falls out, as the level's size rounds down. Keeps `repeat`.
TextureImage halvedImage(const TextureImage& img);

}  // namespace rl::gl
