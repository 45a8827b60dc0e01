/*
 * Checks which boxes count as visible, given the camera's view, the fog and the screen's shape.
 * The fixture keeps one camera fixed at the origin; tests move a single box or change one setting,
 * then ask isVisible() again with no frame run in between. Two tests also call the geometry
 * helpers boxInView and boxBeyondFog directly, so a wrong answer can be told apart from wrong
 * wiring around it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"

namespace rl {
namespace {

/// A main camera at the origin looking along +z (55 degrees, far clip 2200, as in a race), and
/// a 10-unit box to place.
class Visibility : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& cam = engine.createObject("Main Camera");
        cam.setTag(kMainCameraTag);
        camera = &cam.addComponent<Camera>();
        camera->fieldOfView = 55.0f;
        camera->farClip = 2200.0f;
        GameObject& o = engine.createObject("box");
        box = &o.addComponent<Renderer>();
        // The box is centred on its object, so its faces lie 5 units from the placed position; the
        // edge cases below depend on that.
        box->mesh = MeshBuilder("box").box({0, 0, 0}, {10, 10, 10}).build();
    }
    void place(Vec3 p) { box->gameObject().setPosition(p); }

    Engine engine;
    Camera* camera = nullptr;
    Renderer* box = nullptr;
};

TEST_F(Visibility, OnlyWhatLiesInsideTheCamerasViewIsVisible) {
    struct Case {
        Vec3 at;
        bool visible;
        const char* what;
    };
    // At z 100 the view reaches about 52 units up (100 * tan 27.5) and, at 16:9, about 92.5
    // sideways. The box at x 95 starts at 90, so part of it is inside.
    const Case cases[] = {
        {{0, 0, 100}, true, "ahead"},
        {{0, 0, 2100}, true, "just inside the far clip"},
        {{0, 0, 2400}, false, "beyond the far clip"},
        {{0, 0, -40}, false, "just behind the camera"},
        {{0, 0, -15000}, false, "far behind the camera (a parked suspect)"},
        {{600, 0, 100}, false, "far to the right"},
        {{0, 400, 100}, false, "far above"},
        {{95, 0, 100}, true, "at the edge of the view, partly inside"},
    };
    engine.renderSettings().fogEnd = 3000.0f;  // the fog hides nothing here
    for (const Case& c : cases) {
        place(c.at);
        EXPECT_EQ(box->isVisible(), c.visible) << c.what;
        EXPECT_EQ(boxInView(camera->viewProjection(16.0f / 9.0f), box->worldBounds()), c.visible) << c.what;
    }
}

TEST_F(Visibility, WhatLiesWhollyPastTheFogsEndIsNotVisible) {
    struct Case {
        float fogEnd;
        Vec3 at;
        bool visible;
        const char* what;
    };
    // Fog is measured as the distance to the box's nearest point, not as depth. At (400, 0, 950)
    // that point is (395, 0, 945), about 1024 away and so past 1000, though its depth is only 945.
    // A fog end of 0 turns the test off.
    const Case cases[] = {
        {1000.0f, {0, 0, 990}, true, "inside the fog"},
        {1000.0f, {0, 0, 1004}, true, "its near face inside the fog's end"},
        {1000.0f, {0, 0, 1010}, false, "just past the fog's end"},
        {1000.0f, {400, 0, 950}, false, "ahead of the fog's end but off to the side, past it"},
        {0.0f, {0, 0, 2100}, true, "no fog"},
    };
    for (const Case& c : cases) {
        engine.renderSettings().fogEnd = c.fogEnd;
        place(c.at);
        EXPECT_EQ(box->isVisible(), c.visible) << c.what;
        EXPECT_EQ(boxBeyondFog(box->worldBounds(), Vec3(0.0f), c.fogEnd), !c.visible) << c.what;
    }
}

TEST_F(Visibility, NothingIsVisibleWithoutAnActiveCameraOrWhenSwitchedOff) {
    place({0, 0, 100});
    ASSERT_TRUE(box->isVisible());
    box->setEnabled(false);
    EXPECT_FALSE(box->isVisible());
    // Each switch is restored before the next is tried, so every check has a single cause.
    box->setEnabled(true);
    box->gameObject().setActive(false);
    EXPECT_FALSE(box->isVisible());
    box->gameObject().setActive(true);
    camera->setEnabled(false);
    EXPECT_FALSE(box->isVisible());
    camera->setEnabled(true);
    box->mesh = nullptr;
    EXPECT_FALSE(box->isVisible()) << "nothing to draw";
}

TEST_F(Visibility, TheScreensShapeWidensOrNarrowsTheView) {
    place({150, 0, 200});  // outside a square view, inside a wide one
    engine.screen() = {1280, 720, 0.0f};
    EXPECT_TRUE(box->isVisible());
    // At z 200 the view reaches about 104 to each side when square and 185 at 16:9; the box spans
    // x 145..155.
    engine.screen() = {720, 720, 0.0f};
    EXPECT_FALSE(box->isVisible());
}

TEST_F(Visibility, ATallViewThatKeepsTheWidthOfASquareOneSeesAsFarAcross) {
    // A point at the right edge of a square view stays at the edge of taller views; the height
    // grows instead. Wider views than the kept shape are left as they are.
    camera->keepWidthBelowAspect = 1.0f;
    const Vec3 edge{200.0f * std::tan(glm::radians(27.5f)), 0.0f, 200.0f};
    // Dividing by w gives the position across the screen, where 1 in size is the edge. Callers
    // take the absolute value, so the side does not matter.
    auto clipX = [&](float aspect) {
        const glm::vec4 c = camera->viewProjection(aspect) * glm::vec4(edge, 1.0f);
        return c.x / c.w;
    };
    for (const float aspect : {1.0f, 0.75f, 9.0f / 16.0f, 9.0f / 21.0f})
        EXPECT_NEAR(std::abs(clipX(aspect)), 1.0f, 1e-4f) << aspect;
    EXPECT_NEAR(std::abs(clipX(16.0f / 9.0f)), 9.0f / 16.0f, 1e-4f);
    camera->keepWidthBelowAspect = 0.0f;
    EXPECT_NEAR(std::abs(clipX(9.0f / 16.0f)), 16.0f / 9.0f, 1e-4f) << "without it a tall view narrows";
    place({150, 0, 200});
    engine.screen() = {720, 1280, 0.0f};
    EXPECT_FALSE(box->isVisible());
    // The kept width is now that of a 16:9 view, about 185 at this depth, so the box at 150 is
    // back in view on the same tall screen.
    camera->keepWidthBelowAspect = 16.0f / 9.0f;
    EXPECT_TRUE(box->isVisible()) << "the game's visibility test sees what the view shows";
}

}  // namespace
}  // namespace rl
