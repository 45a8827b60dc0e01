#pragma once
// A real race in a real window (under the test's display), stepped at a fixed 60 frames per
// second, with helpers to look at what a player would see.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/sdl/WindowLoop.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"
#include "window/DemoScene.h"
#include "window/XvfbEnvironment.h"

namespace rltest {

/// An RGB picture read back from a PNG file; rows from the top.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;

    bool load(const std::string& path) {
        SDL_Surface* s = IMG_Load(path.c_str());
        if (!s) return false;
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(s);
        if (!c) return false;
        w = c->w;
        h = c->h;
        rgb.resize(static_cast<std::size_t>(w * h * 3));
        for (int y = 0; y < h; ++y)
            SDL_memcpy(&rgb[static_cast<std::size_t>(y * w * 3)], static_cast<std::uint8_t*>(c->pixels) + y * c->pitch,
                       static_cast<std::size_t>(w * 3));
        SDL_FreeSurface(c);
        return true;
    }
    rl::Vec3 at(int x, int y) const {
        const std::size_t i = static_cast<std::size_t>((y * w + x) * 3);
        return rl::Vec3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.0f;
    }
    /// Mean colour of a box given in parts of the width and height (y from the top).
    rl::Vec3 mean(float x0, float y0, float x1, float y1) const {
        rl::Vec3 sum(0.0f);
        int n = 0;
        for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
            for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x, ++n) sum += at(x, y);
        return n ? sum / static_cast<float>(n) : sum;
    }
    /// Share of pixels within `radius` of a pixel that `pred` accepts.
    template <class P>
    float share(int cx, int cy, int radius, P pred) const {
        int yes = 0, n = 0;
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                ++n;
                yes += pred(at(x, y)) ? 1 : 0;
            }
        return n ? static_cast<float>(yes) / static_cast<float>(n) : 0.0f;
    }
};

inline float luminance(rl::Vec3 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }
inline float saturation(rl::Vec3 c) {
    const float hi = std::max({c.x, c.y, c.z}), lo = std::min({c.x, c.y, c.z});
    return hi > 0.0f ? (hi - lo) / hi : 0.0f;
}

/// Car 0's catalogue paint, which the garage would have written.
inline constexpr rl::Color kPaint{0.85f, 0.212f, 0.212f, 1.0f};

class StartRunning : public rl::Component {
protected:
    void start() override { rl::GameStateManager::gameState = rl::GameState::RUNNING; }
};

class WindowFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << noDisplayReason();
        rl::GameStateManager::resetStatics();
        quiet_ = rl::log::setSink([](rl::log::Level, std::string_view) {});
    }
    void TearDown() override {
        loop_.reset();
        engine_.reset();
        rl::log::setSink(std::move(quiet_));
        rl::GameStateManager::resetStatics();
    }

    /// Opens the window and builds the race of `level` in it.
    void openRace(rl::Level level, rl::Color paint = kPaint, std::uint64_t seed = 1) {
        rl::GameStateManager::selectedLevel = level;
        rl::GameStateManager::carColor = paint;
        engine_ = std::make_unique<rl::Engine>(seed);
        loop_ = std::make_unique<rl::WindowLoop>(*engine_);
        std::string error;
        ASSERT_TRUE(loop_->open({}, error)) << error;
        ASSERT_EQ(loop_->width(), 1280);
        ASSERT_EQ(loop_->height(), 720);
        ASSERT_TRUE(rl::content::registerAll(*engine_, error)) << error;
        ASSERT_TRUE(engine_->loadSceneNow(rl::GameStateManager::getSelectedLevelName()));
        engine_->createObject("StartRunning").addComponent<StartRunning>();
    }

    /// Tests of what the game does with input, not of the picture, run without drawing.
    void skipDrawing() { loop_->setDrawing(false); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop_->frame(kFrame);
    }
    /// Asks the engine for a capture, runs the frame that serves it and reads the file back.
    Picture capture(const std::string& name) {
        // The temporary folder may be shared with other test runs: the file name says whose it is.
        const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
        std::remove(path.c_str());
        engine_->requestScreenCapture(path);
        loop_->frame(kFrame);
        Picture p;
        EXPECT_TRUE(p.load(path)) << path;
        return p;
    }
    rl::CarMover& car() {
        rl::GameObject* b = engine_->findWithTag(rl::kPlayerBodyTag);
        EXPECT_NE(b, nullptr);
        return *b->getComponent<rl::CarMover>();
    }
    /// Pixel (from the top-left) where the camera puts a world point.
    rl::Vec2 onScreen(rl::Vec3 world) {
        rl::Camera* cam = engine_->mainCamera();
        const glm::vec4 c = cam->viewProjection(1280.0f / 720.0f) * glm::vec4(world, 1.0f);
        return {(c.x / c.w * 0.5f + 0.5f) * 1280.0f, (0.5f - c.y / c.w * 0.5f) * 720.0f};
    }
    rl::Vec3 bodyCentre() {
        auto* r = engine_->findWithTag(rl::kPlayerBodyTag)->getComponent<rl::Renderer>();
        const rl::Aabb b = r->worldBounds();
        return (b.min + b.max) * 0.5f;
    }

    std::unique_ptr<rl::Engine> engine_;
    std::unique_ptr<rl::WindowLoop> loop_;
    rl::log::Sink quiet_;
};

/// Red paint seen under any light: red clearly above green and blue.
inline bool looksLikePaint(rl::Vec3 c) { return c.x > 0.03f && c.x > 1.6f * c.y && c.x > 1.6f * c.z; }

}  // namespace rltest
