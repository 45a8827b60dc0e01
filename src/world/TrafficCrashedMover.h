#pragma once
#include "platform/Component.h"

namespace rl {

class GameObject;
class SignalBlinker;
class TrafficMover;

/// The companion of a traffic car's TrafficMover that owns its brake lights and hazard lights and,
/// once the car has been hit, brakes it to a standstill. Switched off except after a hit (the
/// collision code switches it on; TrafficMover::reset() switches it off again).
class TrafficCrashedMover final : public Component {
public:
    /// Speed units per second a hit car loses.
    static constexpr float kCrashBraking = 20.0f;
    static constexpr const char* kStopLeft = "stop_left";
    static constexpr const char* kStopRight = "stop_right";

    TrafficCrashedMover() : Component(kFrameTick) {}

    /// Both indicators blink together (hazard lights) or stop; skipped unless both exist.
    virtual void turnSignalsOn(bool so);
    /// Brake lights (and, where flares are allowed, their reflections); skipped unless both exist.
    virtual void turnStopsOn(bool so);
    /// Hides both brake-light reflections.
    virtual void turnFlareMirrorsOff();
    bool stopsOn() const { return stopsOn_; }

protected:
    void awake() override;
    void update(float dt) override;

private:
    TrafficMover* trafficMover_ = nullptr;
    SignalBlinker* leftSignal_ = nullptr;
    SignalBlinker* rightSignal_ = nullptr;
    GameObject* leftStop_ = nullptr;
    GameObject* rightStop_ = nullptr;
    GameObject* leftStopMirror_ = nullptr;
    GameObject* rightStopMirror_ = nullptr;
    bool stopsOn_ = false;
};

}  // namespace rl
