// Rain drawn in a real window: drops falling right past the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/Camera.h"
#include "platform/ParticleSystem.h"
#include "window/WindowFixture.h"

namespace {

class ParticleDraw : public rltest::WindowFixture {};

TEST_F(ParticleDraw, DropsFallingPastTheCameraStayThinStreaks) {
    engine_ = std::make_unique<rl::Engine>(1);
    loop_ = std::make_unique<rl::WindowLoop>(*engine_);
    std::string error;
    ASSERT_TRUE(loop_->open({}, error)) << error;
    // A black world, so that every lit pixel is rain.
    rl::RenderSettings& rs = engine_->renderSettings();
    rs.skyTop = rs.skyHorizon = rs.fogColor = rs.sunColor = {0.0f, 0.0f, 0.0f, 1.0f};
    rl::GameObject& eye = engine_->createObject("camera");
    eye.setTag(rl::kMainCameraTag);
    eye.addComponent<rl::Camera>();
    eye.setLocalPosition({0.0f, 2.0f, 0.0f});
    // A sheet of rain straight ahead, from right at the camera to far down the view.
    rl::GameObject& cloud = engine_->createObject("rain");
    cloud.setLocalPosition({0.0f, 2.0f, 0.0f});
    auto& rain = cloud.addComponent<rl::ParticleSystem>();
    rain.style = "rain";
    rain.color = {1.0f, 1.0f, 1.0f, 1.0f};
    rain.emissionRate = 3000.0f;
    rain.area = {0.01f, 3.0f, 80.0f};
    rain.play();
    frames(30);
    const rltest::Picture p = capture("rain_past_the_camera.png");
    ASSERT_GT(p.w, 0);

    // Drops a metre from the lens would be a hundred pixels wide: every one is drawn a few pixels
    // across, and together they are plainly there. Two drops side by side may touch, so a run
    // of lit pixels may be up to two drops wide.
    int lit = 0, widest = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0, run = 0; x < p.w; ++x) {
            const bool on = rltest::luminance(p.at(x, y)) > 0.08f;
            lit += on;
            run = on ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    EXPECT_GT(lit, 2000);
    EXPECT_LE(widest, 16);
}

}  // namespace
