#pragma once
#include <cstdint>

namespace rl {

/// Holds the frame loop to a target frame rate without relying on vsync: after a frame's work it
/// sleeps for what is left of the frame's time slot (no busy waiting: the system's sleep may
/// overshoot by a fraction of a millisecond, which the FrameClock evens out). A frame that overran
/// its slot is not made up for later (no catch-up bursts).
class FramePacer {
public:
    /// Frame rate used when the game asks for none (0 or less).
    static constexpr int kDefaultFrameRate = 60;

    FramePacer();
    /// Seconds one frame should last at `targetFps` (the default rate for 0 or less).
    static double slotSeconds(int targetFps);
    /// Seconds still to wait when a frame started `elapsed` seconds ago.
    static double remaining(double elapsed, int targetFps);

    /// Waits until the current frame's slot is over and starts the next one. Returns the real
    /// seconds from the previous frame's start to this one's (the frame time to simulate). The
    /// first frame starts at once and simulates one slot: there is nothing on screen to pace yet.
    double waitAndStartFrame(int targetFps);
    /// Seconds since the current frame started.
    double sinceFrameStart() const;
    /// Real seconds on a monotonic clock.
    static double now();

private:
    double frameStart_;
    bool started_ = false;
};

}  // namespace rl
