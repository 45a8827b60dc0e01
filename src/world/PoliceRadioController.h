#pragma once
#include "platform/Component.h"

namespace rl {

class SoundManager;

/// Plays police radio chatter at random intervals during the police chase; outside it the
/// component switches itself off before its first step.
class PoliceRadioController : public Component {
public:
    /// The object the police radio lives on.
    static constexpr const char* kObjectName = "PoliceRadio";
    /// Seconds to the first message.
    static constexpr float kFirstInterval = 11.0f;
    /// Later intervals are whole seconds drawn from [kMinInterval, kMaxInterval].
    static constexpr int kMinInterval = 14;
    static constexpr int kMaxInterval = 21;

    PoliceRadioController() : Component(kFixedTick) {}

    float radioInterval() const { return radioInterval_; }
    float radioTimer() const { return radioTimer_; }

protected:
    void start() override;
    void fixedUpdate(float dt) override;

private:
    SoundManager* soundManager_ = nullptr;
    float radioInterval_ = kFirstInterval;
    float radioTimer_ = 0.0f;
};

}  // namespace rl
