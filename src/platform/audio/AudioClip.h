#pragma once
#include <memory>
#include <string>
#include <vector>

namespace rl {

/// A sound in memory: mono float samples in [-1, 1] at `sampleRate` frames per second.
/// Clips are immutable once loaded and shared by every emitter that plays them; the mixer
/// reads them from the audio thread, so nobody may change one after handing it out.
struct AudioClip {
    /// The rate the game makes its clips at; the mixer resamples anything else.
    static constexpr int kDefaultSampleRate = 44100;

    /// The resource path the clip was made for (for the log).
    std::string name;
    /// Frames per second of `samples`.
    int sampleRate = kDefaultSampleRate;
    /// Mono samples. A clip meant to loop has its end flow into its start without a seam.
    std::vector<float> samples;

    /// Length in seconds.
    double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
    bool empty() const { return samples.empty(); }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace rl
