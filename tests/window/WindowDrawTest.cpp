#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "platform/Engine.h"
#include "platform/sdl/WindowLoop.h"
#include "window/DemoScene.h"
#include "window/XvfbEnvironment.h"

TEST(WindowDraw, DemoScreens) {
    RL_REQUIRE_DISPLAY();
    for (int level = 0; level < 5; ++level) {
        rl::Engine e;
        rltest::buildDemoScene(e, level);
        rl::WindowLoop loop(e);
        std::string err;
        ASSERT_TRUE(loop.open({}, err)) << err;
        for (int i = 0; i < 5; ++i) loop.frame(1.0f / 60.0f);
        ASSERT_TRUE(loop.saveScreenshot("/tmp/demo" + std::to_string(level) + ".png"));
    }
}
