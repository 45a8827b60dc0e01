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

TEST(WindowDraw, DISABLED_BeamProbe) {
    RL_REQUIRE_DISPLAY();
    rl::Engine e;
    rltest::buildDemoScene(e, 3);
    rl::GameObject& beam = e.createObject("beam");
    beam.localPosition = {0, 0.3f, 20};
    auto& r = beam.addComponent<rl::Renderer>();
    r.mesh = rl::MeshBuilder("b").quadXZ({0, 0, 0}, 34, 64).build();
    auto m = rltest::makeMaterial({1, 0.93f, 0.75f, 0.6f}, "beam");
    m->shading = rl::Shading::Additive;
    r.setMaterials({m});
    rl::GameObject* cam = e.findWithTag("MainCamera");
    cam->localPosition = {0, 120, -20};
    cam->setLocalEulerAngles({70, 0, 0});
    rl::WindowLoop loop(e);
    std::string err;
    ASSERT_TRUE(loop.open({}, err)) << err;
    loop.frame(1.0f / 60.0f);
    loop.saveScreenshot("/tmp/beam.png");
}

#include "content/Content.h"
#include "state/GameStateManager.h"
#include "platform/Light.h"
TEST(WindowDraw, DISABLED_RaceProbe) {
    RL_REQUIRE_DISPLAY();
    for (int variant = 0; variant < 3; ++variant) {
        rl::Engine e;
        rl::WindowLoop loop(e);
        std::string err;
        ASSERT_TRUE(loop.open({}, err)) << err;
        rl::GameStateManager::resetStatics();
        rl::GameStateManager::selectedLevel = rl::Level::CITY_NIGHT;
        rl::GameStateManager::carColor = {0.8f, 0.1f, 0.1f, 1};
        ASSERT_TRUE(rl::content::registerAll(e, err)) << err;
        e.loadSceneNow(rl::GameStateManager::getSelectedLevelName());
        for (int i = 0; i < 30; ++i) loop.frame(1.0f / 60.0f);
        if (variant == 1)
            for (const auto& ob : e.objects())
                if (auto* li = ob->getComponent<rl::Light>()) li->setEnabled(false);
        if (variant == 2) {
            if (auto* o2 = e.find("far_lights")) o2->setActive(false);
            if (auto* o3 = e.find("light_ground")) o3->setActive(false);
        }
        loop.frame(1.0f / 60.0f);
        loop.saveScreenshot("/tmp/probe" + std::to_string(variant) + ".png");
    }
}
