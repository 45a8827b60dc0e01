#include <gtest/gtest.h>

#include "platform/Engine.h"

TEST(Engine, Builds) {
    rl::Engine e;
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(e.time().frameCount(), 1u);
}
