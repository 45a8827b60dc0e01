// Disabled buttons, toggles, label keys, clip areas and anchors, through the frame loop with
// scripted touches.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiToggle.h"

namespace rl {
namespace {

// Records the messages sent to its object as short words in arrival order, so a test can check
// both what was sent and in what sequence. The message table is a function-local static, built
// once and shared by every instance.
class Clicks : public Component {
public:
    std::vector<std::string> events;
    const MessageTable* messages() const override {
        static const MessageTable t = MessageTable()
                                          .on("OnClick", &Clicks::onClick)
                                          .on("OnToggle", &Clicks::onToggle)
                                          .on("steeringChanged", &Clicks::steeringChanged);
        return &t;
    }
    void onClick() { events.push_back("click"); }
    void onToggle(bool on) { events.push_back(on ? "on" : "off"); }
    void steeringChanged(bool on) { events.push_back(on ? "target on" : "target off"); }
};

class UiWidgets : public ::testing::Test {
protected:
    UiWidgets() {
        e.screen() = {1280, 720, 0};
        root = &e.createObject("UI Root");
        canvas = &root->addComponent<UiCanvas>();
    }
    // The label resolver is set through a free function, not held by the fixture, and one test
    // installs a lambda that captures its locals by reference. Clearing it here keeps a later test
    // from calling into variables that are gone.
    ~UiWidgets() override { setUiLabelResolver(nullptr); }

    // Builds a widget of type W under the canvas root, with `at` as its local position. The Clicks
    // component goes on the same object because events() looks for it there.
    template <class W>
    W& widget(const char* name, Vec2 at, Vec2 size, int depth = 0) {
        GameObject& o = e.createObject(name, root);
        o.setLocalPosition({at, 0});
        W& w = o.addComponent<W>();
        w.size = size;
        w.depth = depth;
        o.addComponent<Clicks>();
        return w;
    }
    // The lookup result is dereferenced unchecked, so the component's object must carry a Clicks,
    // as those made by widget() do.
    static std::vector<std::string>& events(Component& c) { return c.gameObject().getComponent<Clicks>()->events; }

    /// A tap: down one frame, up the next, at a UI point.
    void tap(Vec2 ui) {
        // Tests speak in UI units while touches are given in screen pixels, hence the conversion.
        const Vec2 p = canvas->uiToScreen(ui);
        e.input().touches.assign(1, Touch{1, p, TouchPhase::Began});
        e.frame(1.0f / 60.0f);
        e.input().touches.assign(1, Touch{1, p, TouchPhase::Ended});
        e.frame(1.0f / 60.0f);
        // The extra frame without touches separates this tap from the next one, which uses the
        // same touch id.
        e.input().touches.clear();
        e.frame(1.0f / 60.0f);
    }

    // The engine owns the objects; `root` and `canvas` are plain pointers into it and are valid
    // only as long as it lives.
    Engine e;
    GameObject* root;
    UiCanvas* canvas;
};

TEST_F(UiWidgets, ADisabledButtonIsShownAndCoversWhatIsBelowButDoesNotAct) {
    UiButton& below = widget<UiButton>("below", {0, 0}, {200, 200}, 0);
    // Both buttons are centred on the origin: this one spans -50..50 at depth 5, the one below
    // -100..100 at depth 0. A tap at 0 therefore hits both areas, a tap at 80 only the lower one.
    UiButton& top = widget<UiButton>("top", {0, 0}, {100, 100}, 5);
    top.interactable = false;
    e.frame(1.0f / 60.0f);
    tap({0, 0});
    EXPECT_TRUE(events(top).empty());
    EXPECT_TRUE(events(below).empty()) << "a greyed button still takes the touch";
    EXPECT_FALSE(top.isPressed());
    EXPECT_EQ(canvas->widgetAt({0, 0}), &top);
    tap({80, 80});  // outside the disabled one: the one below acts
    EXPECT_EQ(events(below), std::vector<std::string>{"click"});
    top.interactable = true;
    tap({0, 0});
    EXPECT_EQ(events(top), std::vector<std::string>{"click"});
}

TEST_F(UiWidgets, ADisabledSliderKeepsItsValue) {
    UiSlider& s = widget<UiSlider>("slider", {0, 0}, {400, 40});
    s.setValue(0.5f);
    s.interactable = false;
    e.frame(1.0f / 60.0f);
    // On an enabled slider this tap would give (150 + 200) / 400 = 0.875, so an unchanged 0.5
    // shows that it was ignored.
    tap({150, 0});
    EXPECT_FLOAT_EQ(s.value(), 0.5f);
    s.interactable = true;
    // The slider runs from x -200 to 200, so x 100 stands at 300 / 400 = 0.75.
    tap({100, 0});
    EXPECT_NEAR(s.value(), 0.75f, 1e-4f);
}

TEST_F(UiWidgets, AToggleFlipsOnEveryClickAndTellsItsObjectAndItsTarget) {
    UiToggle& t = widget<UiToggle>("toggle", {0, 0}, {120, 60});
    GameObject& owner = e.createObject("Owner");
    auto& ownerLog = owner.addComponent<Clicks>();
    t.target = &owner;
    // The name must match an entry in the target's message table. It differs from OnToggle, so the
    // two logs show which route each notice took.
    t.onChange = "steeringChanged";
    e.frame(1.0f / 60.0f);
    tap({0, 0});
    EXPECT_TRUE(t.isOn());
    tap({0, 0});
    EXPECT_FALSE(t.isOn());
    // Each tap leaves two notices on the toggle's own object, the click first and then the new
    // state.
    EXPECT_EQ(events(t), (std::vector<std::string>{"click", "on", "click", "off"}));
    EXPECT_EQ(ownerLog.events, (std::vector<std::string>{"target on", "target off"}));
    t.setOn(true);  // from code: no notices
    EXPECT_EQ(events(t).size(), 4u);
    t.interactable = false;
    tap({0, 0});
    EXPECT_TRUE(t.isOn());
}

TEST_F(UiWidgets, LabelKeysResolveThroughTheHookAndFollowALanguageChange) {
    UiLabel& keyed = widget<UiLabel>("keyed", {0, 0}, {200, 40});
    UiLabel& plain = widget<UiLabel>("plain", {0, 100}, {200, 40});
    UiLabel& hidden = widget<UiLabel>("hidden", {0, -100}, {200, 40});
    UiLabel& unknown = widget<UiLabel>("unknown", {0, -200}, {200, 40});
    keyed.setKey("menu_play", "PLAY");
    plain.setText("3.5 fps");
    hidden.setKey("menu_play");
    unknown.setKey("no_such_key");
    // Switched off before the resolver exists, so this label sits out both the first lookup and
    // the language change.
    hidden.gameObject().setActive(false);
    EXPECT_EQ(keyed.text(), "PLAY") << "no resolver: the English fallback";
    EXPECT_EQ(unknown.text(), "no_such_key") << "no resolver, no fallback: the key";

    std::string language = "German";
    const std::map<std::string, std::map<std::string, std::string>> table = {{"German", {{"menu_play", "SPIELEN"}}},
                                                                             {"French", {{"menu_play", "JOUER"}}}};
    // The lambda captures `language` and `table` by reference, so assigning `language` later
    // changes its answers without installing it again. For a key missing from the table it returns
    // an empty string, and the label then shows the key itself.
    setUiLabelResolver([&](std::string_view key) {
        const auto& words = table.at(language);
        const auto it = words.find(std::string(key));
        return it == words.end() ? std::string() : it->second;
    });
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(keyed.text(), "SPIELEN");
    EXPECT_EQ(plain.text(), "3.5 fps") << "a text set from code is left alone";
    EXPECT_EQ(unknown.text(), "no_such_key");

    language = "French";
    // Labels keep their resolved text, so changing the variable is not enough: this call is what
    // makes them look their keys up again.
    uiLanguageChanged();
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(keyed.text(), "JOUER");
    hidden.gameObject().setActive(true);  // a label hidden during the change catches up when shown
    // No frame runs between the activation and this check, so the new text has to be there without
    // waiting for one.
    EXPECT_EQ(hidden.text(), "JOUER");
    const auto revision = keyed.revision();
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(keyed.revision(), revision) << "no change: no re-render";
}

TEST_F(UiWidgets, ClipAreaAndScrollOffsetSetFromCode) {
    // Built by hand because the button has to be a child of the panel, while widget() parents to
    // the root. The child gets its own Clicks for events().
    GameObject& panelObj = e.createObject("panel", root);
    UiPanel& panel = panelObj.addComponent<UiPanel>();
    panel.size = {400, 400};
    GameObject& child = e.createObject("child", &panelObj);
    UiButton& b = child.addComponent<UiButton>();
    b.size = {100, 100};
    child.addComponent<Clicks>();
    e.frame(1.0f / 60.0f);
    panel.setClipArea({0, 100}, {400, 100});  // only the band y 50..150 shows
    tap({0, 0});
    EXPECT_TRUE(events(b).empty()) << "clipped away";
    // Scrolling by 100 moves the button from y -50..50 to 50..150, exactly into the visible band.
    panel.setScrollOffset({0, 100});
    EXPECT_FLOAT_EQ(child.localPosition().y, 100.0f);
    tap({0, 100});
    EXPECT_EQ(events(b), std::vector<std::string>{"click"});
    // From (0, 100) the x part is dropped and y becomes 100 - 40 = 60.
    panel.scrollBy({30, -40});  // the scroll axis is y only
    EXPECT_EQ(panel.scrollOffset(), Vec2(0, 60));
    EXPECT_FLOAT_EQ(child.localPosition().y, 60.0f);
    panel.clearClipArea();
    // Without a clip area the bounds fall back to the panel's own rectangle, half of 400 to each
    // side of its centre.
    EXPECT_EQ(panel.clipBounds().min, Vec2(-200, -200));
}

TEST_F(UiWidgets, AnchoredWidgetsFollowTheScreenShape) {
    UiButton& corner = widget<UiButton>("corner", {0, 0}, {100, 100});
    corner.anchor = UiAnchor::BottomRight;
    corner.anchorOffset = {-60, 60};
    e.frame(1.0f / 60.0f);
    // The UI is 768 units high whatever the screen, and its width follows the aspect: about 1365.3
    // here. The corner is at (682.7, -384), so the offset puts the button at about (622.7, -324).
    const float w16x9 = 768.0f * 1280.0f / 720.0f;
    EXPECT_NEAR(corner.gameObject().localPosition().x, w16x9 / 2 - 60, 1e-3f);
    EXPECT_NEAR(corner.gameObject().localPosition().y, -384 + 60, 1e-3f);
    // At 4:3 the width is 1024 units, so x becomes 512 - 60 = 452. The frame that follows is
    // needed for the anchor to be applied again.
    e.screen() = {1024, 768, 0};  // a 4:3 tablet
    e.frame(1.0f / 60.0f);
    EXPECT_NEAR(corner.gameObject().localPosition().x, 512 - 60, 1e-3f);
}

}  // namespace
}  // namespace rl

namespace rl {
namespace {

class UiFocus : public UiWidgets {
protected:
    UiFocus() { canvas->keyboardNavigation = true; }
    /// One frame with `k` pressed, then one with it let go.
    void press(Key k) {
        // Letting the key go for a frame makes a second press of the same key count as a new one;
        // the steps below press Down twice in a row.
        e.input().setKey(k, true);
        e.frame(1.0f / 60.0f);
        e.input().setKey(k, false);
        e.frame(1.0f / 60.0f);
    }
    std::string focused() const { return canvas->focused() ? canvas->focused()->gameObject().name() : "none"; }
};

TEST_F(UiFocus, TheFocusStartsOnItsMarkedButtonMovesByArrowsAndFollowsIntoADialog) {
    widget<UiButton>("top", {0, 300}, {200, 60});
    UiButton& play = widget<UiButton>("play", {0, 0}, {300, 100});
    play.focusFirst = true;
    widget<UiButton>("left", {-100, -200}, {100, 100});
    widget<UiButton>("right", {100, -200}, {100, 100});
    // It lies straight below "play", nearer than "left" or "right", so it would win the first move
    // down if inactive widgets counted.
    widget<UiButton>("hidden", {0, -200}, {100, 100}).gameObject().setActive(false);
    UiSlider& slider = widget<UiSlider>("slider", {-300, -340}, {300, 40});
    slider.setValue(0.5f);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(focused(), "none");

    // Each row: the key, where the focus is afterwards.
    const std::pair<Key, const char*> steps[] = {
        {Key::Down, "play"},    // the first key shows the focus and moves nothing
        {Key::Down, "left"},    // a tie below goes to the first of them; the hidden one is skipped
        {Key::Right, "right"},  //
        {Key::Right, "right"},  // nothing further that way: it stays
        {Key::Up, "play"},      //
        {Key::Up, "top"},       //
        {Key::Down, "play"},    //
        {Key::Down, "left"},    //
        {Key::Down, "slider"},  //
        {Key::Left, "slider"},  // Left and Right move a focused slider
    };
    for (const auto& [key, where] : steps) {
        press(key);
        EXPECT_EQ(focused(), where) << "after key " << static_cast<int>(key);
    }
    // Only the last step, a single Left, reached the slider while it had the focus, so the value
    // drops by one step.
    EXPECT_NEAR(slider.value(), 0.5f - UiCanvas::kSliderStep, 1e-5f);

    // Confirm presses the focused button; a dialog over it takes the focus to its own button.
    press(Key::Up);
    press(Key::Up);
    ASSERT_EQ(focused(), "play");
    press(Key::Confirm);
    EXPECT_EQ(events(play), std::vector<std::string>{"click"});
    // The shade covers the whole canvas at depth 10, above the earlier buttons at depth 0; the
    // dialog's own buttons at depth 11 stay reachable.
    UiPanel& shade = widget<UiPanel>("shade", {0, 0}, {2000, 2000}, 10);
    shade.blocksTouches = true;
    UiButton& ok = widget<UiButton>("ok", {100, -100}, {150, 60}, 11);
    widget<UiButton>("cancel", {-100, 100}, {150, 60}, 11).focusFirst = true;
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(focused(), "cancel");
    // "play" at y 0 lies between "cancel" at 100 and "ok" at -100, so landing on "ok" shows that
    // covered widgets are passed over.
    press(Key::Down);
    EXPECT_EQ(focused(), "ok");
    press(Key::Confirm);
    EXPECT_EQ(events(ok), std::vector<std::string>{"click"});
    EXPECT_EQ(events(play).size(), 1u) << "the covered button is out of reach";
    // The dialog closes (its widgets leave the canvas): the focus is back where it was.
    for (const char* name : {"shade", "ok", "cancel"}) e.find(name)->setActive(false);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(focused(), "play");
    for (const char* name : {"shade", "ok", "cancel"}) e.find(name)->setActive(true);
    e.frame(1.0f / 60.0f);
    // Opening the dialog again starts on its marked button, not on "ok", where the focus was when
    // it closed.
    EXPECT_EQ(focused(), "cancel");

    // A finger hides the focus; the next key brings it back where the screen starts it.
    tap({100, -100});
    EXPECT_EQ(focused(), "none");
    press(Key::Right);
    EXPECT_EQ(focused(), "cancel");
}

TEST_F(UiFocus, KeyTouchesPressNothingWhileTheKeysNavigateAndTheFocusWaitsForItsMoment) {
    UiButton& low = widget<UiButton>("low", {0, -340}, {600, 80});
    UiButton& other = widget<UiButton>("other", {0, 200}, {200, 80});
    bool panelOpen = false;
    // The condition reads `panelOpen` by reference, so the test opens and closes its panel just by
    // assigning the variable.
    canvas->navigationWhen = [&panelOpen] { return panelOpen; };
    e.frame(1.0f / 60.0f);

    // While the arrows drive (no panel open): no focus, and a key's touch presses as a finger.
    press(Key::Down);
    EXPECT_EQ(focused(), "none");
    const Vec2 at = canvas->uiToScreen({0, -340});
    auto keyTouch = [&](TouchPhase phase) {
        // The last field marks the touch as coming from a key, which is what sets it apart from
        // the finger touches made by tap().
        e.input().touches.assign(1, Touch{7, at, phase, true});
        e.frame(1.0f / 60.0f);
    };
    keyTouch(TouchPhase::Began);
    keyTouch(TouchPhase::Ended);
    e.input().touches.clear();
    EXPECT_EQ(events(low).size(), 1u);

    // A panel open: the keys move a focus and a key's touch neither presses nor hides it.
    panelOpen = true;
    // Neither button is marked with focusFirst; the first key settles on "other", the upper of the
    // two.
    press(Key::Up);
    EXPECT_EQ(focused(), "other");
    keyTouch(TouchPhase::Began);
    EXPECT_FALSE(low.isPressed());
    keyTouch(TouchPhase::Ended);
    e.input().touches.clear();
    EXPECT_EQ(events(low).size(), 1u);
    EXPECT_EQ(focused(), "other");
    press(Key::Confirm);
    EXPECT_EQ(events(other).size(), 1u);

    // The panel closes: the focus goes with it.
    panelOpen = false;
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(focused(), "none");
    // With no focus there is nothing to confirm, so the count stays at the one click made while
    // the panel was open.
    press(Key::Confirm);
    EXPECT_EQ(events(other).size(), 1u);
}

}  // namespace
}  // namespace rl
