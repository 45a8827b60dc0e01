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
    bool interactive() const override { return scrollable || blocksTouches; }
};

}  // namespace rl
