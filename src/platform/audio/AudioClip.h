#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rl {

/// A sound in memory: mono 16-bit samples (full scale stands for 1) at `sampleRate` frames per
/// second; half the memory of floats, and the precision of what a device plays anyway.
/// Clips are immutable once loaded and shared by every emitter that plays them; the mixer
/// reads them from the audio thread, so nobody may change one after handing it out.
struct AudioClip {
    /// The rate the game makes its clips at; the mixer resamples anything else.
    static constexpr int kDefaultSampleRate = 44100;

    /// The resource path the clip was made for (for the log).
    std::string name;
    /// Frames per second of `samples`.
    int sampleRate = kDefaultSampleRate;
    /// Value of full scale: sample / kFullScale is the level in [-1, 1].
    static constexpr float kFullScale = 32767.0f;

    /// Mono samples. A clip meant to loop has its end flow into its start without a seam.
    std::vector<std::int16_t> samples;

    /// Level of sample i in [-1, 1].
    float level(std::size_t i) const { return static_cast<float>(samples[i]) * (1.0f / kFullScale); }
    /// Stores levels (clamped to [-1, 1], rounded to the nearest step).
    void setLevels(const std::vector<float>& levels) {
        samples.resize(levels.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const float v = levels[i] > 1.0f ? 1.0f : (levels[i] < -1.0f ? -1.0f : levels[i]);
            samples[i] = static_cast<std::int16_t>(std::lrint(v * kFullScale));
        }
    }
    /// Every sample as a level (for tools and tests).
    std::vector<float> levels() const {
        std::vector<float> out(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) out[i] = level(i);
        return out;
    }

    /// Length in seconds.
    double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
    bool empty() const { return samples.empty(); }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace rl
