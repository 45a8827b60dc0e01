#pragma once
// Placeholder of the race's sound controller: the operations the driving code calls.
#include <memory>

#include "platform/Component.h"

namespace rl {

struct AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;

/// The sound controller on the object "SoundManager".
class SoundManager : public Component {
public:
    virtual void setCarHornSound(ClipPtr) {}
    virtual void setCarHornPitch(float) {}
    virtual void setCarEngineSound(ClipPtr, bool /*isAI*/) {}
    virtual void setCarEngineVolume(float, bool /*isAI*/) {}
    virtual void setCarEnginePitch(float, bool /*isAI*/) {}
    virtual void playCarEngine(bool /*isAI*/) {}
    virtual void playBlowOff() {}
    virtual void playBackFire() {}
    virtual void playRandomHit() {}
    virtual void playSkidAudio() {}
    virtual void playLaunchSkidAudio() {}
    virtual void playAISkidAudio() {}
    virtual void playAILaunchSkidAudio() {}
    virtual void playCarHorn() {}
    virtual void stopCarHorn() {}
    virtual void resetCarHornSound() {}
    virtual void resetOurAmbulanceSiren() {}
    virtual void resetCarEngineSound(bool /*isAI*/) {}
};

}  // namespace rl
