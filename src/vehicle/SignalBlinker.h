#pragma once
#include "platform/Component.h"

namespace rl {

class GameObject;
class Renderer;

/// One turn-signal lamp of a traffic car: the renderer on its own object blinks while the signal
/// is on. An optional child "signal_mirror" (a lens-flare reflection) follows the lamp where
/// flares are allowed (the rain location on high graphics).
class SignalBlinker : public Component {
public:
    /// Seconds the lamp stays in one state while blinking.
    static constexpr float kSignalLength = 0.3f;
    /// Name of the optional reflection child.
    static constexpr const char* kMirrorName = "signal_mirror";

    // Idle while off: the frame loop has nothing to do for a lamp that is not blinking.
    SignalBlinker() : Component(kFrameTick) { setIdle(true); }

    /// Seconds the lamp stays in one state while blinking (designer value, 0.3 s by default).
    float signalLength = kSignalLength;

    /// Starts (true: lamp lit at once) or stops (false: lamp dark at once) the blinking.
    virtual void setSignalOn(bool so);
    /// Whether the signal is blinking.
    bool isSignalOn() const { return signalOn_; }
    /// Whether the lamp is lit at this moment.
    bool isLampLit() const;

protected:
    void awake() override;
    void start() override;
    void update(float dt) override;

private:
    void showLamp(bool on);

    Renderer* lamp_ = nullptr;
    GameObject* signalMirror_ = nullptr;
    bool signalOn_ = false;
    float curSignalTimer_ = 0.0f;
};

}  // namespace rl
