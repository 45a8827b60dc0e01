/*
 * Places the widgets of one canvas and routes keys and touches to them. Each update sorts widgets_
 * by depth, applies anchors, moves the keyboard focus and then matches touches to captures; hit
 * tests rely on that order. A capture ties a touch to the widget it went down on until the touch
 * ends or vanishes. The canvas holds plain pointers to widgets, so remove clears them from the
 * list, the focus and the captures alike.
 */
#include "platform/ui/UiCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiNotify.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiWidget.h"

namespace rl {

namespace {
// At least 1, so that unitsPerPixel never divides by zero while the screen has no size.
int screenHeight(Engine& e) { return std::max(1, e.screen().height); }
int screenWidth(Engine& e) { return std::max(1, e.screen().width); }
}  // namespace

// The canvas is kHeight units tall on every screen and only its width varies: 1280 by 720 pixels
// give a width of 16 / 9 * kHeight.
float UiCanvas::unitsPerPixel() const { return kHeight / static_cast<float>(screenHeight(engine())); }

float UiCanvas::width() const { return static_cast<float>(screenWidth(engine())) * unitsPerPixel(); }

// The origin is the middle of the screen: on 1280 by 720, pixel (640, 360) becomes (0, 0). y is
// not flipped, so pixels have to count upwards as the canvas does.
Vec2 UiCanvas::screenToUi(Vec2 px) const {
    const Vec2 half{static_cast<float>(screenWidth(engine())) * 0.5f,
                    static_cast<float>(screenHeight(engine())) * 0.5f};
    return (px - half) * unitsPerPixel();
}

Vec2 UiCanvas::uiToScreen(Vec2 ui) const {
    const Vec2 half{static_cast<float>(screenWidth(engine())) * 0.5f,
                    static_cast<float>(screenHeight(engine())) * 0.5f};
    return ui / unitsPerPixel() + half;
}

void UiCanvas::add(UiWidget& w) {
    if (w.canvas_ == this) return;
    if (w.canvas_) w.canvas_->remove(w);
    w.canvas_ = this;
    widgets_.push_back(&w);
    if (w.anchor != UiAnchor::None) anchorsDirty_ = true;
}

void UiCanvas::remove(UiWidget& w) {
    std::erase(widgets_, &w);
    w.canvas_ = nullptr;
    if (focused_ == &w) {
        focused_ = nullptr;
        // Tells update to pick a new focus; an empty focused_ alone would wait for the next key.
        focusLost_ = true;
    }
    if (focusCovered_ == &w) focusCovered_ = nullptr;
    // Captures are emptied, not erased: the touch stays known, so moving on does not press the
    // widget that was underneath.
    for (Capture& c : captures_) {
        if (c.widget == &w) c.widget = nullptr;
        if (c.hovered == &w) c.hovered = nullptr;
    }
}

void UiCanvas::onDestroy() {
    for (UiWidget* w : widgets_) w->canvas_ = nullptr;
    widgets_.clear();
    focused_ = focusCovered_ = nullptr;
    captures_.clear();
}

void UiCanvas::sortWidgets() {
    // Insertion sort: stable, in place, and linear when the order is already right.
    for (std::size_t i = 1; i < widgets_.size(); ++i) {
        UiWidget* w = widgets_[i];
        std::size_t j = i;
        // Only a strictly greater depth gives way, so among equal depths the widget added later
        // stays on top.
        while (j > 0 && widgets_[j - 1]->depth > w->depth) {
            widgets_[j] = widgets_[j - 1];
            --j;
        }
        widgets_[j] = w;
    }
}

// Searches from the top down, which relies on sortWidgets having put the greatest depth last.
// Widgets that are not interactive or not enabled let the touch through to what lies below.
UiWidget* UiCanvas::widgetAt(Vec2 p) const {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
        UiWidget* w = *it;
        if (w->interactive() && w->isActiveAndEnabled() && w->hitTest(p)) return w;
    }
    return nullptr;
}

GameObject* UiCanvas::hoveredObject(int touchId) const {
    for (const Capture& c : captures_)
        if (c.touchId == touchId) return c.hovered ? &c.hovered->gameObject() : nullptr;
    return nullptr;
}

GameObject* UiCanvas::capturedObject(int touchId) const {
    for (const Capture& c : captures_)
        if (c.touchId == touchId) return c.widget ? &c.widget->gameObject() : nullptr;
    return nullptr;
}

UiCanvas::Capture* UiCanvas::capture(int touchId) {
    for (Capture& c : captures_)
        if (c.touchId == touchId) return &c;
    return nullptr;
}

// Clears the capture before any notice goes out and does not use c afterwards, since a notice may
// change captures_. Whether the button is active is asked after the release notice, which may have
// switched it off.
void UiCanvas::release(Capture& c, bool inside) {
    UiWidget* w = c.widget;
    c.widget = nullptr;
    if (!w || !isButtonKind(w->kind())) return;
    auto* b = static_cast<UiButton*>(w);
    b->press(false);
    if (inside && b->isActiveAndEnabled()) b->click();
}

bool UiCanvas::reachable(const UiWidget& w) const {
    const UiKind k = w.kind();
    if (!isButtonKind(k) && k != UiKind::Slider) return false;
    if (!w.acceptsTouches()) return false;
    // Tests the middle of the part left by clipping, so a half-scrolled widget still counts: y
    // from 0 to 100 clipped to 60 and above is tested at 80. A dialog over that point makes the
    // widget unreachable.
    const UiRect visible = w.rect().intersect(w.clipRect());
    return !visible.empty() && widgetAt(visible.center()) == &w;
}

UiWidget* UiCanvas::firstFocus() const {
    UiWidget* best = nullptr;
    float bestScore = 0.0f;
    for (UiWidget* w : widgets_) {
        if (!reachable(*w)) continue;
        if (w->focusFirst) return w;
        // Highest first, then nearest the middle.
        const Vec2 c = w->rect().center();
        // The lowest score wins, with height worth four times the sideways distance: a centre at
        // (0, 100) scores -400 and beats (300, 150) at -600 + 300 = -300.
        const float score = -c.y * 4.0f + std::abs(c.x);
        if (!best || score < bestScore) {
            best = w;
            bestScore = score;
        }
    }
    return best;
}

void UiCanvas::navigate(Key key) {
    if (focused_ && !reachable(*focused_)) focused_ = nullptr;
    if (!focused_) {
        // The first key only shows where the focus is.
        focused_ = firstFocus();
        return;
    }
    if (key == Key::Confirm) {
        if (isButtonKind(focused_->kind())) static_cast<UiButton*>(focused_)->click();
        return;
    }
    Vec2 dir{0.0f};
    switch (key) {
        case Key::Left: dir = {-1, 0}; break;
        case Key::Right: dir = {1, 0}; break;
        case Key::Up: dir = {0, 1}; break;
        case Key::Down: dir = {0, -1}; break;
        default: return;
    }
    // Left and right change the value, so of the arrow keys only up and down move the focus off a
    // slider.
    if (focused_->kind() == UiKind::Slider && dir.y == 0.0f) {
        auto* s = static_cast<UiSlider*>(focused_);
        s->changeTo(s->value() + dir.x * kSliderStep);
        return;
    }
    // The nearest reachable widget that way (across the way counts double).
    UiWidget* best = nullptr;
    float bestScore = 0.0f;
    const Vec2 from = focused_->rect().center();
    for (UiWidget* w : widgets_) {
        if (w == focused_ || !reachable(*w)) continue;
        const Vec2 d = w->rect().center() - from;
        const float along = glm::dot(d, dir);
        // Skips what lies level or behind. Going right from (0, 0), a centre at (100, 40) scores
        // 100 + 80 = 180 and loses to (150, 0) at 150.
        if (along <= 1.0f) continue;
        const float score = along + 2.0f * std::abs(dir.x != 0.0f ? d.y : d.x);
        if (!best || score < bestScore) {
            best = w;
            bestScore = score;
        }
    }
    if (best) focused_ = best;
}

void UiCanvas::layoutAnchors() {
    const float w = width();
    // The height is fixed at kHeight, so only a new width or a newly added anchored widget calls
    // for another pass.
    if (w == anchoredWidth_ && !anchorsDirty_) return;
    anchoredWidth_ = w;
    anchorsDirty_ = false;
    const Vec2 canvasSize{w, kHeight};
    // An anchor depends only on the parent's size, never on where the parent is: one pass in
    // any order places every widget.
    for (UiWidget* widget : widgets_) {
        if (widget->anchor == UiAnchor::None) continue;
        const GameObject* parent = widget->gameObject().parent();
        const UiWidget* pw = parent ? parent->getComponent<UiWidget>() : nullptr;
        widget->applyAnchor(pw ? pw->size : canvasSize);
    }
}

void UiCanvas::update(float) {
    sortWidgets();
    layoutAnchors();
    if (languageSeen_ != uiLanguageRevision()) {
        languageSeen_ = uiLanguageRevision();
        for (UiWidget* w : widgets_)
            if (w->kind() == UiKind::Label) static_cast<UiLabel*>(w)->refreshKey();
    }
    const bool keys = navigating();
    if (keys) {
        // A dialog opened over the focused widget: the focus goes into the dialog, and back to
        // that widget when the dialog closes (or the widget the focus was on goes away).
        if (focused_ && !reachable(*focused_)) {
            if (focusCovered_ && reachable(*focusCovered_)) {
                focused_ = std::exchange(focusCovered_, nullptr);
            } else {
                focusCovered_ = focused_;
                focused_ = firstFocus();
            }
        } else if (focusLost_) {
            focused_ = focusCovered_ && reachable(*focusCovered_) ? focusCovered_ : firstFocus();
            focusCovered_ = nullptr;
        }
        focusLost_ = false;
        for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Confirm})
            if (input().keyDown(k)) navigate(k);
        // A finger on the interface hides the focus.
        for (const Touch& t : input().touches)
            if (!t.fromKey && t.phase == TouchPhase::Began && widgetAt(screenToUi(t.position)))
                focused_ = focusCovered_ = nullptr;
    } else {
        focused_ = focusCovered_ = nullptr;
        focusLost_ = false;
    }
    // Touches still present set their mark again below; captures left unmarked belong to touches
    // that vanished.
    for (Capture& c : captures_) c.seen = false;
    const std::vector<Touch>& touches = input().touches;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch t = touches[i];  // copy: notices may change the input
        const Vec2 ui = screenToUi(t.position);
        const bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        Capture* cap = capture(t.id);
        if (!cap) {
            // While the keys drive the menu, the touches the gas and brake keys hold press nothing.
            UiWidget* w = keys && t.fromKey ? nullptr : widgetAt(ui);
            // Stored even when w is null, so a touch that began on empty space presses no button
            // it later slides onto. It is stored before the press notice, so handlers can already
            // ask for the captured object.
            captures_.push_back({t.id, w, w, ui, true});
            cap = &captures_.back();
            if (w && isButtonKind(w->kind())) static_cast<UiButton*>(w)->press(true);
            if (w && w->kind() == UiKind::Slider) static_cast<UiSlider*>(w)->dragTo(ui.x);
            cap = capture(t.id);  // the notice may have changed the list
            if (cap && ending) {
                release(*cap, t.phase == TouchPhase::Ended && cap->widget && cap->widget->hitTest(ui));
                std::erase_if(captures_, [&](const Capture& c) { return c.touchId == t.id; });
            }
            continue;
        }
        cap->seen = true;
        cap->hovered = widgetAt(ui);
        if (ending) {
            // A click needs a real end over the same, topmost widget; a canceled touch or one that
            // slid off only lets go.
            release(*cap, t.phase == TouchPhase::Ended && cap->widget && cap->hovered == cap->widget);
            // Erased by id, because the notices sent in release may have changed the list and made
            // cap stale.
            std::erase_if(captures_, [&](const Capture& c) { return c.touchId == t.id; });
            continue;
        }
        if (ui != cap->lastUi && cap->widget) {
            const Vec2 delta = ui - cap->lastUi;
            UiWidget* w = cap->widget;
            // Written before the drag notice, after which cap may no longer be valid.
            cap->lastUi = ui;
            switch (w->kind()) {
                case UiKind::Button:
                case UiKind::Toggle: uiNotify(w->gameObject(), kUiDragMessage); break;
                case UiKind::Slider: static_cast<UiSlider*>(w)->dragTo(ui.x); break;
                case UiKind::Panel:
                    if (static_cast<UiPanel*>(w)->scrollable) static_cast<UiPanel*>(w)->scrollBy(delta);
                    break;
                default: break;
            }
            continue;
        }
        cap->lastUi = ui;
    }
    // A touch that vanished without an end (the window lost focus) lets go of what it held.
    for (Capture& c : captures_)
        if (!c.seen) release(c, false);
    std::erase_if(captures_, [](const Capture& c) { return !c.seen; });
}

}  // namespace rl
