#pragma once
// Timed routines: C++20 coroutines that wait game seconds, real seconds or one frame.
//
//   Routine CarMover::launchSkid() {
//       atLaunchToSkid = true;
//       co_await WaitSeconds{random().range(0.22f, 0.45f)};
//       atLaunchToSkid = false;
//   }
//   ...
//   startRoutine(launchSkid());
//
// A routine runs at once up to its first wait. It is resumed after the frame's updates, in the
// first frame after it suspended in which its wait is over. It belongs to the component that
// started it and ends when that component stops it, or its object is deactivated or destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace rl {

class RoutineScheduler;

enum class WaitKind { Frame, GameTime, RealTime };

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        WaitKind kind = WaitKind::Frame;
        double until = 0.0;
        std::uint64_t suspendedFrame = 0;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine frame over (to the scheduler).
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
struct WaitBase {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time (stands still while the game is paused).
struct WaitSeconds : detail::WaitBase {
    explicit WaitSeconds(double s) : WaitBase{WaitKind::GameTime, s} {}
};

/// Waits `seconds` of real time (runs on while the game is paused).
struct WaitRealSeconds : detail::WaitBase {
    explicit WaitRealSeconds(double s) : WaitBase{WaitKind::RealTime, s} {}
};

/// Waits until the next frame.
struct NextFrame : detail::WaitBase {
    NextFrame() : WaitBase{WaitKind::Frame, 0.0} {}
};

/// Identifies a started routine so that it can be stopped; 0 is no routine.
using RoutineId = std::uint64_t;

}  // namespace rl
