#include <gtest/gtest.h>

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
    EXPECT_EQ(r.range(5, 5), 5);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const auto x = a.nextU64();
        EXPECT_EQ(x, b.nextU64());
        differs = differs || x != c.nextU64();
    }
    EXPECT_TRUE(differs);
}

TEST(Math, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 5, 2}, {0, 270, 0}, {28.8f, 0, 0}, {0, 0, 359}};
    for (Vec3 e : cases) {
        const Quat q = quatFromEuler(e);
        const Quat back = quatFromEuler(eulerFromQuat(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
    // Yaw turns +z toward +x; roll to the right gives a positive z component.
    EXPECT_NEAR((quatFromEuler({0, 90, 0}) * Vec3(0, 0, 1)).x, 1.0f, 1e-5f);
    EXPECT_GT(quatFromEuler({0, 0, 9}).z, 0.0f);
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
    kid.setPosition({5, 0, 100});
    EXPECT_NEAR(kid.localPosition().z, 5.0f, 1e-4f);
    kid.setParent(nullptr);
    EXPECT_NEAR(kid.position().x, 5.0f, 1e-4f);
    EXPECT_EQ(root.findDescendant("kid"), nullptr);
}

}  // namespace
}  // namespace rl
