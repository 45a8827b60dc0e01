#pragma once
// The guard that keeps a double tap on a confirmation button from acting twice.

namespace rl {

class Time;

/// After a guarded button acts, the other guarded buttons ignore presses for `kDelay` real
/// seconds (so it also runs out while a race is paused). Application-wide, like the menus.
class MenuPressGuard {
public:
    /// Seconds during which guarded buttons ignore presses after one of them acted.
    static constexpr double kDelay = 0.75;

    /// Whether a guarded press would be accepted now.
    static bool ready(const Time& time);
    /// A guarded press: false (ignore it) while the guard runs; else starts the guard, true.
    static bool tryPress(const Time& time);
    /// Back to idle (tests; scene changes keep the guard running as the menus do).
    static void reset();
};

}  // namespace rl
