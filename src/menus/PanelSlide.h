#pragma once
// Menu panels sliding between fixed places.
#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

/// Moves its object's local position to a target over a time with a quadratic ease-in,
/// counting real time so that a paused game does not hold a menu. A new slide replaces the one
/// under way (starting from where the panel stands), so a panel always ends where it was last
/// sent; `done` runs when the slide ends, not when it is replaced.
class PanelSlide : public Component {
public:
    /// Seconds of a popup slide.
    static constexpr float kSeconds = 0.2f;

    PanelSlide() : Component(kFrameTick) {}

    /// Starts a slide to `target` (local position).
    void slideTo(Vec3 target, float seconds = kSeconds, std::function<void()> done = {});
    /// Whether a slide is under way.
    bool sliding() const { return sliding_; }
    /// Where the panel is going (its position when no slide is under way).
    Vec3 target() const { return to_; }

    /// The slide component of `object`, added on first use.
    static PanelSlide& of(GameObject& object);

protected:
    void update(float dt) override;

private:
    Vec3 from_{0.0f}, to_{0.0f};
    float seconds_ = kSeconds;
    double startReal_ = 0.0;
    bool sliding_ = false;
    std::function<void()> done_;
};

/// A dialog that opens by sliding up from a fixed closed place to a fixed open place and back.
struct SlidingDialog {
    /// Height a popup travels between its closed and open places.
    static constexpr float kTravel = 775.0f;

    GameObject* panel = nullptr;
    /// Local y of the closed and the open place.
    float closedY = 0.0f;
    float openY = kTravel;
    bool isOpen = false;

    /// Records the panel's present place as its closed place.
    void bind(GameObject* p, float travel = kTravel);
    /// Activates the panel and slides it to the open place; false (nothing done) when already open.
    bool open(std::function<void()> opened = {});
    /// Slides it back to the closed place; `closed` runs at the end. False when already closed.
    bool close(std::function<void()> closed = {});
};

}  // namespace rl
