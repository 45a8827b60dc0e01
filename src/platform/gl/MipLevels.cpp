/*
 * Halves an image on the CPU by averaging blocks of four texels, one channel at a time; feeding
 * the result back in gives the next smaller level.
 */
#include "platform/gl/MipLevels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace rl::gl {

TextureImage halvedImage(const TextureImage& img) {
    TextureImage out;
    out.repeat = img.repeat;
    out.width = std::max(1, img.width / 2);
    out.height = std::max(1, img.height / 2);
    out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    const auto texel = [&img](int x, int y) {
        return &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                          static_cast<std::size_t>(x)) *
                         4];
    };
    std::uint8_t* dst = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        // The clamp matters for a side of one texel, where both indices become 0. The image must
        // be at least 1x1, or the index would turn negative.
        const int y0 = std::min(2 * y, img.height - 1), y1 = std::min(2 * y + 1, img.height - 1);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::min(2 * x, img.width - 1), x1 = std::min(2 * x + 1, img.width - 1);
            const std::uint8_t *a = texel(x0, y0), *b = texel(x1, y0), *c = texel(x0, y1), *d = texel(x1, y1);
            // Adding 2 rounds to nearest: 0, 0, 1, 1 gives 1, not 0.
            for (int k = 0; k < 4; ++k, ++dst)
                *dst = static_cast<std::uint8_t>((unsigned{a[k]} + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
    return out;
}

}  // namespace rl::gl
