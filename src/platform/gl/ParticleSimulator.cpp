#include "platform/gl/ParticleSimulator.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"

namespace rl::gl {

namespace {

enum Style { kSmoke, kRain, kSnow, kSparks, kSplash, kFlame, kRainSplash };

int styleOf(const std::string& s) {
    if (s == "flame") return kFlame;
    if (s == "rain") return kRain;
    if (s == "snow") return kSnow;
    if (s == "sparks") return kSparks;
    if (s == "splash") return kSplash;
    if (s == "rain_splash") return kRainSplash;
    return kSmoke;
}

/// Fall speed of rain and snow, world units per second.
constexpr float kRainSpeed = 70.0f;
constexpr float kSnowSpeed = 7.0f;
/// Life of rain and snow that falls round the view (it is left behind within seconds).
constexpr float kViewWeatherLife = 3.0f;
/// How much longer drops and flakes look per world unit per second the view moves.
constexpr float kRainStretch = 0.015f, kSnowStretch = 0.012f;
/// Widest a drop and a flake are drawn, pixels: one falling past the windscreen stays a thin
/// streak or a flake instead of a smear over half the picture.
constexpr float kRainMaxPixels = 3.0f, kSnowMaxPixels = 12.0f;
/// A jump of the view faster than this is the world being moved back to its origin, not driving.
constexpr float kMaxViewSpeed = 600.0f;

float lifeOf(int style, const ParticleSystem& s) {
    switch (style) {
        case kRain: return std::max(0.2f, 2.0f * s.area.y / kRainSpeed);
        case kSnow: return std::max(0.5f, 2.0f * s.area.y / kSnowSpeed);
        case kSparks: return 0.45f;
        case kSplash: return 0.35f;
        case kRainSplash: return 0.22f;
        case kFlame: return 0.18f;
        default: return 1.6f;
    }
}

/// Seconds a system that does not loop emits after each play(): a backfire's flame is a flash,
/// a crash's smoke a puff that thins out as its last particles live on.
float burstOf(int style) { return style == kFlame ? 0.15f : 2.0f; }

}  // namespace

void ParticleSimulator::emit(Emitter& e, const ParticleSystem& s, Vec3 o, bool aroundView) {
    if (e.pool.size() >= e.pool.capacity()) return;
    Random& r = random_;
    Particle p;
    p.life = lifeOf(e.style, s) * r.range(0.8f, 1.0f);
    if (aroundView) p.life = std::min(p.life, kViewWeatherLife);
    const Vec3 a = s.area;
    switch (e.style) {
        case kRain:
        case kSnow:
            // Start anywhere in the box, most near its top, so the whole box fills evenly; round
            // the view the car soon leaves them behind, so they start at any height.
            p.position =
                o + Vec3(r.range(-a.x, a.x), aroundView ? r.range(-a.y, a.y) : r.range(-a.y, a.y) * 0.3f + a.y * 0.7f,
                         r.range(-a.z, a.z));
            p.velocity = e.style == kRain
                             ? Vec3(0.0f, -kRainSpeed, -4.0f)
                             : Vec3(r.range(-1.5f, 1.5f), -kSnowSpeed * r.range(0.7f, 1.2f), r.range(-1.5f, 1.5f));
            break;
        case kSparks:
            p.position = o + Vec3(r.range(-a.x, a.x), r.range(-a.y, a.y), r.range(-a.z, a.z));
            p.velocity = Vec3(r.range(-12.0f, 12.0f), r.range(3.0f, 14.0f), r.range(-12.0f, 12.0f));
            break;
        case kFlame:
            p.position = o + Vec3(r.range(-a.x, a.x), r.range(-a.y, a.y), r.range(-a.z, a.z));
            p.velocity = Vec3(r.range(-1.0f, 1.0f), r.range(0.0f, 1.5f), r.range(-9.0f, -5.0f));  // out of the exhaust
            break;
        case kSplash:
            p.position = o + Vec3(r.range(-a.x, a.x), 0.0f, r.range(-a.z, a.z));
            p.velocity = Vec3(r.range(-2.0f, 2.0f), r.range(2.0f, 5.0f), r.range(-2.0f, 2.0f));
            break;
        case kRainSplash:  // a drop bursting on the road: it stays where it landed
            p.position = o + Vec3(r.range(-a.x, a.x), 0.0f, r.range(-a.z, a.z));
            break;
        default:
            p.position = o + Vec3(r.range(-a.x, a.x), r.range(-a.y, a.y), r.range(-a.z, a.z));
            p.velocity = Vec3(r.range(-0.8f, 0.8f), r.range(1.0f, 2.5f), r.range(-0.8f, 0.8f));
            break;
    }
    e.pool.push_back(p);
}

void ParticleSimulator::step(const std::vector<ParticleSystem*>& systems, float dt) {
    if (haveWeatherCentre_ && dt > 0.0f) {
        const Vec3 velocity = haveLastCentre_ ? (weatherCentre_ - lastCentre_) / dt : Vec3(0.0f);
        const float moved = glm::length(velocity);
        if (moved < kMaxViewSpeed) {
            viewSpeed_ = moved;
            viewVelocity_ = velocity;
        }
        lastCentre_ = weatherCentre_;
        haveLastCentre_ = true;
    }
    for (auto& [s, e] : emitters_) e.seen = false;
    order_.clear();
    for (ParticleSystem* s : systems) {
        auto it = emitters_.find(s);
        if (it == emitters_.end()) {
            if (!s->isPlaying()) continue;  // no pool until it first plays
            Emitter e;
            e.style = styleOf(s->style);
            const float want = std::max(1.0f, s->emissionRate) * lifeOf(e.style, *s) * 1.25f + 8.0f;
            e.pool.reserve(std::min<std::size_t>(kMaxPerSystem, static_cast<std::size_t>(want)));
            it = emitters_.emplace(s, std::move(e)).first;
        }
        Emitter& e = it->second;
        if (e.plays != s->playCount()) {  // played again (or first seen): a new burst
            e.plays = s->playCount();
            e.playedFor = 0.0f;
        }
        if (!e.seen) order_.push_back(s);
        e.seen = true;
        e.color = s->color;
        // Age and move, removing the dead by swapping (order does not matter for blending this light).
        for (std::size_t i = 0; i < e.pool.size();) {
            Particle& p = e.pool[i];
            p.age += dt;
            if (p.age >= p.life) {
                p = e.pool.back();
                e.pool.pop_back();
                continue;
            }
            if (e.style == kSparks || e.style == kSplash) p.velocity.y -= 25.0f * dt;
            p.position += p.velocity * dt;
            ++i;
        }
        const bool emitting = s->isPlaying() && (s->loop || e.playedFor < burstOf(e.style));
        if (s->isPlaying()) e.playedFor += dt;
        if (emitting) {
            e.pending += s->emissionRate * dt;
            const bool aroundView =
                haveWeatherCentre_ && (e.style == kRain || e.style == kSnow || e.style == kRainSplash);
            Vec3 origin = s->gameObject().position();
            if (aroundView) origin = Vec3(weatherCentre_.x, origin.y, weatherCentre_.z);
            while (e.pending >= 1.0f) {
                e.pending -= 1.0f;
                emit(e, *s, origin, aroundView);
            }
        } else {
            e.pending = 0.0f;
        }
    }
    std::erase_if(emitters_, [](const auto& kv) { return !kv.second.seen; });
}

void ParticleSimulator::collect(std::vector<ParticleSprite>& out) const {
    for (const ParticleSystem* s : order_) {
        const Emitter& e = emitters_.at(s);
        for (const Particle& p : e.pool) {
            const float t = p.age / p.life;
            ParticleSprite sp{p.position, 0.0f, Vec2(0.3f), 0.0f, 0.0f, e.color, Vec3(0.0f, 1.0f, 0.0f), 0.0f};
            if (e.style == kRain || e.style == kSnow) {
                const Vec3 seen = p.velocity - viewVelocity_;  // its motion as the view sees it
                const float l = glm::length(seen);
                if (l > 1e-4f) {
                    sp.along = seen / l;
                    sp.turned = 1.0f;
                }
            }
            switch (e.style) {
                // Weather is seen from a car at speed: drops are long streaks and flakes big soft
                // dots, or they vanish into the picture. They lie along their motion as the view
                // sees it: at speed, towards the point the view drives at.
                case kRain:
                    sp.size = {0.16f, 5.0f * (1.0f + kRainStretch * viewSpeed_)};
                    sp.maxPixels = kRainMaxPixels;
                    sp.streak = 1.0f;
                    sp.color.a *= 0.8f;
                    break;
                case kSnow:
                    sp.size = {1.3f, 1.3f * (1.0f + kSnowStretch * viewSpeed_)};
                    sp.maxPixels = kSnowMaxPixels;
                    sp.color.a *= std::min(1.0f, (1.0f - t) * 4.0f);
                    break;
                case kRainSplash:
                    sp.size = {0.6f + 2.2f * t, 0.35f + 0.5f * t};
                    sp.color.a *= 1.0f - t;
                    break;
                case kSparks:
                    sp.size = Vec2(0.25f);
                    sp.additive = 1.0f;
                    sp.color.a *= 1.0f - t;
                    break;
                case kFlame:
                    sp.size = Vec2(1.1f * (1.0f - 0.5f * t));
                    sp.additive = 1.0f;
                    sp.color.a *= 1.0f - t;
                    break;
                case kSplash:
                    sp.size = Vec2(0.3f);
                    sp.color.a *= 0.6f * (1.0f - t);
                    break;
                default:
                    sp.size = Vec2(0.8f + 3.5f * t);
                    sp.color.a *= 0.55f * (1.0f - t);
                    break;
            }
            out.push_back(sp);
        }
    }
}

std::size_t ParticleSimulator::liveCount(const ParticleSystem* s) const {
    auto it = emitters_.find(s);
    return it == emitters_.end() ? 0 : it->second.pool.size();
}

}  // namespace rl::gl
