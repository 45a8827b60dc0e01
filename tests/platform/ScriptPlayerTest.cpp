// The scripted player over a small UI: what it refuses to read, and why a tap fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/ScriptPlayer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"

namespace rl {
namespace {

// Counts the OnClick messages that reach its object, so a test sees what a button really sent, not
// just that a touch was made.
class Presses : public Component {
public:
    int clicks = 0;
    const MessageTable* messages() const override {
        // Built on the first call and shared by all instances; it holds the method, not an object,
        // so sharing is fine.
        static const MessageTable t = MessageTable().on("OnClick", &Presses::onClick);
        return &t;
    }
    void onClick() { ++clicks; }
};

// A small scene in which each button but the first has its own reason to refuse a tap: greyed out,
// inactive, covered or clipped. Tests that need other scripts build further players over the same
// engine, so clicks and slider values carry over within a test.
class ScriptRun : public ::testing::Test {
protected:
    ScriptRun() {
        e.screen() = {1280, 720, 0};
        // The name matters: button() looks its parent up as "UI", so this object must exist before
        // the first button is made.
        GameObject& root = e.createObject("UI");
        root.addComponent<UiCanvas>();
        play = &button("Button_Play", {0, 0}, 0);
        greyed = &button("Button_Greyed", {300, 0}, 0);
        greyed->interactable = false;
        hidden = &button("Button_Hidden", {-300, 0}, 0);
        hidden->gameObject().setActive(false);
        under = &button("Button_Under", {0, 200}, 0);
        // Same place as Button_Under but larger and at depth 5 against 0, so it takes the touch.
        button("Cover", {0, 200}, 5).size = {300, 300};
        GameObject& s = e.createObject("Slider_Volume", &root);
        s.setLocalPosition({0, -200, 0});
        slider = &s.addComponent<UiSlider>();
        slider->size = {400, 40};
        GameObject& clip = e.createObject("Clip", &root);
        clip.setLocalPosition({-450, -250, 0});
        auto& panel = clip.addComponent<UiPanel>();
        panel.size = {50, 50};
        GameObject& outside = e.createObject("Button_Clipped", &clip);
        // 200 units to the side of a panel only 50 wide, so the whole button falls outside what
        // the panel shows.
        outside.setLocalPosition({200, 0, 0});
        outside.addComponent<UiButton>().size = {60, 60};
        GameObject& l = e.createObject("Label", &root);
        l.setLocalPosition({0, 300, 0});
        l.addComponent<UiLabel>().setText("HELLO THERE");
    }
    UiButton& button(const char* name, Vec2 at, int depth) {
        GameObject& o = e.createObject(name, e.find("UI"));
        o.setLocalPosition({at, 0});
        auto& b = o.addComponent<UiButton>();
        b.size = {120, 80};
        b.depth = depth;
        o.addComponent<Presses>();
        return b;
    }
    // Works only for buttons made by button(), which adds the counter. Button_Clipped has none,
    // and the pointer is not checked.
    static int clicks(UiButton& b) { return b.gameObject().getComponent<Presses>()->clicks; }
    /// Plays `script` for `seconds`; returns the failure ("" when none).
    std::string run(const std::string& script, double seconds = 2.0) {
        std::string error;
        EXPECT_TRUE(player.parse(script, "t", error)) << error;
        // Two seconds make 120 frames. The player acts before each frame so that the frame handles
        // the touches it has just put in; a failure leaves the loop before another frame runs.
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            player.beforeFrame();
            if (player.failed()) break;
            e.frame(1.0f / 60.0f);
        }
        return player.failure();
    }

    Engine e;
    // Declared after the engine it refers to, so it is built later and destroyed earlier. The flag
    // says that the run is headless.
    ScriptPlayer player{e, true};
    UiButton* play = nullptr;
    UiButton* greyed = nullptr;
    UiButton* hidden = nullptr;
    UiButton* under = nullptr;
    UiSlider* slider = nullptr;
};

TEST_F(ScriptRun, TapsClickThroughTheCanvasAndTwoTapsInARowAreTwoClicks) {
    // The first two taps are due at the same moment on the same button, yet must arrive as
    // separate presses and not merge into one click.
    EXPECT_EQ(run("at 0.1 tap Button_Play\nat 0.1 tap Button_Play\nat 0.5 tap Button_Play\n"), "");
    EXPECT_EQ(clicks(*play), 3);
    EXPECT_TRUE(e.input().touches.empty()) << "the script's finger is lifted";
}

TEST_F(ScriptRun, AHeldFingerStaysDownItsTimeAndTwoWidgetsCanBeHeldAtOnce) {
    std::string error;
    ASSERT_TRUE(player.parse("at 0.1 hold Button_Play 0.5\nat 0.2 hold Slider_Volume 0.2\n", "t", error)) << error;
    auto fingers = [&] {
        int n = 0;
        // A lifted finger can still be listed with the phase Ended, so the size of the list would
        // count too many.
        for (const Touch& t : e.input().touches) n += t.phase != TouchPhase::Ended ? 1 : 0;
        return n;
    };
    std::vector<int> down;  // fingers down at 0.15, 0.3, 0.5 and 0.7 s
    for (int i = 1; i <= 48; ++i) {
        player.beforeFrame();
        // The button is held from 0.1 to 0.6 s and the slider from 0.2 to 0.4 s. That gives one
        // finger at 0.15 s, two at 0.3 s, one at 0.5 s and none at 0.7 s.
        if (i == 9 || i == 18 || i == 30 || i == 42) down.push_back(fingers());
        e.frame(1.0f / 60.0f);
    }
    EXPECT_EQ(player.failure(), "");
    EXPECT_EQ(down, (std::vector<int>{1, 2, 1, 0}));
    EXPECT_EQ(clicks(*play), 1) << "lifted on the button: one click";
    EXPECT_TRUE(e.input().touches.empty());
    // The fixture's player takes a second script after finishing the first, and its line numbers
    // start again at 1.
    EXPECT_EQ(run("at 0 hold Button_Hidden 1\n"),
              "script line 1 (at 0 hold Button_Hidden 1): \"Button_Hidden\" is hidden");
}

TEST_F(ScriptRun, ATapThatCannotHappenEndsTheRunNamingTheLineAndWhy) {
    struct Case {
        const char* name;
        const char* why;
    };
    const Case cases[] = {{"Button_Nowhere", "\"Button_Nowhere\" is missing"},
                          {"Label", "\"Label\" is missing"},  // a label takes no touches
                          {"Button_Hidden", "\"Button_Hidden\" is hidden"},
                          {"Button_Clipped", "\"Button_Clipped\" is hidden"},
                          {"Button_Greyed", "\"Button_Greyed\" is disabled"},
                          {"Button_Under", "\"Button_Under\" is covered by Cover"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each case, since a failure ends a player's run; the scene stays the
        // same.
        ScriptPlayer p(e, true);
        std::string error;
        ASSERT_TRUE(
            p.parse(std::string("# a comment\n\nat 0 tap Button_Play\nat 0.2 tap ") + c.name + "\n", "t", error));
        for (int i = 0; i < 30 && !p.failed(); ++i) {
            p.beforeFrame();
            e.frame(1.0f / 60.0f);
        }
        EXPECT_EQ(p.failure(), std::string("script line 4 (at 0.2 tap ") + c.name + "): " + c.why);
    }
    EXPECT_EQ(clicks(*greyed), 0);
    EXPECT_EQ(clicks(*under), 0);
}

TEST_F(ScriptRun, SlidersKeysAndExpectations) {
    // The expected text runs to the end of the line, spaces included.
    EXPECT_EQ(run("at 0 slider Slider_Volume 0.25\nat 0.2 expect label HELLO THERE\n"), "");
    EXPECT_NEAR(slider->value(), 0.25f, 0.01f);
    ScriptPlayer p(e, true);
    std::string error;
    ASSERT_TRUE(p.parse("at 0 key back\n", "t", error));
    // Without a time the key is pressed for a single frame: down before the first frame, no longer
    // held before the second.
    p.beforeFrame();
    EXPECT_TRUE(e.input().keyDown(Key::Back));
    e.frame(1.0f / 60.0f);
    p.beforeFrame();
    EXPECT_FALSE(e.input().keyHeld(Key::Back));
    // A key held for a time.
    ScriptPlayer h(e, true);
    ASSERT_TRUE(h.parse("at 0 key left 0.25\n", "t", error));
    std::vector<bool> held;  // at 0, 0.2 and 0.3 s
    for (int i = 0; i <= 18; ++i) {
        h.beforeFrame();
        // 12 frames of 1/60 s make 0.2 s, still within the 0.25 s; 18 make 0.3 s, past it.
        if (i == 0 || i == 12 || i == 18) held.push_back(e.input().keyHeld(Key::Left));
        e.frame(1.0f / 60.0f);
    }
    EXPECT_EQ(held, (std::vector<bool>{true, true, false}));
    ScriptPlayer q(e, true);
    ASSERT_TRUE(q.parse("at 0 expect label GOODBYE\n", "t", error));
    // An expectation is checked as soon as its line is due, so this fails before any frame of this
    // player's run.
    q.beforeFrame();
    EXPECT_EQ(q.failure(), "script line 1 (at 0 expect label GOODBYE): no label shows \"GOODBYE\"");
}

TEST(ScriptPlayer, RefusesScriptsItCannotPlayBeforeRunningAnyLine) {
    struct Case {
        const char* text;
        bool headless;
        const char* error;
    };
    const Case cases[] = {
        {"at 1 jump Button_Play\n", true, "line 1: unknown verb \"jump\""},
        {"tap Button_Play\n", true, "line 1: a line reads \"at SECONDS VERB ...\""},
        {"at -1 tap Button_Play\n", true, "a line reads"},
        {"at soon tap Button_Play\n", true, "a line reads"},
        {"at 1 tap\n", true, "line 1: usage: tap NAME"},
        {"at 1 slider Slider_Volume\n", true, "usage: slider NAME VALUE"},
        {"at 1 hold Button_Play\n", true, "usage: hold NAME SECONDS"},
        {"at 2 key back\nat 1 key back\n", true, "line 2: the time goes back"},
        {"at 1 quit now\n", true, "usage: quit"},
        {"at 1 setup 5\n", false, "line 1: \"setup\" works only in headless runs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Engine e;
        ScriptPlayer p(e, c.headless);
        // Added before parsing, because parsing already looks the verbs up: otherwise the "setup"
        // case would be refused as an unknown verb. The true limits the verb to headless runs.
        p.addVerb("setup", {[](ScriptPlayer&, const ScriptLine&) { return std::string(); }, 1, 1, true, "setup N"});
        std::string error;
        EXPECT_FALSE(p.parse(c.text, "bad.txt", error));
        // The cases hold only the telling part of the message, so it is searched for anywhere; the
        // next check pins the script's name to the start.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.rfind("script bad.txt ", 0), 0u) << error;
    }
    Engine e;
    ScriptPlayer p(e, true);
    std::string error;
    EXPECT_FALSE(p.load("/nonexistent/script.txt", error));
    EXPECT_EQ(error, "cannot read the script /nonexistent/script.txt");
}

TEST(ScriptPlayer, VerbsAddedBySubsystemsRunWithTheirArguments) {
    Engine e;
    ScriptPlayer p(e, true);
    std::vector<std::string> seen;
    p.addVerb("cash", {[&](ScriptPlayer&, const ScriptLine& l) {
                           seen.push_back(l.args[0]);
                           return std::string();
                       },
                       1, 1, true, "cash N"});
    int everyFrame = 0;
    // "hold" is also a built-in verb that wants a name and a time. The line below gives neither
    // and still parses, so an added verb takes the place of the built-in one.
    p.addVerb("hold", {[&](ScriptPlayer& sp, const ScriptLine&) {
                           // Returns true for counts 1 to 4 and false at 5. It runs long after the
                           // handler has returned, so it may refer only to things that live as
                           // long as the test, such as everyFrame.
                           sp.addEveryFrame("hold", [&] { return ++everyFrame < 5; });
                           return std::string();
                       },
                       0, 0, false, "hold"});
    std::string error;
    ASSERT_TRUE(p.parse("at 0 cash 1500\nat 0.5 hold\n", "t", error)) << error;
    // Two seconds, while the action starts at 0.5 s: one that failed to end would count far beyond
    // 5.
    for (int i = 0; i < 120; ++i) {
        p.beforeFrame();
        e.frame(1.0f / 60.0f);
    }
    EXPECT_EQ(seen, std::vector<std::string>{"1500"});
    EXPECT_EQ(everyFrame, 5) << "an every-frame action ends when it returns false";
    EXPECT_TRUE(p.done());
}

}  // namespace
}  // namespace rl
