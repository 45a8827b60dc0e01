#include "content/audio/EngineSynth.h"

namespace rl::content::synth {

Buffer synthEngine(const EngineRecipe& r, double seconds) {
    Noise noise(r.seed);
    // Whole samples per firing so that every harmonic of the firing rate closes the loop exactly.
    const int period = std::max(1, static_cast<int>(std::lround(kRate / r.firingHz)));
    const float firingHz = static_cast<float>(kRate) / static_cast<float>(period);
    const int cycles = std::max(2, static_cast<int>(std::lround(seconds * firingHz / r.cylinders)));
    const int firings = cycles * r.cylinders;
    Buffer b(static_cast<std::size_t>(firings) * static_cast<std::size_t>(period), 0.0f);

    // Each cylinder keeps its own small offset and strength all through the loop.
    std::vector<float> cylOffset(static_cast<std::size_t>(r.cylinders)),
        cylLevel(static_cast<std::size_t>(r.cylinders));
    for (int c = 0; c < r.cylinders; ++c) {
        cylOffset[static_cast<std::size_t>(c)] =
            noise.uniform(-r.timingSpread, r.timingSpread) * static_cast<float>(period);
        cylLevel[static_cast<std::size_t>(c)] = 1.0f + noise.uniform(-r.levelSpread, r.levelSpread);
    }
    const float pulseSeconds = 5.0f * std::max({r.thumpDecay, r.resonanceDecay, 0.004f});
    const auto pulseLen = static_cast<std::size_t>(pulseSeconds * kRate);
    for (int f = 0; f < firings; ++f) {
        const auto c = static_cast<std::size_t>(f % r.cylinders);
        const float start =
            static_cast<float>(f * period) + cylOffset[c] + noise.uniform(-0.004f, 0.004f) * static_cast<float>(period);
        const float level = cylLevel[c] * (1.0f + noise.uniform(-0.05f, 0.05f));
        const float phase = noise.uniform(0.0f, kTwoPi);
        const auto first = static_cast<long>(std::floor(start));
        OnePoleLowPass hissTone;
        hissTone.setCutoff(2500.0f);
        for (std::size_t i = 0; i < pulseLen; ++i) {
            const float t = (static_cast<float>(first) + static_cast<float>(i) - start) / kRate;
            if (t < 0.0f) continue;
            const float thump = adEnvelope(t, 0.0008f, r.thumpDecay) * std::sin(kTwoPi * r.thumpHz * t);
            const float res = adEnvelope(t, 0.0004f, r.resonanceDecay) *
                              (std::sin(kTwoPi * r.resonanceHz * t + phase) +
                               0.45f * std::sin(kTwoPi * r.resonanceHz * 2.7f * t + 2.0f * phase));
            // The pressure kick of the exhaust valve opening: a sharp one-sided pulse.
            const float kick = t < 0.0015f ? std::sin(kPi * t / 0.0015f) : 0.0f;
            const float hiss = hissTone.process(noise.white()) * adEnvelope(t, 0.0003f, 0.003f);
            const float x = level * (thump + r.resonanceLevel * res + r.kickLevel * kick + r.noiseLevel * hiss * 3.0f);
            const long idx = first + static_cast<long>(i);
            addWrapped(b, static_cast<std::size_t>(idx < 0 ? idx + static_cast<long>(b.size()) : idx), x);
        }
    }
    // The steady part: the firing rate and its second harmonic, whole cycles per loop.
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float ph = kTwoPi * static_cast<float>(i % static_cast<std::size_t>(period)) / static_cast<float>(period);
        b[i] += r.humLevel * (std::sin(ph) + 0.4f * std::sin(2.0f * ph + 0.7f));
    }
    // Half-rate lope: one cylinder bank slightly stronger than the other.
    if (r.cylinders >= 6)
        for (std::size_t i = 0; i < b.size(); ++i) {
            const float ph =
                kTwoPi * static_cast<float>(i % static_cast<std::size_t>(2 * period)) / static_cast<float>(2 * period);
            b[i] *= 1.0f + 0.12f * std::sin(ph);
        }

    Svf tone;
    tone.set(r.toneHz, 0.6f);
    filterLoop(b, [&](float x) {
        tone.process(x);
        return tone.low;
    });
    normalize(b, 1.0f);
    for (float& x : b) x = saturate(x, r.drive);
    // After the saturation, whose uneven halves would leave an offset: the rumble below the
    // firing rate goes, and what is left of the mean over the whole loop with it.
    OnePoleHighPass dc;
    dc.setCutoff(25.0f);
    filterLoop(b, [&](float x) { return dc.process(x); });
    double sum = 0.0;
    for (float x : b) sum += x;
    const float mean = static_cast<float>(sum / static_cast<double>(b.size()));
    for (float& x : b) x -= mean;
    normalize(b, 0.85f);
    return b;
}

}  // namespace rl::content::synth
