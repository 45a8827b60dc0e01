/*
 * Steps a VolumeTweens by hand at 60 updates per second and checks which fades are running and
 * where the volumes end. No engine frame is run, so volumes move and end messages arrive only
 * through update(). One test replays short sequences of starts, cancels and runs on two sources,
 * and the other starts a fade from inside the message that ends the previous one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/VolumeTweens.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Messages.h"
#include "platform/audio/AudioSource.h"

namespace {

constexpr float kTweenDt = 1.0f / 60.0f;

/// Starts the next fade from the message the last one sends when it ends.
class ChainedFade : public rl::Component {
public:
    // Neither pointer is owned, and both must be set before the first fade ends, since fadeEnded()
    // uses them unchecked.
    rl::VolumeTweens* tweens = nullptr;
    rl::AudioSource* target = nullptr;
    int ended = 0;
    void fadeEnded() {
        ++ended;
        // This runs inside the update() that is ending the previous fade, so it adds a fade while
        // the running ones are being processed. Only the first end starts another; without that
        // condition the chain would never finish.
        if (ended == 1) tweens->start(*target, 0.0f, 0.1f, false, "fadeEnded");
    }
    const rl::MessageTable* messages() const override {
        // The name must match the string passed to start(), as the end message is found by it.
        static const rl::MessageTable t = rl::MessageTable().on("fadeEnded", &ChainedFade::fadeEnded);
        return &t;
    }
};

struct VolumeTweensTest : ::testing::Test {
    // Members are initialised in the order of declaration, so the engine has to come before the
    // references to objects it creates.
    rl::Engine engine;
    rl::GameObject& controller = engine.createObject("controller");
    rl::AudioSource& a = engine.createObject("a").addComponent<rl::AudioSource>();
    rl::AudioSource& b = engine.createObject("b").addComponent<rl::AudioSource>();
    rl::VolumeTweens tweens;
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kTweenDt) tweens.update(kTweenDt, kTweenDt, controller);
    }
};

// The fades kept running are exactly those started and neither replaced, cancelled nor ended,
// whatever order those happened in: a fade is never dropped early nor left behind.
TEST_F(VolumeTweensTest, EveryFadeStartedRunsToItsEndAfterReplacesAndCancels) {
    enum class Op { StartA, StartB, CancelA, CancelB, Run };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        bool aRuns, bRuns;
    };
    // In the third case the second start on a replaces the first, so one cancel must leave a with
    // no fade at all while b keeps its own.
    const Case cases[] = {
        {"one fade", {Op::StartA}, true, false},
        {"replaced on the same emitter", {Op::StartA, Op::StartA, Op::StartB}, true, true},
        {"replaced, then the other cancelled", {Op::StartA, Op::StartA, Op::StartB, Op::CancelA}, false, true},
        {"cancelled twice", {Op::StartA, Op::CancelA, Op::CancelA, Op::StartB}, false, true},
        {"cancelled with none running", {Op::CancelB, Op::StartA}, true, false},
        {"ended, then started again", {Op::StartA, Op::StartB, Op::Run, Op::StartB}, false, true},
        {"all ended", {Op::StartA, Op::StartB, Op::Run}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tweens = {};
        a.setVolume(1.0f);
        b.setVolume(1.0f);
        for (Op op : c.ops) switch (op) {
                case Op::StartA: tweens.start(a, 0.0f, 0.5f, false); break;
                case Op::StartB: tweens.start(b, 0.0f, 0.5f, false); break;
                case Op::CancelA: tweens.cancel(a); break;
                case Op::CancelB: tweens.cancel(b); break;
                // Longer than the 0.5 s fades, so those running reach their end.
                case Op::Run: run(0.6f); break;
            }
        EXPECT_EQ(tweens.running(a), c.aRuns);
        EXPECT_EQ(tweens.running(b), c.bRuns);
        // A fade that should be running must land on exactly 0, while a source without one must
        // not move from this value.
        const float aBefore = a.volume(), bBefore = b.volume();
        run(0.6f);
        EXPECT_EQ(a.volume(), c.aRuns ? 0.0f : aBefore);
        EXPECT_EQ(b.volume(), c.bRuns ? 0.0f : bBefore);
        EXPECT_FALSE(tweens.running(a));
        EXPECT_FALSE(tweens.running(b));
    }
}

TEST_F(VolumeTweensTest, AFadeStartedWhenTheLastOneEndsRunsToo) {
    auto& chain = controller.addComponent<ChainedFade>();
    chain.tweens = &tweens;
    chain.target = &a;
    a.setVolume(1.0f);
    tweens.start(a, 0.5f, 0.1f, false, "fadeEnded");
    // The first fade ends after about 0.1 s and starts the second, which has had only about 0.05 s
    // of its own 0.1 s, so it must still be running. The next 0.15 s completes it.
    run(0.15f);
    ASSERT_EQ(chain.ended, 1);
    EXPECT_TRUE(tweens.running(a));
    run(0.15f);
    EXPECT_EQ(chain.ended, 2);
    EXPECT_EQ(a.volume(), 0.0f);
    EXPECT_FALSE(tweens.running(a));
}

}  // namespace
