#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/UiRect.h"

namespace rl {

class UiCanvas;

/// What a widget is, so that the drawing and the touch handling need no type tests.
enum class UiKind : std::uint8_t { Widget, Label, Sprite, Button, Slider, Panel, Toggle };

/// Where a widget sits in its parent's rectangle (the canvas for widgets whose parent is not a
/// widget). An anchored widget's local position is its anchor point plus `anchorOffset`,
/// kept so by the canvas when the screen's shape changes. None: the local position stays as set.
enum class UiAnchor : std::uint8_t {
    None,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

/// Base of every UI element. It sits on an object under a UiCanvas; the object's world x and y
/// are its centre in UI units and the object's scale multiplies its size. A widget takes part
/// in drawing and touches while it is active and enabled.
class UiWidget : public Component {
public:
    explicit UiWidget(UiKind kind = UiKind::Widget, std::uint8_t ticks = kNoTicks) : Component(ticks), kind_(kind) {}

    /// Full width and height in UI units, before the object's scale.
    Vec2 size{100.0f, 100.0f};
    /// Tint; its alpha multiplies `alpha`.
    Color color{1, 1, 1, 1};
    /// Opacity 0..1; multiplies with the alpha of the widgets above it in the hierarchy.
    float alpha = 1.0f;
    /// Drawing depth: higher depth draws later (on top) and receives touches first. Equal depths
    /// keep the order in which the widgets were enabled.
    int depth = 0;
    /// Swallows touches that land on it, so that widgets below it (and the game) do not get them.
    bool blocksTouches = false;
    /// Whether it reacts to touches. A button, toggle or slider that is not interactable is still
    /// drawn (greyed) and still covers what lies below it, but presses and drags do nothing.
    bool interactable = true;
    /// See UiAnchor; `anchorOffset` is in UI units from the anchor point.
    UiAnchor anchor = UiAnchor::None;
    Vec2 anchorOffset{0.0f};
    /// Where the keyboard's focus goes when it shows up (a screen's main button, a dialog's safe
    /// answer); without one it starts on the topmost widget.
    bool focusFirst = false;

    UiKind kind() const { return kind_; }
    /// The canvas this widget is drawn on (nullptr when it is not under one or not enabled).
    UiCanvas* canvas() const { return canvas_; }

    /// The widget's rectangle in UI units.
    UiRect rect() const;
    /// Opacity after multiplying the alphas of this widget and every widget above it.
    float effectiveAlpha() const;
    /// The area the widget may draw into and be touched in: the overlap of the clipping panels
    /// above it (the whole plane when there are none).
    UiRect clipRect() const;
    /// Whether a point in UI units touches this widget (inside its rectangle and its clip area).
    bool hitTest(Vec2 uiPoint) const;
    /// Whether this widget takes touches (buttons, sliders, scroll panels, blockers), interactable
    /// or not: a greyed button still covers what lies below it.
    virtual bool interactive() const { return blocksTouches; }
    /// Whether touches on it act: interactive, interactable, active and enabled.
    bool acceptsTouches() const { return interactive() && interactable && isActiveAndEnabled(); }
    /// Puts an anchored widget at its anchor point in `parentSize` (UI units) plus its offset.
    void applyAnchor(Vec2 parentSize);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class UiCanvas;
    UiKind kind_;
    UiCanvas* canvas_ = nullptr;
};

}  // namespace rl
