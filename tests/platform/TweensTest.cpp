// Tweens driven through the engine's frame loop at a fixed 60 frames per second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Tweens.h"
#include "platform/ui/UiSprite.h"

namespace rl {
namespace {

// Starts tweens on objects of a fresh Engine, steps its frame loop a counted number of frames and
// checks where the values got to. Notices travel by name: a TweenSpec holds the message name, and
// TweenLog's table maps it to a method that records the call. The easing curves are checked apart
// from this, by calling applyEase directly with no engine.
constexpr float kFrame = 1.0f / 60.0f;

/// Records the tween notices its object gets.
class TweenLog : public Component {
public:
    std::vector<float> updates;
    int completions = 0;
    std::string lastArg;
    // The table is static, so it is built once and shared by all logs. The onUpdate and onComplete
    // strings in the specs must spell these names exactly to reach the methods.
    const MessageTable* messages() const override {
        static const MessageTable t =
            MessageTable().on("tick", &TweenLog::tick).on("done", &TweenLog::done).on("doneWith", &TweenLog::doneWith);
        return &t;
    }
    void tick(float v) { updates.push_back(v); }
    void done() { ++completions; }
    // Counts into the same counter as done, so a test can check for a single completion whichever
    // notice it asked for.
    void doneWith(std::string s) {
        ++completions;
        lastArg = std::move(s);
    }
};

void run(Engine& e, int frames) {
    for (int i = 0; i < frames; ++i) e.frame(kFrame);
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndNeverGoesBack) {
    struct Case {
        Ease ease;
        float atHalf;
        float atQuarter;
    };
    // The quarter values tell the curves apart where the half values coincide. At 0.25, QuadOut
    // gives 1 - 0.75² = 0.4375, QuadInOut 2 · 0.25² = 0.125 and ExpoInOut half of 2⁻⁵ = 0.015625.
    const Case cases[] = {{Ease::Linear, 0.5f, 0.25f},
                          {Ease::QuadIn, 0.25f, 0.0625f},
                          {Ease::QuadOut, 0.75f, 0.4375f},
                          {Ease::QuadInOut, 0.5f, 0.125f},
                          {Ease::ExpoInOut, 0.5f, 0.015625f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_FLOAT_EQ(applyEase(c.ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(applyEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(applyEase(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(applyEase(c.ease, 0.25f), c.atQuarter, 1e-5f);
        EXPECT_FLOAT_EQ(applyEase(c.ease, -1.0f), 0.0f);  // outside 0..1 is held at the ends
        EXPECT_FLOAT_EQ(applyEase(c.ease, 2.0f), 1.0f);
        float last = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float v = applyEase(c.ease, static_cast<float>(i) / 100.0f);
            EXPECT_GE(v, last);
            last = v;
        }
    }
}

TEST(Tweens, MoveReachesItsTargetOnTimeAndTellsOnceWithItsArgument) {
    Engine e;
    GameObject& o = e.createObject("panel");
    auto& log = o.addComponent<TweenLog>();
    o.setLocalPosition({0, -100, 0});
    TweenSpec spec;
    spec.seconds = 0.5f;
    spec.ease = Ease::Linear;
    spec.onComplete = "doneWith";
    spec.completeArg = std::string("shown");
    // The path is 200 units in 30 frames, about 6.7 a frame, so the half-unit tolerance below also
    // catches a tween that runs one frame early or late.
    e.tweens().moveLocal(o, {0, 100, 0}, spec);
    run(e, 15);  // 0.25 s: half way
    EXPECT_NEAR(o.localPosition().y, 0.0f, 0.5f);
    EXPECT_EQ(log.completions, 0);
    run(e, 15);
    EXPECT_FLOAT_EQ(o.localPosition().y, 100.0f);
    EXPECT_EQ(log.completions, 1);
    EXPECT_EQ(log.lastArg, "shown");
    // Frames past the end show that the completion is not sent again and that the finished tween
    // leaves the count.
    run(e, 30);
    EXPECT_EQ(log.completions, 1);
    EXPECT_EQ(e.tweens().count(), 0u);
}

TEST(Tweens, ValueTweenReportsEveryFrameAndEndsExactlyOnTheTarget) {
    Engine e;
    GameObject& o = e.createObject("counter");
    auto& log = o.addComponent<TweenLog>();
    TweenSpec spec;
    spec.seconds = 1.0f;
    spec.ease = Ease::QuadOut;
    spec.onUpdate = "tick";
    spec.onComplete = "done";
    int fnCalls = 0;
    spec.completed = [&] { ++fnCalls; };
    e.tweens().value(o, 100.0f, 600.0f, spec);
    run(e, 70);
    // Stops the test here if updates are lacking, because back() and index 29 below need a filled
    // list.
    ASSERT_GE(log.updates.size(), 60u);
    EXPECT_FLOAT_EQ(log.updates.back(), 600.0f);
    for (std::size_t i = 1; i < log.updates.size(); ++i) EXPECT_GE(log.updates[i], log.updates[i - 1]);
    // At half time the curve is at 0.75, so the value is near 100 + 500 · 0.75 = 475, where a
    // linear tween would be at 350.
    EXPECT_GT(log.updates[29], 350.0f);  // quadratic out: past half way at half time
    EXPECT_EQ(log.completions, 1);
    EXPECT_EQ(fnCalls, 1);
}

TEST(Tweens, GameTimeTweensStandStillInThePauseRealTimeTweensRunOn) {
    Engine e;
    GameObject& game = e.createObject("game");
    GameObject& real = e.createObject("real");
    TweenSpec spec;
    spec.seconds = 0.5f;
    spec.ease = Ease::Linear;
    e.tweens().scale(game, Vec3(2.0f), spec);
    // Set only after the first tween was started, so the two differ in their clock alone.
    spec.realTime = true;
    e.tweens().scale(real, Vec3(2.0f), spec);
    e.time().setTimeScale(0.00000001f);  // the pause's time scale
    // Sixty frames are one real second, twice the tween's length, but only about 0.00000001 s of
    // game time.
    run(e, 60);
    EXPECT_NEAR(game.localScale().x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(real.localScale().x, 2.0f);
}

TEST(Tweens, CancelledReplacedInactiveAndDestroyedTweensBehave) {
    Engine e;
    GameObject& a = e.createObject("a");
    auto& logA = a.addComponent<TweenLog>();
    TweenSpec spec;
    spec.seconds = 0.2f;
    spec.ease = Ease::Linear;
    spec.onComplete = "done";

    // Cancelled: stays where it got to, no completion.
    const TweenId id = e.tweens().moveLocal(a, {10, 0, 0}, spec);
    // Six frames are 0.1 s, half of the tween, so the cancel catches it on its way, near x = 5.
    run(e, 6);
    e.tweens().cancel(id);
    const float stoppedAt = a.localPosition().x;
    run(e, 30);
    EXPECT_FLOAT_EQ(a.localPosition().x, stoppedAt);
    EXPECT_EQ(logA.completions, 0);
    EXPECT_FALSE(e.tweens().running(id));

    // A second move replaces the first: only the new target is reached, one completion.
    e.tweens().moveLocal(a, {50, 0, 0}, spec);
    e.tweens().moveLocal(a, {-50, 0, 0}, spec);
    run(e, 30);
    EXPECT_FLOAT_EQ(a.localPosition().x, -50.0f);
    // The cancelled tween added nothing, so this one completion belongs to the second move and the
    // replaced one stayed silent.
    EXPECT_EQ(logA.completions, 1);

    // Inactive: waits; active again: goes on.
    spec.onComplete.clear();
    GameObject& b = e.createObject("b");
    e.tweens().moveLocal(b, {0, 0, 30}, spec);
    b.setActive(false);
    run(e, 30);
    EXPECT_FLOAT_EQ(b.localPosition().z, 0.0f);
    b.setActive(true);
    run(e, 30);
    EXPECT_FLOAT_EQ(b.localPosition().z, 30.0f);

    // Destroyed mid-way: the tween goes with it.
    GameObject& c = e.createObject("c");
    auto& sprite = c.addComponent<UiSprite>();
    e.tweens().alpha(sprite, 0.0f, spec);
    run(e, 3);
    e.destroy(c);
    // The removal takes effect in the frame, so one has to run before the count is read.
    run(e, 1);
    EXPECT_EQ(e.tweens().count(), 0u);
    run(e, 30);  // nothing touches the freed widget (ASan would say)
}

TEST(Tweens, DelayAndNoticeToAnotherObjectAndTweensStartedFromANotice) {
    Engine e;
    GameObject& mover = e.createObject("mover");
    GameObject& listener = e.createObject("listener");
    auto& log = listener.addComponent<TweenLog>();
    TweenSpec spec;
    spec.seconds = 0.1f;
    spec.delay = 0.5f;
    spec.ease = Ease::Linear;
    spec.notify = &listener;
    spec.onComplete = "done";
    // Runs besides the message to the listener, not instead of it. The new spec has no completion
    // of its own, so the chain ends after the way back.
    spec.completed = [&] {
        // A chained tween started from inside the completion.
        TweenSpec back;
        back.seconds = 0.1f;
        e.tweens().moveLocal(mover, {0, 0, 0}, back);
    };
    e.tweens().moveLocal(mover, {5, 0, 0}, spec);
    run(e, 29);  // inside the delay
    EXPECT_FLOAT_EQ(mover.localPosition().x, 0.0f);
    // 37 frames in all, just past the 36 that delay and move take together (0.5 s + 0.1 s).
    run(e, 8);
    EXPECT_EQ(log.completions, 1);
    run(e, 10);
    EXPECT_FLOAT_EQ(mover.localPosition().x, 0.0f);
}

}  // namespace
}  // namespace rl
