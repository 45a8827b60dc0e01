#pragma once
#include <cstdint>

namespace rl {

/// The engine's clocks. Game time runs at the time scale; real time does not.
/// During a fixed step deltaTime() is the fixed step; otherwise the frame's scaled time.
class Time {
public:
    /// Game seconds of one physics step.
    static constexpr float kFixedStep = 0.02f;
    /// Longest frame the game sees, in unscaled seconds, so that a stall cannot spiral into
    /// hundreds of catch-up physics steps.
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
    /// Time scale of a paused game: not 0, so that the clocks still move by a hair.
    static constexpr float kPausedScale = 0.00000001f;

    /// Scaled seconds of this frame (or the fixed step inside a fixed step).
    float deltaTime() const { return inFixedStep_ ? fixedDelta_ : deltaTime_; }
    /// Unscaled seconds of this frame.
    float unscaledDeltaTime() const { return unscaledDelta_; }
    /// Game seconds since start (scaled, stands still while paused).
    double gameTime() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
    /// Real seconds since start, unaffected by the time scale.
    double realTime() const { return realTime_; }
    float fixedDeltaTime() const { return fixedDelta_; }
    float timeScale() const { return timeScale_; }
    /// Sets the global time scale; negative values are taken as 0.
    void setTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    /// Frames begun so far (inside a frame: its number, counting from 1).
    std::uint64_t frameCount() const { return frameCount_; }
    std::uint64_t fixedStepCount() const { return fixedSteps_; }
    bool inFixedStep() const { return inFixedStep_; }
    /// How far the game time has run past the last fixed step, in steps (0 up to 1): what a
    /// picture drawn now extrapolates the fixed-step motion by.
    float stepFraction() const {
        return fixedDelta_ > 0.0f ? static_cast<float>(accumulator_ / static_cast<double>(fixedDelta_)) : 0.0f;
    }

private:
    friend class Engine;
    float deltaTime_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    float fixedDelta_ = kFixedStep;
    float timeScale_ = 1.0f;
    double gameTime_ = 0.0;
    double fixedTime_ = 0.0;
    double realTime_ = 0.0;
    double accumulator_ = 0.0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t fixedSteps_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace rl
