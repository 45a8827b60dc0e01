/*
 * Runs coroutines in slices: start() takes over the frame and runs it to its first wait,
 * await_suspend() notes in the promise what it waits for, and resumeDue() continues those that are
 * due. Ending a routine only marks its entry; compact() destroys the frame and erases the entry
 * once no routine is running.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>

#include "platform/Time.h"

namespace rl {

void detail::WaitBase::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.kind = kind;
    p.suspendedFrame = p.scheduler->frame();
    // WaitSeconds{0.5} awaited at game time 10.0 gives 10.5; resumeDue() ignores this value for a
    // frame wait.
    p.until = kind == WaitKind::Frame ? 0.0 : p.scheduler->now(kind) + seconds;
}

RoutineScheduler::~RoutineScheduler() { clear(); }

double RoutineScheduler::now(WaitKind kind) const {
    return kind == WaitKind::RealTime ? time_.realTime() : time_.gameTime();
}

std::uint64_t RoutineScheduler::frame() const { return time_.frameCount(); }

RoutineId RoutineScheduler::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    // Must be set before the first resume, because await_suspend() reads the clock through it.
    h.promise().scheduler = this;
    const RoutineId id = nextId_++;
    entries_.push_back(Entry{id, owner, h, false});
    resume(entries_.size() - 1);
    compact();
    return id;
}

void RoutineScheduler::resume(std::size_t index) {
    // Copied out, since a start() inside the routine may reallocate entries_.
    Routine::Handle h = entries_[index].handle;
    const RoutineId id = entries_[index].id;
    ++resumeDepth_;
    h.resume();
    --resumeDepth_;
    // The vector may have grown while the routine ran; entries are erased only outside a resume,
    // so the entry is where it was unless everything was cleared meanwhile.
    Entry* entry = index < entries_.size() && entries_[index].id == id ? &entries_[index] : nullptr;
    if (!entry)
        for (auto& e : entries_)
            if (e.id == id) {
                entry = &e;
                break;
            }
    if (entry && h.done()) entry->stopped = anyStopped_ = true;
}

// A routine that stops itself runs on to its next wait. An id that has ended matches nothing, as
// ids are not reused.
void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id) e.stopped = anyStopped_ = true;
    compact();
}

void RoutineScheduler::stopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.stopped = anyStopped_ = true;
    compact();
}

void RoutineScheduler::resumeDue() {
    const std::uint64_t f = frame();
    // Routines started during this loop have already run to their first wait in start().
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (entries_[i].stopped) continue;
        const auto& p = entries_[i].handle.promise();
        if (p.suspendedFrame >= f) continue;
        if (p.kind != WaitKind::Frame && now(p.kind) < p.until) continue;
        resume(i);
    }
    compact();
}

void RoutineScheduler::compact() {
    if (resumeDepth_ > 0 || !anyStopped_) return;  // a running routine's frame must stay alive
    anyStopped_ = false;
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
        if (!e.stopped) return false;
        e.handle.destroy();
        return true;
    });
    entries_.erase(it, entries_.end());
}

void RoutineScheduler::clear() {
    for (auto& e : entries_) e.stopped = true;
    anyStopped_ = true;
    resumeDepth_ = 0;
    compact();
}

std::size_t RoutineScheduler::running() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace rl
