#pragma once

namespace rl {

/// Turns the measured real time of each frame into the game time the frame plays. A steady frame
/// rate passes through unchanged; an uneven one is evened out, so that a frame that missed its
/// slot does not make everything on screen jump by twice its usual step in the next one: a frame
/// plays the usual frame time (a running mean) give or take kMaxChange of it, and the time the
/// game falls behind or runs ahead is made up within that margin. A frame longer than kStall (the
/// window dragged, the system busy) is dropped, not played in one leap, and the game never falls
/// further behind than kMaxDrift.
class FrameClock {
public:
    /// A frame longer than this, seconds, is a stall: the game plays one usual frame for it.
    static constexpr double kStall = 0.25;
    /// How quickly the usual frame time follows the measured one (share per frame).
    static constexpr double kFollow = 0.1;
    /// Most a frame plays more or less than the usual frame time, as a share of it.
    static constexpr double kMaxChange = 0.2;
    /// Most the game time may lag the real time, seconds (more is dropped).
    static constexpr double kMaxDrift = 0.25;

    /// The game seconds for a frame that really took `measured` seconds.
    double next(double measured);
    /// Real seconds not yet played (negative: played ahead).
    double behind() const { return behind_; }
    /// The usual frame time so far (0 before the first frame).
    double usual() const { return usual_; }

private:
    double usual_ = 0.0;
    double behind_ = 0.0;
};

}  // namespace rl
