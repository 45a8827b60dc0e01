#pragma once
#include <vector>

#include "platform/Routine.h"

namespace rl {

class Component;
class Time;

/// Owns the coroutine frames of all running routines and resumes them once per frame.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` up to its first wait and keeps it if it did not finish.
    RoutineId start(Component* owner, Routine routine);
    /// Ends one routine (safe from inside any routine, including itself).
    void stop(RoutineId id);
    /// Ends every routine that `owner` started.
    void stopAll(const Component* owner);
    /// Resumes every routine whose wait is over; called once per frame after the updates.
    void resumeDue();
    /// Ends everything (engine shutdown).
    void clear();

    std::size_t running() const;
    double now(WaitKind kind) const;
    std::uint64_t frame() const;

private:
    struct Entry {
        RoutineId id;
        Component* owner;
        Routine::Handle handle;
        bool stopped;
    };
    void resume(std::size_t index);
    void compact();

    const Time& time_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    int resumeDepth_ = 0;
    bool anyStopped_ = false;  // an entry is marked stopped and not yet erased
};

}  // namespace rl
