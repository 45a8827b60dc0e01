/*
 * Checks the random generator, the Euler angle conversions, the matrix products and the
 * parent-child transforms against known results. The generators get fixed seeds, so a failure
 * comes back on the next run. The matrix test draws its inputs from the same generator, so a
 * change to its sequence also changes which matrices are tried. Geometry is compared within a
 * tolerance, the products bit for bit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Random.h"

namespace rl {
namespace {

TEST(Random, IntRangeExcludesTheUpperEndFloatRangeIncludesBoth) {
    Random r(7);
    bool sawLo = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        sawLo = sawLo || v == 0;
        const float f = r.range(0.22f, 0.45f);
        ASSERT_GE(f, 0.22f);
        ASSERT_LE(f, 0.45f);
    }
    EXPECT_TRUE(sawLo);
    // An empty integer range gives back its lower end.
    EXPECT_EQ(r.range(5, 5), 5);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const auto x = a.nextU64();
        EXPECT_EQ(x, b.nextU64());
        // Once a difference is found the short circuit stops drawing from c. One difference in 100
        // draws is enough, as two seeds may agree on a single value.
        differs = differs || x != c.nextU64();
    }
    EXPECT_TRUE(differs);
}

TEST(Math, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 5, 2}, {0, 270, 0}, {28.8f, 0, 0}, {0, 0, 359}};
    for (Vec3 e : cases) {
        const Quat q = quatFromEuler(e);
        const Quat back = quatFromEuler(eulerFromQuat(q));
        // The rotations are compared, not the angles, since 350 and -10 degrees are the same turn.
        // q and -q are also the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
    // Yaw turns +z toward +x; roll to the right gives a positive z component.
    EXPECT_NEAR((quatFromEuler({0, 90, 0}) * Vec3(0, 0, 1)).x, 1.0f, 1e-5f);
    EXPECT_GT(quatFromEuler({0, 0, 9}).z, 0.0f);
}

// The transform cache multiplies with its own four-lane code; every saved run depends on it
// giving glm's results to the bit, zeros' signs, infinities and all.
TEST(Math, ProductsAreGlmsToTheBit) {
    Random r(5);
    auto value = [&r](int i) {
        switch (i % 7) {
            case 0: return 0.0f;
            case 1: return -0.0f;
            case 2: return 1.0f;
            // An index of 10 gives a value within 10000 of zero, 11 one within 10, so sums mix
            // large and small terms and expose a different order of rounding.
            default: return r.range(-1e4f, 1e4f) * (i % 2 ? 1e-3f : 1.0f);
        }
    };
    // Comparing floats with == would let -0 pass for 0 and would fail a NaN against itself.
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    for (int n = 0; n < 500; ++n) {
        Mat4 a, b;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 4; ++i) {
                a[c][i] = value(r.range(0, 50));
                b[c][i] = value(r.range(0, 50));
            }
        // Column 1, row 2: it multiplies b[c][1], and a zero there makes a NaN in row 2 of the
        // product.
        if (n % 5 == 0) a[1][2] = std::numeric_limits<float>::infinity();
        const Vec3 p(value(r.range(0, 50)), value(r.range(0, 50)), value(r.range(0, 50)));
        const Mat4 want = a * b;
        const Mat4 got = mul(a, b);
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(bits(got[c][i]), bits(want[c][i])) << "case " << n << " [" << c << "][" << i << "]";
        const Vec3 wantP(a * glm::vec4(p, 1.0f));
        const Vec3 gotP = transformPoint(a, p);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(bits(gotP[i]), bits(wantP[i])) << "case " << n << " point axis " << i;
    }
}

TEST(Transforms, WorldAndLocalFollowTheParent) {
    Engine e;
    GameObject& root = e.createObject("root");
    GameObject& kid = e.createObject("kid", &root);
    root.setLocalPosition({0, 0, 100});
    root.setEulerAngles({0, 90, 0});
    kid.setLocalPosition({0, 0, 10});
    EXPECT_NEAR(kid.position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(kid.position().z, 100.0f, 1e-4f);
    // A world position is turned into a local one: 5 along world x is 5 along the z of a parent
    // yawed by 90 degrees.
    kid.setPosition({5, 0, 100});
    EXPECT_NEAR(kid.localPosition().z, 5.0f, 1e-4f);
    // Leaving the parent keeps the world position, so x stays 5 instead of falling back to the
    // local 0.
    kid.setParent(nullptr);
    EXPECT_NEAR(kid.position().x, 5.0f, 1e-4f);
    EXPECT_EQ(root.findDescendant("kid"), nullptr);
}

}  // namespace
}  // namespace rl
