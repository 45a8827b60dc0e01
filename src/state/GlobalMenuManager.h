#pragma once
#include <cstdint>

#include "platform/Component.h"

namespace rl {

enum class MenuButtonMode : std::uint8_t { Ready = 0, Animating = 1 };

/// The guard of the menus' buttons that start something lasting (a scene change, a purchase):
/// after one of them acts, every guarded button ignores presses for `delay` seconds of real time,
/// so a double tap acts once and a press during a transition is dropped. Readiness is judged from
/// the real clock at the press itself, so the guard also runs out in scenes where no component
/// ticks and while the game is paused. The component keeps the statics current every frame for
/// code that reads them.
class GlobalMenuManager : public Component {
public:
    /// Seconds during which guarded buttons ignore presses after one of them acted.
    static inline float delay = 0.75f;
    /// Seconds left of the current guard (as of the last frame or press).
    static inline float menuTimer = 0.0f;
    /// Real time (seconds since the application started) at the last frame or press.
    static inline float lastRealTime = 0.0f;
    static inline MenuButtonMode menuButtonMode = MenuButtonMode::Ready;

    GlobalMenuManager() : Component(kFrameTick) {}

    /// A guarded press at real time `now`: false (ignore it) while the guard runs; else arms the
    /// guard and returns true (act).
    static bool tryPress(double now);
    /// Whether a guarded press at real time `now` would act.
    static bool ready(double now);
    /// Back to the start-up values (tests).
    static void reset();

protected:
    void update(float dt) override;

private:
    static inline double readyAt_ = 0.0;
};

}  // namespace rl
