#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/ui/UiRect.h"

namespace rl {

class GameObject;
class UiWidget;

/// The root of a UI: a virtual canvas 768 units high whose origin is the centre of the screen
/// (x right, y up; the width in units follows the screen's aspect ratio). Every frame it reads
/// the engine's touches and turns them into press, drag and click notices on its widgets.
/// The canvas lives on its object; widgets anywhere below that object belong to it.
class UiCanvas : public Component {
public:
    /// Height of the canvas in UI units, whatever the screen.
    static constexpr float kHeight = 768.0f;

    UiCanvas() : Component(kFrameTick) {}

    /// Width of the canvas in UI units for the engine's current screen.
    float width() const;
    /// UI units per screen pixel.
    float unitsPerPixel() const;
    /// A screen position (pixels from the bottom-left corner) in UI units.
    Vec2 screenToUi(Vec2 pixels) const;
    /// A position in UI units as screen pixels from the bottom-left corner.
    Vec2 uiToScreen(Vec2 ui) const;

    /// The widgets in drawing order (lowest depth first). Valid until the next frame's update.
    const std::vector<UiWidget*>& widgets() const { return widgets_; }
    /// The topmost interactive widget under a point in UI units, or nullptr.
    UiWidget* widgetAt(Vec2 uiPoint) const;
    /// Whether a screen position (pixels) lies on an interactive widget, so game code can ignore
    /// touches that the UI takes.
    bool isOverUi(Vec2 pixels) const { return widgetAt(screenToUi(pixels)) != nullptr; }
    /// Object of the interactive widget now under the touch `touchId`, or nullptr. Answers drag
    /// notices: a button asks which object a sliding finger is over.
    GameObject* hoveredObject(int touchId) const;
    /// Object of the widget the touch `touchId` went down on, or nullptr.
    GameObject* capturedObject(int touchId) const;

    /// Puts the widgets into drawing order (stable by depth). Called every frame; cheap when
    /// nothing moved.
    void sortWidgets();
    /// Menus without touch: with this set, the arrow keys (and a controller's d-pad) move a
    /// visible focus between the buttons, toggles and sliders that a touch could reach, Left and
    /// Right move a focused slider, and Key::Confirm (Enter, A) presses the focused widget. The
    /// first key shows the focus (on the widget marked focusFirst, else the topmost one); when a
    /// dialog covers the focused widget the focus moves into the dialog, and comes back when the
    /// dialog closes. A finger hides it again;
    /// touches held by keys (Touch::fromKey) press nothing here.
    bool keyboardNavigation = false;
    /// When set, the keys navigate only while it answers true (a race's HUD: while a menu panel
    /// is open, not while the arrows drive); otherwise the focus is hidden.
    std::function<bool()> navigationWhen;
    /// Whether the keys navigate this frame.
    bool navigating() const { return keyboardNavigation && (!navigationWhen || navigationWhen()); }
    /// Step of a focused slider per key press.
    static constexpr float kSliderStep = 0.1f;
    /// The focused widget (nullptr: none shown).
    UiWidget* focused() const { return focused_; }
    /// Moves the focus as the key would (Left, Right, Up, Down) and presses with Confirm.
    void navigate(Key key);

    /// Places the anchored widgets for the current screen width (when it changed or widgets
    /// were added). Called every frame.
    void layoutAnchors();

protected:
    void update(float dt) override;
    void onDestroy() override;

private:
    friend class UiWidget;
    struct Capture {
        int touchId = 0;
        UiWidget* widget = nullptr;  // what the touch went down on (nullptr: nothing)
        UiWidget* hovered = nullptr;
        Vec2 lastUi{0.0f};
        bool seen = false;
    };

    void add(UiWidget& w);
    void remove(UiWidget& w);
    Capture* capture(int touchId);
    void release(Capture& c, bool inside);

    std::vector<UiWidget*> widgets_;
    std::vector<Capture> captures_;
    bool reachable(const UiWidget& w) const;
    /// Where the focus shows up: the reachable widget marked focusFirst, else the topmost one.
    UiWidget* firstFocus() const;
    UiWidget* focused_ = nullptr;
    UiWidget* focusCovered_ = nullptr;  // where the focus was when a dialog took it
    bool focusLost_ = false;            // the focused widget left the canvas this frame
    float anchoredWidth_ = -1.0f;
    bool anchorsDirty_ = true;
    std::uint32_t languageSeen_ = 0;
};

}  // namespace rl
