#pragma once
#include <cstdint>

#include "content/audio/Dsp.h"

namespace rl::content::synth {

/// The character of one engine family. At pitch 1 the loop fires at `firingHz`; the driving
/// model raises the pitch with rpm (about 1 at idle to 2 near the limiter), which raises the
/// firing rate, as a real engine does.
struct EngineRecipe {
    int cylinders = 4;
    /// Firing pulses per second at pitch 1.
    float firingHz = 48.0f;
    /// Body thump of each firing, Hz, and its decay, s.
    float thumpHz = 110.0f;
    float thumpDecay = 0.008f;
    /// Exhaust pipe resonance, Hz, its decay, s, and level against the thump.
    float resonanceHz = 600.0f;
    float resonanceDecay = 0.004f;
    float resonanceLevel = 0.5f;
    /// The sharp pressure kick that starts each pulse (the rasp; phone speakers need it).
    float kickLevel = 0.8f;
    /// Combustion hiss in each pulse.
    float noiseLevel = 0.15f;
    /// Spread of pulse timing (fraction of the firing interval) and level between cylinders;
    /// a cross-plane V8 lopes because its firings are not evenly spaced.
    float timingSpread = 0.02f;
    float levelSpread = 0.1f;
    /// Steady hum at the firing rate and its second harmonic.
    float humLevel = 0.2f;
    /// Low-pass of the whole sound, Hz, and the saturation drive (grit).
    float toneHz = 3000.0f;
    float drive = 1.6f;
    std::uint64_t seed = 1;
};

/// A seamless engine loop of about `seconds` (rounded to whole engine cycles).
Buffer synthEngine(const EngineRecipe& r, double seconds = 2.0);

}  // namespace rl::content::synth
