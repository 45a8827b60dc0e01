/*
 * Places and scales the race controls in canvas units measured from the canvas's centre.
 * Registration stores each control's full-size offset and font size, start() finds the canvas and
 * the optional steering controller, and lateUpdate() calls layOut() only when something it depends
 * on has changed. Each layout is worked out from the full-size values, so repeated shrinking never
 * builds up. The bottom controls and the top row get separate shrinks, each with its own lower
 * limit.
 */
#include "hud/ControlsLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "vehicle/SteeringController.h"

namespace rl {
namespace {

/// The point of the canvas an anchor names, for a canvas `width` units wide.
Vec2 cornerPoint(UiAnchor corner, float width) {
    const float x = width * 0.5f, y = UiCanvas::kHeight * 0.5f;
    switch (corner) {
        case UiAnchor::Top: return {0.0f, y};
        case UiAnchor::Bottom: return {0.0f, -y};
        case UiAnchor::Left: return {-x, 0.0f};
        case UiAnchor::Right: return {x, 0.0f};
        case UiAnchor::TopLeft: return {-x, y};
        case UiAnchor::TopRight: return {x, y};
        case UiAnchor::BottomLeft: return {-x, -y};
        case UiAnchor::BottomRight: return {x, -y};
        case UiAnchor::None:
        case UiAnchor::Center: break;
    }
    // None and Center both measure the offset from the middle of the canvas.
    return {0.0f, 0.0f};
}

bool onLeft(UiAnchor a) { return a == UiAnchor::BottomLeft || a == UiAnchor::Left || a == UiAnchor::TopLeft; }
bool inBottomRow(UiAnchor a) { return a == UiAnchor::BottomLeft || a == UiAnchor::BottomRight; }

}  // namespace

// Registers a control and clears its widget's anchor. A child named after the object plus "_Label"
// becomes the caption if both have the needed components; otherwise a label on the object itself
// is used. The caption's font size is read here, so it must still be the full-size one.
void ControlsLayout::add(GameObject* object, UiAnchor corner, Vec2 offset, bool steering) {
    if (!object) return;
    Place place{object, corner, offset, steering};
    if (auto* w = object->getComponent<UiWidget>()) w->anchor = UiAnchor::None;  // placed here from now on
    // The caption keeps a margin inside its button and shrinks for a long word.
    if (GameObject* caption = object->findChild(object->name() + "_Label"))
        if (auto* label = caption->getComponent<UiLabel>())
            if (auto* button = object->getComponent<UiWidget>()) {
                label->size = {button->size.x * (1.0f - 2.0f * kCaptionMargin), button->size.y};
                label->overflow = UiOverflow::Shrink;
                place.caption = label;
            }
    if (!place.caption) place.caption = object->getComponent<UiLabel>();
    if (place.caption) place.captionSize = place.caption->fontSize;
    places_.push_back(place);
    // No canvas has a negative width, so this forces a layout at the next lateUpdate().
    laidWidth_ = -1.0f;
}

void ControlsLayout::addAnchored(GameObject* object, bool steering) {
    if (!object) return;
    const auto* w = object->getComponent<UiWidget>();
    // The anchor is read as an argument, before add() sets it to None.
    add(object, w ? w->anchor : UiAnchor::None, w ? w->anchorOffset : Vec2(0.0f), steering);
}

float ControlsLayout::scaleFor(float width, float leftReach, float rightReach) {
    const float needed = leftReach + rightReach + kGroupGap;
    // Written as a negation so that a NaN sum also gives 1. With reaches of 400 and 360 the need
    // is 800: a width of 600 gives 0.75, while 200 gives 0.25, raised to kMinScale.
    if (!(needed > 0.0f) || width >= needed) return 1.0f;
    return std::max(kMinScale, width / needed);
}

void ControlsLayout::addTopGroup(GameObject* group, UiAnchor edge, float reach) {
    if (!group) return;
    TopGroup g{group, edge, reach, {}};
    std::vector<UiLabel*> labels;
    group->getComponentsInChildren(labels);
    for (UiLabel* l : labels) g.labels.emplace_back(l, l->fontSize);
    top_.push_back(std::move(g));
    laidWidth_ = -1.0f;
}

float ControlsLayout::topScaleFor(float width, float leftReach, float rightReach, float middleHalf) {
    float k = 1.0f;
    // With a middle group, each half of the canvas must hold one side group and half the middle.
    // For width 800, reaches 300 and 500 and middleHalf 100, room is 360, the ratios are 0.9 and
    // 0.6, and 0.6 wins.
    if (middleHalf > 0.0f) {
        // Each side's group keeps a gap from the middle one.
        const float room = width * 0.5f - kGroupGap;
        for (float reach : {leftReach, rightReach})
            if (reach + middleHalf > 0.0f) k = std::min(k, room / (reach + middleHalf));
    } else if (leftReach + rightReach > 0.0f) {
        k = std::min(k, (width - kGroupGap) / (leftReach + rightReach));
    }
    // The lower limit also catches a zero or negative ratio from a canvas narrower than the gaps.
    return std::clamp(k, kMinTopScale, 1.0f);
}

bool ControlsLayout::middleShown() const {
    for (const TopGroup& g : top_)
        if (g.edge == UiAnchor::Center && g.object->activeSelf()) return true;
    return false;
}

void ControlsLayout::start() {
    Engine& e = engine();
    steering_ = e.findComponent<SteeringController>(SteeringController::kObjectName, Lookup::Optional);
    // The canvas the controls are drawn on.
    if (!places_.empty())
        for (GameObject* o = places_.front().object; o && !canvas_; o = o->parent())
            canvas_ = o->getComponent<UiCanvas>();
    // Runs only if the bottom controls led to no canvas. If this finds none either, layOut() does
    // nothing.
    for (GameObject* o = top_.empty() ? nullptr : top_.front().object; o && !canvas_; o = o->parent())
        canvas_ = o->getComponent<UiCanvas>();
}

float ControlsLayout::steeringScale() const { return steering_ ? steering_->myMagicScalerTimesPanoCoeffLimited : 1.0f; }

// Takes the control reaching furthest in, from its offset plus half its width. An offset of -150
// and a width of 100 give 200, or 240 for a steering panel at a steering scale of 1.2. The result
// leaves out scale_, which is computed from it.
float ControlsLayout::reach(bool left) const {
    float r = 0.0f;
    const float p = steeringScale();
    for (const Place& pl : places_) {
        if (!inBottomRow(pl.corner) || onLeft(pl.corner) != left) continue;
        const auto* w = pl.object->getComponent<UiWidget>();
        const float k = pl.steering ? p : 1.0f;
        r = std::max(r, (std::fabs(pl.offset.x) + (w ? w->size.x * 0.5f : 0.0f)) * k);
    }
    return r;
}

void ControlsLayout::lateUpdate(float) {
    if (!canvas_) return;
    // Exact float comparison works here because layOut() stored these same values unchanged.
    bool stale = canvas_->width() != laidWidth_ || steeringScale() != laidSteering_ || middleShown() != laidMiddle_;
    // The steering controller sizes its panels again when it measures a new screen.
    for (const Place& pl : places_)
        stale = stale || (pl.steering && pl.object->localScale().x != scale_ * laidSteering_);
    if (stale) layOut();
}

void ControlsLayout::layOut() {
    if (!canvas_) return;
    const float width = canvas_->width();
    const float p = steeringScale();
    scale_ = scaleFor(width, reach(true), reach(false));
    for (const Place& pl : places_) {
        const float k = scale_ * (pl.steering ? p : 1.0f);
        // The offset shrinks with the control, so the gap to the corner does too: on a canvas 1000
        // wide, an x offset of -120 from the right at k 0.5 lands at 500 - 60 = 440.
        const Vec2 at = cornerPoint(pl.corner, width) + pl.offset * k;
        GameObject& o = *pl.object;
        // The point is in canvas coordinates, so the parent's position is taken off to get a local
        // one.
        const Vec3 parentAt = o.parent() ? o.parent()->position() : Vec3(0.0f);
        o.setLocalPosition({at.x - parentAt.x, at.y - parentAt.y, o.localPosition().z});
        o.setLocalScale({k, k, 1.0f});
        // Text is drawn at its font size whatever the scale: it shrinks with its button here.
        if (pl.caption) pl.caption->fontSize = pl.captionSize * k;
    }
    // The top row: each group at its edge, shrunk towards the top.
    float reachLeft = 0.0f, reachRight = 0.0f, middleHalf = 0.0f;
    const bool middle = middleShown();
    for (const TopGroup& g : top_) {
        if (g.edge == UiAnchor::Left) reachLeft = std::max(reachLeft, g.reach);
        if (g.edge == UiAnchor::Right) reachRight = std::max(reachRight, g.reach);
        // A hidden middle group takes no room but is still placed and scaled below.
        if (g.edge == UiAnchor::Center && middle) middleHalf = std::max(middleHalf, g.reach);
    }
    topScale_ = topScaleFor(width, reachLeft, reachRight, middleHalf);
    const float top = UiCanvas::kHeight * 0.5f;
    for (const TopGroup& g : top_) {
        const float x = g.edge == UiAnchor::Left ? -width * 0.5f : g.edge == UiAnchor::Right ? width * 0.5f : 0.0f;
        GameObject& o = *g.object;
        const Vec3 parentAt = o.parent() ? o.parent()->position() : Vec3(0.0f);
        // Lifting the origin by top * (1 - topScale_) keeps the top edge fixed: at 0.5 the origin
        // rises by half of top, and a point at height top, scaled to half, ends at top again.
        o.setLocalPosition({x - parentAt.x, top * (1.0f - topScale_) - parentAt.y, o.localPosition().z});
        o.setLocalScale({topScale_, topScale_, 1.0f});
        for (const auto& [label, size] : g.labels) label->fontSize = size * topScale_;
    }
    // Recorded for lateUpdate() to compare against, using the values this layout was made with.
    laidWidth_ = width;
    laidSteering_ = p;
    laidMiddle_ = middle;
}

}  // namespace rl
