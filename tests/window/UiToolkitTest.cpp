// The UI toolkit's model, driven through the engine's frame loop with scripted touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"

namespace {

using rl::Vec2;

/// Records the notices its object gets, in order.
class NoticeLog : public rl::Component {
public:
    std::vector<std::string> events;
    // One table serves all logs, built on the first call. The first three names are the notices a
    // widget sends to its own object; the last two are names that the tests put in onClick and
    // onChange.
    const rl::MessageTable* messages() const override {
        static const rl::MessageTable t = rl::MessageTable()
                                              .on("OnPress", &NoticeLog::onPress)
                                              .on("OnDrag", &NoticeLog::onDrag)
                                              .on("OnClick", &NoticeLog::onClick)
                                              .on("playPressed", &NoticeLog::playPressed)
                                              .on("setVolume", &NoticeLog::setVolume);
        return &t;
    }
    void onPress(bool down) { events.push_back(down ? "press" : "release"); }
    void onDrag() { events.push_back("drag"); }
    void onClick() { events.push_back("click"); }
    void playPressed() { events.push_back("play"); }
    // Adding a half rounds to the nearest percent: a value just under 0.25 is logged as 25, where
    // plain truncation would give 24.
    void setVolume(float v) { events.push_back("volume " + std::to_string(static_cast<int>(v * 100.0f + 0.5f))); }
};

// The engine runs here without a window: a test writes touches into its input and steps frames by
// hand. GoogleTest makes a new fixture for each test, so no press or log carries over.
class UiToolkit : public ::testing::Test {
protected:
    UiToolkit() {
        e.screen() = {1280, 720, 0};
        canvasObj = &e.createObject("UI Root");
        canvas = &canvasObj->addComponent<rl::UiCanvas>();
    }

    // The log goes on the button's own object, because that is where its notices are sent. Without
    // a parent the button hangs directly under the canvas, so its position is in canvas units from
    // the centre.
    rl::UiButton& button(const char* name, Vec2 at, Vec2 size, int depth = 0, rl::GameObject* parent = nullptr) {
        rl::GameObject& o = e.createObject(name, parent ? parent : canvasObj);
        o.setLocalPosition({at, 0});
        auto& b = o.addComponent<rl::UiButton>();
        b.size = size;
        b.depth = depth;
        o.addComponent<NoticeLog>();
        return b;
    }
    // Works only for objects that carry a NoticeLog, such as those made by button(); the lookup is
    // not checked for null.
    static std::vector<std::string>& log(rl::Component& c) { return c.gameObject().getComponent<NoticeLog>()->events; }

    /// One frame with one finger at a screen position (pixels from bottom-left) in a phase.
    void touch(Vec2 px, rl::TouchPhase phase, int id = 0) {
        // The list is replaced, not added to, so a finger from an earlier call with another id is
        // gone in this frame.
        e.input().touches.assign(1, rl::Touch{id, px, phase});
        e.frame(1.0f / 60.0f);
    }
    // A frame with no touches at all: a finger that was down disappears without an Ended phase.
    void noTouch() {
        e.input().touches.clear();
        e.frame(1.0f / 60.0f);
    }
    /// Screen pixel of a UI point.
    Vec2 px(Vec2 ui) const { return canvas->uiToScreen(ui); }

    rl::Engine e;
    rl::GameObject* canvasObj;
    rl::UiCanvas* canvas;
};

TEST_F(UiToolkit, CanvasIs768UnitsHighWithItsOriginAtTheScreenCentre) {
    struct Case {
        int w, h;
        Vec2 pixel, ui;
    };
    // The scale is 768 over the pixel height. At 1280x720 the left edge is -640 * 768 / 720 =
    // -682.67 units; at 800x480 the right edge is 400 * 1.6 = 640.
    const Case cases[] = {{1280, 720, {640, 360}, {0, 0}},
                          {1280, 720, {640, 720}, {0, 384}},
                          {1280, 720, {0, 0}, {-640.0f * 768 / 720, -384}},
                          {800, 480, {800, 240}, {400.0f * 768 / 480, 0}}};
    for (const Case& c : cases) {
        // No frame runs between the resize and the conversion, so the canvas has to work from the
        // current screen size.
        e.screen() = {c.w, c.h, 0};
        const Vec2 ui = canvas->screenToUi(c.pixel);
        EXPECT_NEAR(ui.x, c.ui.x, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(ui.y, c.ui.y, 1e-3) << c.w << "x" << c.h;
        const Vec2 back = canvas->uiToScreen(ui);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
    }
    e.screen() = {1280, 720, 0};
    EXPECT_NEAR(canvas->width(), 1280.0f * 768 / 720, 1e-3);
}

TEST_F(UiToolkit, ATapPressesReleasesAndClicksAndCallsItsTargetByName) {
    auto& play = button("Play", {100, 0}, {120, 60});
    // The menu is outside the canvas and has no widget, so its log can only be filled by the
    // button's call by name.
    rl::GameObject& menu = e.createObject("Menu");
    auto& menuLog = menu.addComponent<NoticeLog>();
    play.target = &menu;
    play.onClick = "playPressed";
    touch(px({100, 0}), rl::TouchPhase::Began);
    EXPECT_TRUE(play.isPressed());
    touch(px({100, 0}), rl::TouchPhase::Ended);
    // One more frame after the end shows that the finished tap sends nothing further.
    noTouch();
    EXPECT_EQ(log(play), (std::vector<std::string>{"press", "release", "click"}));
    EXPECT_EQ(menuLog.events, std::vector<std::string>{"play"});
    EXPECT_FALSE(play.isPressed());
}

TEST_F(UiToolkit, ReleasingOffTheButtonIsNoClick) {
    auto& b = button("B", {0, 0}, {100, 100});
    touch(px({0, 0}), rl::TouchPhase::Began);
    // The button reaches from -50 to 50, so 300 is well outside it. The press still belongs to the
    // button, which gets the drag and the release but no click.
    touch(px({300, 0}), rl::TouchPhase::Moved);
    touch(px({300, 0}), rl::TouchPhase::Ended);
    EXPECT_EQ(log(b), (std::vector<std::string>{"press", "drag", "release"}));
}

TEST_F(UiToolkit, ADragTellsWhichObjectTheFingerIsOver) {
    auto& left = button("Left", {-100, 0}, {100, 100});
    auto& right = button("Right", {100, 0}, {100, 100});
    touch(px({-100, 0}), rl::TouchPhase::Began, 7);
    EXPECT_EQ(canvas->hoveredObject(7), &left.gameObject());
    touch(px({100, 0}), rl::TouchPhase::Moved, 7);
    // The notice goes to the button the touch began on; the canvas says where it is now.
    EXPECT_EQ(log(left), (std::vector<std::string>{"press", "drag"}));
    EXPECT_TRUE(log(right).empty());
    EXPECT_EQ(canvas->hoveredObject(7), &right.gameObject());
}

TEST_F(UiToolkit, ATouchThatVanishesLetsGoOfItsButton) {
    // The window lost focus: the input backend drops every touch without an end phase.
    auto& gas = button("Gas", {0, 0}, {100, 100});
    touch(px({0, 0}), rl::TouchPhase::Began);
    touch(px({0, 0}), rl::TouchPhase::Stationary);
    // The finger was last seen on the button, yet its disappearance gives a release without a
    // click, so losing a touch can't set off an action.
    noTouch();
    EXPECT_EQ(log(gas), (std::vector<std::string>{"press", "release"}));
    EXPECT_FALSE(gas.isPressed());
}

TEST_F(UiToolkit, TwoFingersHoldTwoButtons) {
    auto& gas = button("Gas", {300, 0}, {100, 100});
    auto& left = button("Left", {-300, 0}, {100, 100});
    // Both fingers must be in the list in the same frame, which touch() can't do as it holds only
    // one.
    e.input().touches = {{1, px({300, 0}), rl::TouchPhase::Began}, {2, px({-300, 0}), rl::TouchPhase::Began}};
    e.frame(1.0f / 60.0f);
    EXPECT_TRUE(gas.isPressed());
    EXPECT_TRUE(left.isPressed());
    // Finger 2 ends while finger 1 rests: each press follows its own touch id, so letting go of
    // one button leaves the other held.
    e.input().touches = {{1, px({300, 0}), rl::TouchPhase::Stationary}, {2, px({-300, 0}), rl::TouchPhase::Ended}};
    e.frame(1.0f / 60.0f);
    EXPECT_TRUE(gas.isPressed());
    EXPECT_FALSE(left.isPressed());
}

TEST_F(UiToolkit, TheHighestDepthTakesTheTouchAndABlockerSwallowsIt) {
    // The two buttons cover the same area, so depth alone decides which one is hit.
    auto& low = button("Low", {0, 0}, {200, 200}, 1);
    auto& high = button("High", {0, 0}, {200, 200}, 5);
    touch(px({0, 0}), rl::TouchPhase::Began);
    touch(px({0, 0}), rl::TouchPhase::Ended);
    EXPECT_TRUE(log(low).empty());
    EXPECT_EQ(log(high).front(), "press");

    rl::GameObject& shade = e.createObject("Shade", canvasObj);
    auto& blocker = shade.addComponent<rl::UiPanel>();
    blocker.size = {1000, 1000};
    blocker.blocksTouches = true;
    blocker.depth = 10;
    // The first tap left its notices here; they have to go before an empty log can prove that the
    // blocker took the second tap.
    log(high).clear();
    touch(px({0, 0}), rl::TouchPhase::Began);
    touch(px({0, 0}), rl::TouchPhase::Ended);
    EXPECT_TRUE(log(high).empty());
    EXPECT_TRUE(canvas->isOverUi(px({0, 0})));
    // The blocker spans -500 to 500 across, so x = 600 lies beside it, still on the canvas, whose
    // half width is about 683.
    EXPECT_FALSE(canvas->isOverUi(px({600, 300})));
}

TEST_F(UiToolkit, AClippingPanelHidesAndDisarmsWhatLiesOutsideIt) {
    rl::GameObject& panelObj = e.createObject("List", canvasObj);
    auto& panel = panelObj.addComponent<rl::UiPanel>();
    // The panel shows -100 to 100 each way. The outside button covers 260 to 340 in height, so its
    // clipped area is empty and a touch there can't press it.
    panel.size = {200, 200};
    auto& inside = button("Inside", {0, 0}, {80, 80}, 1, &panelObj);
    auto& outside = button("Outside", {0, 300}, {80, 80}, 1, &panelObj);
    EXPECT_TRUE(inside.hitTest({0, 0}));
    EXPECT_FALSE(outside.hitTest({0, 300}));
    EXPECT_TRUE(outside.clipRect().intersect(outside.rect()).empty());
    touch(px({0, 300}), rl::TouchPhase::Began);
    EXPECT_FALSE(outside.isPressed());

    // Scrolling the panel brings the outside button into view and into reach.
    panel.scrollable = true;
    // The scroll shifts the panel's children: the outside button moves from 300 to 300 - 300 = 0,
    // the middle of the panel.
    panel.scrollBy({0, -300});
    EXPECT_TRUE(outside.hitTest({0, 0}));
}

TEST_F(UiToolkit, AlphaMultipliesDownTheHierarchy) {
    rl::GameObject& panelObj = e.createObject("Fade", canvasObj);
    auto& panel = panelObj.addComponent<rl::UiPanel>();
    panel.alpha = 0.5f;
    rl::GameObject& labelObj = e.createObject("Label", &panelObj);
    auto& label = labelObj.addComponent<rl::UiLabel>();
    label.alpha = 0.5f;
    label.color.a = 0.8f;
    // The panel's alpha, the label's own and its colour's multiply: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_NEAR(label.effectiveAlpha(), 0.2f, 1e-6);
    label.setText("x");
    // The revision is read after the first setText, so only the repeated text could change it.
    const auto rev = label.revision();
    label.setText("x");
    EXPECT_EQ(label.revision(), rev) << "the same text is not a change";
}

TEST_F(UiToolkit, ASliderFollowsTheFingerAndCallsItsTarget) {
    rl::GameObject& o = e.createObject("Volume", canvasObj);
    auto& slider = o.addComponent<rl::UiSlider>();
    slider.size = {400, 40};
    rl::GameObject& options = e.createObject("Options");
    auto& optionsLog = options.addComponent<NoticeLog>();
    slider.target = &options;
    slider.onChange = "setVolume";
    // The slider spans -200 to 200, so a touch at -100 sets (-100 + 200) / 400 = 0.25 at once,
    // without a drag; at 100 it is 0.75.
    touch(px({-100, 0}), rl::TouchPhase::Began);
    touch(px({100, 0}), rl::TouchPhase::Moved);
    touch(px({100, 0}), rl::TouchPhase::Stationary);
    touch(px({900, 0}), rl::TouchPhase::Moved);  // past the end: held at 1
    touch(px({900, 0}), rl::TouchPhase::Ended);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    // Five frames give three calls: the resting finger stays at 0.75, and the end comes with the
    // value already at 1.
    EXPECT_EQ(optionsLog.events, (std::vector<std::string>{"volume 25", "volume 75", "volume 100"}))
        << "a value that does not change sends nothing";
}

TEST_F(UiToolkit, ADisabledWidgetLeavesItsCanvas) {
    auto& b = button("B", {0, 0}, {100, 100});
    EXPECT_EQ(b.canvas(), canvas);
    touch(px({0, 0}), rl::TouchPhase::Began);
    // Switched off while held: the button leaves the canvas at once, before another frame runs,
    // and the log shows that it gets no release either.
    b.gameObject().setActive(false);
    EXPECT_EQ(b.canvas(), nullptr);
    touch(px({0, 0}), rl::TouchPhase::Ended);  // no notice to a widget that has gone
    EXPECT_EQ(log(b), std::vector<std::string>{"press"});
}

}  // namespace
