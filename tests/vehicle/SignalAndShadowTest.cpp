/*
 * Tests the signal lamp's blinking and the shadow's following in a bare engine, with no race
 * around them. Objects are created between `beginBuild` and `endBuild`, and fixed steps then move
 * time on, so the results do not depend on the real clock.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "state/GameStateManager.h"
#include "vehicle/ShadowMover.h"
#include "vehicle/SignalBlinker.h"

namespace rl::test {
namespace {

constexpr float kStep = 0.02f;

class SignalAndShadow : public ::testing::Test {
protected:
    // The statics outlive a test, so they are reset on both sides of it.
    void SetUp() override { GameStateManager::resetStatics(); }
    void TearDown() override { GameStateManager::resetStatics(); }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest step count; plain truncation could lose a frame to
        // float error.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) engine.frame(kStep);
    }
    Engine engine{5};
};

TEST_F(SignalAndShadow, ASignalBlinksEveryThreeTenthsAndStopsDark) {
    engine.beginBuild();
    GameObject& lamp = engine.createObject("signal_left");
    lamp.addComponent<Renderer>().setEnabled(false);
    SignalBlinker& s = lamp.addComponent<SignalBlinker>();
    engine.endBuild();
    engine.frame(kStep);
    s.setSignalOn(true);
    EXPECT_TRUE(s.isLampLit());
    // A second rhythm started here would add changes and break the upper limit below.
    s.setSignalOn(true);  // switching on again keeps one rhythm
    int changes = 0;
    bool lit = true;
    for (int i = 0; i < 150; ++i) {  // 3 s
        engine.frame(kStep);
        if (s.isLampLit() != lit) ++changes, lit = !lit;
    }
    // 3 s at 0.3 s each gives 10 changes. Fewer are accepted because a change can only fall on a
    // frame: at 16 frames apiece, 150 frames hold 9.
    EXPECT_GE(changes, 8);
    EXPECT_LE(changes, 10);
    s.setSignalOn(false);
    EXPECT_FALSE(s.isLampLit());
    // Spans three blink intervals, enough to show a change still pending after switching off.
    run(1.0);
    EXPECT_FALSE(s.isLampLit());
}

TEST_F(SignalAndShadow, AShadowFollowsItsPointAlongTheRoadButKeepsItsPitch) {
    engine.beginBuild();
    GameObject& point = engine.createObject("shadow_dummy");
    GameObject& shadow = engine.createObject("shadow");
    shadow.setPosition(Vec3(0.0f, 0.1f, 0.0f));
    shadow.setEulerAngles(Vec3(30.0f, 0.0f, 0.0f));
    ShadowMover& m = shadow.addComponent<ShadowMover>();
    m.setDummy(&point);
    engine.endBuild();
    engine.frame(kStep);
    point.setPosition(Vec3(4.0f, 3.0f, 250.0f));
    // Turn and roll are taken over, while the pitch of 10 must not replace the shadow's own 30.
    point.setEulerAngles(Vec3(10.0f, 20.0f, 5.0f));
    engine.frame(kStep);
    EXPECT_FLOAT_EQ(shadow.position().x, 4.0f);
    EXPECT_FLOAT_EQ(shadow.position().z, 250.0f);
    EXPECT_FLOAT_EQ(shadow.position().y, 0.1f) << "stays on the ground";
    const Vec3 e = shadow.eulerAngles();
    EXPECT_NEAR(e.x, 30.0f, 1e-2f);
    EXPECT_NEAR(e.y, 20.0f, 1e-2f);
    EXPECT_NEAR(e.z, 5.0f, 1e-2f);
    m.setDummy(nullptr);
    engine.frame(kStep);  // no point: stands still
    EXPECT_FLOAT_EQ(shadow.position().z, 250.0f);
}

}  // namespace
}  // namespace rl::test
