#pragma once
// Small building blocks for the clip synthesiser: filters, oscillators, envelopes and the
// helpers that make a buffer loop without a seam. Offline only (clips are made at load time).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/Random.h"
#include "platform/audio/AudioClip.h"

namespace rl::content::synth {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
/// Frames per second of every synthesised clip.
constexpr int kRate = AudioClip::kDefaultSampleRate;

using Buffer = std::vector<float>;

inline std::size_t frames(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kRate + 0.5); }
inline Buffer makeBuffer(double seconds) { return Buffer(frames(seconds), 0.0f); }
inline float midiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

/// Seeded white noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint64_t seed) : rng_(seed) {}
    float white() { return rng_.range(-1.0f, 1.0f); }
    float uniform(float lo, float hi) { return rng_.range(lo, hi); }
    int pick(int lo, int hiExclusive) { return rng_.range(lo, hiExclusive); }
    Random& random() { return rng_; }

private:
    Random rng_;
};

/// One-pole low-pass (6 dB/octave).
struct OnePoleLowPass {
    float a = 1.0f, z = 0.0f;
    void setCutoff(float hz) { a = 1.0f - std::exp(-kTwoPi * std::min(hz, 0.49f * kRate) / kRate); }
    float process(float x) { return z += a * (x - z); }
};

/// One-pole high-pass (the input less its low-passed self).
struct OnePoleHighPass {
    OnePoleLowPass lp;
    void setCutoff(float hz) { lp.setCutoff(hz); }
    float process(float x) { return x - lp.process(x); }
};

/// State-variable filter (trapezoidal, stable under modulation) with low, band and high outputs.
struct Svf {
    float g = 0.0f, k = 1.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float ic1 = 0.0f, ic2 = 0.0f;
    float low = 0.0f, band = 0.0f, high = 0.0f;
    void set(float hz, float q) {
        g = std::tan(kPi * std::clamp(hz, 10.0f, 0.45f * kRate) / kRate);
        k = 1.0f / std::max(q, 0.05f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void process(float x) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

/// Band-limited sawtooth (polyBLEP); phase in cycles.
struct Saw {
    float phase = 0.0f;
    static float blep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }
    float next(float hz) {
        const float dt = hz / kRate;
        float y = 2.0f * phase - 1.0f - blep(phase, dt);
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        return y;
    }
};

/// Band-limited square / pulse (two polyBLEP saws).
struct Pulse {
    float phase = 0.0f;
    float next(float hz, float width = 0.5f) {
        const float dt = hz / kRate;
        float p2 = phase + width;
        if (p2 >= 1.0f) p2 -= 1.0f;
        const float a = 2.0f * phase - 1.0f - Saw::blep(phase, dt);
        const float b = 2.0f * p2 - 1.0f - Saw::blep(p2, dt);
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        return 0.5f * (a - b);
    }
};

/// Adds `x` at index i of a buffer that loops: past the end it lands at the start again, so a
/// tail that rings over the loop point is heard at the loop's beginning.
inline void addWrapped(Buffer& b, std::size_t i, float x) { b[i % b.size()] += x; }

/// Attack-decay envelope: a raised-cosine rise over `attack` s, then exponential decay with
/// time constant `decay` s.
inline float adEnvelope(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return 0.5f - 0.5f * std::cos(kPi * t / attack);
    return std::exp(-(t - attack) / decay);
}

/// Smooth gate: rises over `attack`, holds until `length`, falls over `release`.
inline float gateEnvelope(float t, float length, float attack, float release) {
    if (t < 0.0f || t > length + release) return 0.0f;
    float a = t < attack ? 0.5f - 0.5f * std::cos(kPi * t / attack) : 1.0f;
    if (t > length) a *= 0.5f + 0.5f * std::cos(kPi * (t - length) / release);
    return a;
}

/// Scales the buffer so that its largest magnitude is `peak`.
inline void normalize(Buffer& b, float peak) {
    float m = 0.0f;
    for (float x : b) m = std::max(m, std::fabs(x));
    if (m > 1e-9f)
        for (float& x : b) x *= peak / m;
}

/// Raised-cosine fades at both ends of a one-shot, so that it starts and ends at silence.
inline void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    const std::size_t n = b.size();
    const std::size_t fi = std::min(n, frames(inSeconds)), fo = std::min(n, frames(outSeconds));
    for (std::size_t i = 0; i < fi; ++i)
        b[i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fi));
    for (std::size_t i = 0; i < fo; ++i)
        b[n - 1 - i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fo));
}

/// Makes a buffer of loopLength + overlap frames loop seamlessly: its extra tail is crossfaded
/// (equal power) into its head and cut off. For material with no period of its own (noise).
inline void crossfadeLoop(Buffer& b, std::size_t loopLength) {
    const std::size_t overlap = b.size() - loopLength;
    for (std::size_t i = 0; i < overlap; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(overlap);
        b[i] = b[i] * std::sin(0.5f * kPi * t) + b[loopLength + i] * std::cos(0.5f * kPi * t);
    }
    b.resize(loopLength);
}

/// Runs a filter over a looping buffer so that its state at the loop point is the steady one:
/// one pass to settle the state, a second that writes. `f(x)` returns the filtered sample.
template <class F>
void filterLoop(Buffer& b, F&& f) {
    for (float x : b) (void)f(x);
    for (float& x : b) x = f(x);
}

/// A small room (four damped feedback combs into two all-passes, after Schroeder); returns
/// only the reverberation. Run it round a loop with filterLoop so its tail wraps too.
class Reverb {
public:
    Reverb() {
        const float combMs[4] = {29.7f, 37.1f, 41.1f, 43.7f};
        for (int i = 0; i < 4; ++i) combs_[i].line.assign(frames(combMs[i] / 1000.0), 0.0f);
        allpasses_[0].line.assign(frames(0.005), 0.0f);
        allpasses_[1].line.assign(frames(0.0017), 0.0f);
    }
    float process(float x) {
        float y = 0.0f;
        for (Comb& c : combs_) {
            const float out = c.line[c.pos];
            c.damp += kDamping * (out - c.damp);
            c.line[c.pos] = x + kFeedback * c.damp;
            c.pos = (c.pos + 1) % c.line.size();
            y += out;
        }
        y *= 0.25f;
        for (Allpass& a : allpasses_) {
            const float d = a.line[a.pos];
            const float v = y + kAllpassGain * d;
            a.line[a.pos] = v;
            a.pos = (a.pos + 1) % a.line.size();
            y = d - kAllpassGain * v;
        }
        return y;
    }

private:
    static constexpr float kFeedback = 0.8f;
    static constexpr float kDamping = 0.45f;  // share of the new sample in the comb's low-pass
    static constexpr float kAllpassGain = 0.6f;
    struct Comb {
        std::vector<float> line;
        std::size_t pos = 0;
        float damp = 0.0f;
    };
    struct Allpass {
        std::vector<float> line;
        std::size_t pos = 0;
    };
    Comb combs_[4];
    Allpass allpasses_[2];
};

/// Soft saturation with unity gain at small levels.
inline float saturate(float x, float drive) { return std::tanh(x * drive) / std::tanh(drive); }

}  // namespace rl::content::synth
