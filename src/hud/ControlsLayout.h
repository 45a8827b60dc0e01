#pragma once
// Keeps the on-screen race controls on screen, apart and readable whatever the screen's shape.
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/UiWidget.h"

namespace rl {

class GameObject;
class SteeringController;
class UiCanvas;
class UiLabel;

/// Places the race controls (pedals, steering buttons, lights, siren) from the screen's corners
/// and edges: each control has its place at full size, an offset from its corner in UI units,
/// and the whole set shrinks together when the canvas is too narrow for the steering buttons on
/// the left and the pedals on the right to stand side by side (a tall window, a phone held
/// upright). The steering buttons keep the size the steering controller gives them for the
/// screen, times that shrink. A control's caption keeps a margin inside its button and is drawn
/// smaller when a language's word is long.
///
/// Lays out again whenever the canvas width or the steering buttons' size changes, after the
/// frame's other updates (so after the steering controller has measured a new screen).
class ControlsLayout : public Component {
public:
    /// Where a control is, at full size.
    struct Place {
        GameObject* object = nullptr;
        UiAnchor corner = UiAnchor::BottomRight;
        Vec2 offset{0.0f};           ///< its centre from the corner, UI units at full size
        bool steering = false;       ///< a steering button's panel: sized by the steering controller too
        UiLabel* caption = nullptr;  ///< its caption (or itself, a label), whose text shrinks with it
        float captionSize = 0.0f;    ///< the caption's font size at full size
    };

    /// Free room kept between the left and the right group of the bottom row.
    static constexpr float kGroupGap = 40.0f;
    /// The least the controls shrink to (on the narrowest screens they may touch, never leave it).
    static constexpr float kMinScale = 0.4f;
    /// The least the top row's plates shrink to.
    static constexpr float kMinTopScale = 0.3f;
    /// A caption's margin on each side of its button, as a share of the button's width.
    static constexpr float kCaptionMargin = 0.12f;

    ControlsLayout() : Component(kLateTick) {}

    /// Takes over `object`'s placing (nothing for null). Call before the first frame.
    void add(GameObject* object, UiAnchor corner, Vec2 offset, bool steering = false);
    /// Takes over an anchored widget with the anchor and offset it has (a layout file's).
    void addAnchored(GameObject* object, bool steering = false);
    /// Takes over a group of the top row (a panel of plates and labels whose origin is the middle
    /// of the canvas's left edge, its middle or its right edge: `edge` Left, Center or Right),
    /// which reaches `reach` units in from that edge at full size (for the middle: half its width).
    /// The top row shrinks on its own, towards the top edge, so that its groups never overlap;
    /// the middle group counts only while it is shown.
    void addTopGroup(GameObject* group, UiAnchor edge, float reach);
    /// The top row's shrink of the last layout.
    float topScale() const { return topScale_; }
    /// The top row's shrink for a canvas `width` units wide, from how far its left and right groups
    /// reach in and the middle group's half width (0 when it is hidden).
    static float topScaleFor(float width, float leftReach, float rightReach, float middleHalf);
    const std::vector<Place>& places() const { return places_; }

    /// The shrink for a canvas `width` units wide, given how far the bottom row's left group
    /// reaches in from the left edge and its right group from the right edge, unshrunk.
    static float scaleFor(float width, float leftReach, float rightReach);
    /// The shrink of the last layout.
    float scale() const { return scale_; }
    /// Places every control for the current screen now.
    void layOut();

protected:
    void start() override;
    void lateUpdate(float dt) override;

private:
    float steeringScale() const;
    /// How far in from its edge the group of a side reaches at full size.
    float reach(bool left) const;

    struct TopGroup {
        GameObject* object = nullptr;
        UiAnchor edge = UiAnchor::Left;
        float reach = 0.0f;
        std::vector<std::pair<UiLabel*, float>> labels;  // with their font sizes at full size
    };
    bool middleShown() const;

    std::vector<Place> places_;
    std::vector<TopGroup> top_;
    bool laidMiddle_ = false;
    float topScale_ = 1.0f;
    UiCanvas* canvas_ = nullptr;
    SteeringController* steering_ = nullptr;
    float laidWidth_ = -1.0f;
    float laidSteering_ = -1.0f;
    float scale_ = 1.0f;
};

}  // namespace rl
