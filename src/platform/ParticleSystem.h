#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

/// A logical particle effect: the game plays and stops it; the drawing backend decides how it
/// looks from `style`. Headless it only keeps its state.
class ParticleSystem final : public Component {
public:
    /// Look of the effect, e.g. "rain", "snow", "smoke", "sparks", "splash".
    std::string style;
    Color color{1, 1, 1, 1};
    /// Particles per second while playing.
    float emissionRate = 50.0f;
    /// Half extents of the emitting box around the object, world units.
    Vec3 area{1.0f};
    /// Emits for as long as it plays; one that does not loop shows a short burst after each play().
    bool loop = true;
    bool playOnAwake = false;

    void play() {
        playing_ = true;
        ++plays_;
    }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_ && isActiveAndEnabled(); }
    /// How many times play() was called (for tests and statistics).
    int playCount() const { return plays_; }

protected:
    void awake() override {
        if (playOnAwake) play();
    }

private:
    bool playing_ = false;
    int plays_ = 0;
};

}  // namespace rl
