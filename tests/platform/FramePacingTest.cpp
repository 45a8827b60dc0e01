#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/FrameClock.h"

namespace rl {
namespace {

constexpr float kSpeed = 300.0f;  // world units a second: 6 a fixed step
constexpr double kSlot = 1.0 / 60.0;

/// Drives its object along +z: in fixed steps (as the traffic does) or every frame (as the
/// player's car does).
class Driver : public Component {
public:
    explicit Driver(bool inFixedSteps) : Component(inFixedSteps ? kFixedTick : kFrameTick) {}

protected:
    void fixedUpdate(float dt) override { gameObject().translate({0.0f, 0.0f, kSpeed * dt}); }
    void update(float dt) override { gameObject().translate({0.0f, 0.0f, kSpeed * dt}); }
};

struct Clock {
    const char* name;
    std::vector<double> frames;  // measured real seconds of each frame
    double dropped;              // real seconds the clock is expected to leave out (stalls)
};

std::vector<double> repeat(std::vector<double> pattern, int times) {
    std::vector<double> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

std::vector<double> jittery() {
    std::vector<double> out;
    std::uint32_t s = 12345u;
    for (int i = 0; i < 240; ++i) {
        s = s * 1664525u + 1013904223u;
        out.push_back(kSlot * (0.5 + 1.3 * static_cast<double>(s >> 8) / 16777216.0));
    }
    return out;
}

std::vector<double> withFrameAt(double seconds) {
    std::vector<double> out(240, kSlot);
    out[100] = seconds;
    return out;
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

TEST(FramePacing, UnevenFramesStillMoveEverythingDrawnEvenlyAndKeepUpWithRealTime) {
    // Largest frame-to-frame motion allowed, in medians of it.
    constexpr double kBound = 1.5;
    const Clock clocks[] = {
        {"steady", std::vector<double>(240, kSlot), 0.0},
        {"every fourth frame misses two slots", repeat({kSlot, kSlot, kSlot, 3 * kSlot}, 60), 0.0},
        {"jittery", jittery(), 0.0},
        {"one 0.2 s hitch", withFrameAt(0.2), 0.0},
        {"a 2 s stall", withFrameAt(2.0), 2.0},
    };
    for (const Clock& c : clocks) {
        SCOPED_TRACE(c.name);
        Engine engine(1);
        engine.trackStepMotion(true);
        GameObject& stepped = engine.createObject("stepped");
        stepped.addComponent<Driver>(true);
        GameObject& child = engine.createObject("lamp", &stepped);
        GameObject& framed = engine.createObject("framed");
        framed.addComponent<Driver>(false);
        FrameClock clock;
        std::vector<double> motion;
        double last = 0.0, real = 0.0;
        for (double measured : c.frames) {
            real += measured;
            engine.frame(static_cast<float>(clock.next(measured)));
            const float drawn = (stepped.position() + engine.drawOffset(stepped)).z;
            // Until a first step has moved it, nothing tells how fast the stepped driver goes.
            if (engine.time().fixedStepCount() == 0) continue;
            // Both drivers are drawn where they are at the frame's game time, and so are the
            // children of what moves in fixed steps.
            ASSERT_NEAR(drawn, framed.position().z, 0.02f) << "frame " << motion.size();
            ASSERT_NEAR((child.position() + engine.drawOffset(child)).z, drawn, 1e-4f);
            if (last > 0.0) motion.push_back(drawn - last);
            last = drawn;
        }
        const double usual = median(motion);
        for (std::size_t i = 0; i < motion.size(); ++i) {
            ASSERT_GT(motion[i], 0.0) << "frame " << i + 1 << " stands still or moves back";
            ASSERT_LT(motion[i], kBound * usual) << "frame " << i + 1 << " jumps";
        }
        // What is played keeps up with the real time, less the stall it leaves out.
        EXPECT_NEAR(engine.time().gameTime(), real - c.dropped, FrameClock::kMaxDrift + kSlot);
        // Played as measured, the same clock would have jumped.
        if (std::string(c.name) != "steady") {
            EXPECT_GT(*std::max_element(c.frames.begin(), c.frames.end()), kBound * median(c.frames));
        }
    }
}

TEST(FramePacing, OnlyDrivingIsCarriedOnNotJumpsAndNothingWhenNotTracked) {
    Engine engine(1);
    GameObject& car = engine.createObject("car");
    car.addComponent<Driver>(true);
    engine.frame(0.03f);  // one step and half of the next
    EXPECT_EQ(engine.drawOffset(car), Vec3(0.0f)) << "headless runs draw nothing: no tracking";
    engine.trackStepMotion(true);
    engine.frame(0.02f);  // two steps in all, and half a step since the last
    EXPECT_NEAR(engine.drawOffset(car).z, kSpeed * 0.02f * 0.5f, 1e-3f);

    // A car put back in the queue jumps far in one step: that is not carried on.
    class Jumper : public Component {
    public:
        Jumper() : Component(kFixedTick) {}

    protected:
        void fixedUpdate(float) override { gameObject().translate({0.0f, 0.0f, -500.0f}); }
    };
    GameObject& jumper = engine.createObject("jumper");
    jumper.addComponent<Jumper>();
    engine.frame(0.025f);
    EXPECT_EQ(engine.drawOffset(jumper), Vec3(0.0f));
    EXPECT_GT(engine.drawOffset(car).z, 0.0f);
    engine.trackStepMotion(false);
    EXPECT_EQ(engine.drawOffset(car), Vec3(0.0f));
}

}  // namespace
}  // namespace rl
