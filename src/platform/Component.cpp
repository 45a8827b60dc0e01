/*
 * Connects a component to the engine, which it reaches through its object, and tells the engine
 * when its enabled or idle state really changes.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace rl {

Engine& Component::engine() const { return object_->engine(); }
Time& Component::time() const { return engine().time(); }
Input& Component::input() const { return engine().input(); }
Random& Component::random() const { return engine().random(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before awake() only the flag is stored; the engine's wake() works out the live state right
    // after awake().
    if (awoken_) engine().updateLiveState(*this);
}

void Component::setIdle(bool idle) {
    if (idle_ == idle) return;
    idle_ = idle;
    // object_ is still null in a constructor, so there only the flag is set.
    if (object_) engine().ticksChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

RoutineId Component::startRoutine(Routine routine) {
    if (!object_ || !object_->activeInHierarchy() || destroyed_) return 0;  // inactive objects run no routines
    return engine().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { engine().routines().stop(id); }
void Component::stopAllRoutines() { engine().routines().stopAll(this); }

}  // namespace rl
