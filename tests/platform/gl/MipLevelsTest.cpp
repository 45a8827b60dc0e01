// The mip levels made on the CPU: a chain that reaches 1x1 from any size (else the texture is
// incomplete and samples black) and texels that are the means of the blocks beneath them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gl/MipLevels.h"

namespace rl {
namespace {

gl::TextureImage filled(int w, int h, std::uint8_t value) {
    gl::TextureImage img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<std::size_t>(w * h * 4), value);
    return img;
}

TEST(MipLevels, EverySizeHalvesDownToOneTexelInTheExpectedNumberOfLevels) {
    struct Case {
        int w, h, levels;  // levels below the image itself
    };
    for (const Case c : {Case{1, 1, 0}, Case{2, 2, 1}, Case{5, 3, 2}, Case{256, 64, 8}, Case{1, 7, 2}, Case{3, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        gl::TextureImage level = filled(c.w, c.h, 200);
        level.repeat = false;
        int n = 0;
        while (level.width > 1 || level.height > 1) {
            const int w = level.width, h = level.height;
            level = gl::halvedImage(level);
            ++n;
            EXPECT_EQ(level.width, w > 1 ? w / 2 : 1);
            EXPECT_EQ(level.height, h > 1 ? h / 2 : 1);
            ASSERT_EQ(level.rgba.size(), static_cast<std::size_t>(level.width * level.height * 4));
            EXPECT_EQ(level.rgba.front(), 200);  // a flat image stays flat
            EXPECT_EQ(level.rgba.back(), 200);
            EXPECT_FALSE(level.repeat);
        }
        EXPECT_EQ(n, c.levels);
    }
}

TEST(MipLevels, EachTexelIsTheRoundedMeanOfItsBlockPerChannel) {
    // 3x2 halves to 1x1: the odd last column (255) falls out.
    gl::TextureImage img = filled(3, 2, 0);
    const std::vector<std::uint8_t> red = {10, 20, 255, 30, 0, 0, 0, 0};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) img.rgba[static_cast<std::size_t>((y * 3 + x) * 4)] = red[y * 4 + x];
    img.rgba[3] = 255;  // alpha of the first texel only
    const gl::TextureImage half = gl::halvedImage(img);
    ASSERT_EQ(half.width, 1);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.rgba[0], (10 + 20 + 0 + 0 + 2) / 4);
    EXPECT_EQ(half.rgba[1], 0);
    EXPECT_EQ(half.rgba[3], (255 + 2) / 4);
}

}  // namespace
}  // namespace rl
