#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Random.h"

namespace rl {
class ParticleSystem;
}

namespace rl::gl {

/// One live particle in world space.
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float life = 1.0f;
};

/// What a drawn particle looks like this frame.
struct ParticleSprite {
    Vec3 position;
    float additive;   // 1: adds light (sparks), 0: blends over (rain, snow, smoke)
    Vec2 size;        // world units, width and height (rain streaks are tall)
    float maxPixels;  // widest it is drawn on the screen (0: as wide as it is), shrunk keeping its shape
    float streak;     // 1: a line fading towards its ends (rain), 0: a round soft dot
    Color color;
    /// The direction its height lies along, and whether it is turned (1) so: weather lies along its
    /// motion as the moving view sees it, its width square to that and to the view. Otherwise (0)
    /// it stands upright facing the view.
    Vec3 along;
    float turned;
};

/// Moves the particles of the engine's particle systems. Each system gets a fixed pool sized from
/// its emission rate and the life of its style, made the first time it plays, so that emitting
/// never allocates. It uses its own random source: what is drawn never changes the game's dice.
class ParticleSimulator {
public:
    /// Most particles one system may have alive.
    static constexpr std::size_t kMaxPerSystem = 6000;

    /// Advances every system by `dt` game seconds: emits while it plays (one that does not loop, a
    /// short burst after each play), ages and moves the rest.
    /// `systems` are the systems that exist now; state of others is dropped.
    void step(const std::vector<ParticleSystem*>& systems, float dt);
    /// Rain and snow (and the rain's splashes on the road, style "rain_splash") fall round this
    /// point (the view ahead of the camera) instead of round their systems, so that the weather
    /// goes with a car at any speed. How fast the point moves stretches drops and flakes into
    /// streaks, as a driver at speed sees them.
    void setWeatherCentre(Vec3 centre) {
        weatherCentre_ = centre;
        haveWeatherCentre_ = true;
    }
    /// Appends this frame's sprites of every system, in the order of the last step's systems (so
    /// blended sprites are drawn in the same order on every run of a replay).
    void collect(std::vector<ParticleSprite>& out) const;
    /// Live particles of one system (for tests).
    std::size_t liveCount(const ParticleSystem* s) const;
    /// How fast the weather's centre moved over the last step, world units per second.
    float viewSpeed() const { return viewSpeed_; }
    /// Its velocity.
    Vec3 viewVelocity() const { return viewVelocity_; }

private:
    struct Emitter {
        std::vector<Particle> pool;  // capacity fixed at creation
        float pending = 0.0f;        // fractional particles owed
        int plays = -1;              // the system's play count its burst began at
        float playedFor = 0.0f;      // seconds played since then (a system that does not loop stops emitting)
        Color color;
        int style = 0;
        bool seen = false;
    };
    void emit(Emitter& e, const ParticleSystem& s, Vec3 origin, bool aroundView);

    std::unordered_map<const ParticleSystem*, Emitter> emitters_;
    /// The systems with an emitter, in the order the last step was given them.
    std::vector<const ParticleSystem*> order_;
    Random random_{0x5eed};
    Vec3 weatherCentre_{0.0f};
    bool haveWeatherCentre_ = false;
    Vec3 lastCentre_{0.0f};
    bool haveLastCentre_ = false;
    float viewSpeed_ = 0.0f;
    Vec3 viewVelocity_{0.0f};
};

}  // namespace rl::gl
