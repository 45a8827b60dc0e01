#include <gtest/gtest.h>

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
    engine.screen() = {720, 720, 0.0f};
    EXPECT_FALSE(box->isVisible());
}

}  // namespace
}  // namespace rl
