#pragma once
// Small clips and measurements shared by the sound tests.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace rl::test {

constexpr float kPi = 3.14159265358979f;

/// A sine of `cycles` whole cycles over `frames` frames: loops without a seam.
inline ClipPtr sineClip(int frames, int cycles, float amplitude = 0.5f, std::string name = "sine") {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    std::vector<float> levels(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        levels[static_cast<std::size_t>(i)] = amplitude * std::sin(2.0f * kPi * static_cast<float>(cycles) *
                                                                   static_cast<float>(i) / static_cast<float>(frames));
    c->setLevels(levels);
    return c;
}

/// A constant level: any volume step shows up directly in the output.
inline ClipPtr dcClip(int frames, float level, std::string name = "dc") {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->setLevels(std::vector<float>(static_cast<std::size_t>(frames), level));
    return c;
}

struct Stereo {
    std::vector<float> left, right;
};

/// Mixes `frames` frames and returns both channels.
inline Stereo mixStereo(audio::Mixer& m, int frames) {
    std::vector<float> st(static_cast<std::size_t>(frames * audio::Mixer::kChannels));
    m.mix(st.data(), frames);
    Stereo out;
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames); ++i) {
        out.left.push_back(st[2 * i]);
        out.right.push_back(st[2 * i + 1]);
    }
    return out;
}

/// Mixes `frames` frames and returns the left channel.
inline std::vector<float> mixLeft(audio::Mixer& m, int frames) { return mixStereo(m, frames).left; }

/// Largest change between neighbouring samples (a click shows up as a large one).
inline float maxStep(const std::vector<float>& x, float previous) {
    float m = 0.0f;
    for (float v : x) {
        m = std::max(m, std::fabs(v - previous));
        previous = v;
    }
    return m;
}

inline float peak(const std::vector<float>& x) {
    float m = 0.0f;
    for (float v : x) m = std::max(m, std::fabs(v));
    return m;
}

inline int zeroCrossings(const std::vector<float>& x, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((x[i - 1] < 0.0f) != (x[i] < 0.0f)) ++n;
    return n;
}

}  // namespace rl::test
