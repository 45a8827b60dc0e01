#pragma once
#include "platform/ui/UiWidget.h"

namespace rl {

/// A container: its alpha fades everything below it, with `clip` set nothing below it is drawn
/// or touched outside its rectangle, and with `scrollable` a touch dragged on its empty area
/// moves its children along `scrollAxis` (content beyond the rectangle scrolls into view).
/// Its colour fills its rectangle when that colour is not fully transparent.
class UiPanel : public UiWidget {
public:
    UiPanel() : UiWidget(UiKind::Panel) { color = Color{1, 1, 1, 0}; }

    bool clip = true;
    bool scrollable = false;
    /// Direction content moves when dragged (UI units per UI unit of drag).
    Vec2 scrollAxis{0.0f, 1.0f};

    /// Moves every child by `delta` UI units along the scroll axis.
    void scrollBy(Vec2 delta);
    /// How far the children have been moved by scrolling, in UI units.
    Vec2 scrollOffset() const { return scrollOffset_; }
    /// Moves the children so that the scroll offset becomes `offset` (not limited to the axis).
    void setScrollOffset(Vec2 offset);

    /// Clips to a rectangle of `size` centred `center` UI units from the panel's centre instead
    /// of the panel's own rectangle.
    void setClipArea(Vec2 center, Vec2 size) {
        clipCenter_ = center;
        clipSize_ = size;
        customClip_ = true;
    }
    /// Back to clipping to the panel's rectangle.
    void clearClipArea() { customClip_ = false; }
    /// The rectangle this panel clips to, in UI units.
    UiRect clipBounds() const;
    bool interactive() const override { return scrollable || blocksTouches; }

private:
    Vec2 scrollOffset_{0.0f};
    Vec2 clipCenter_{0.0f}, clipSize_{0.0f};
    bool customClip_ = false;
};

}  // namespace rl
