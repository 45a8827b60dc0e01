/*
 * Computes sound effects as sample buffers from sines, sawtooths and filtered noise. The helpers
 * at the top add layers into a buffer, clipped to its length; the functions below them stack such
 * layers or run their own sample loop, then shape the tone and set the level. One-shots fade their
 * edges or use a window that ends at zero, while the loops (held horn, sirens, rain) close on
 * whole cycles, filter round the loop or crossfade. Within a call the layers share one noise
 * generator, so adding or moving a draw changes the layers made after it.
 */
#include "content/audio/EffectSynth.h"

#include <array>

namespace rl::content::synth {
namespace {

/// Sum of sine harmonics of a phase given in cycles; harmonics above the Nyquist rate are left out.
float harmonicWave(double phase, float hz, const float* amps, int count) {
    float y = 0.0f;
    // The phase may be wrapped to 0..1 by the caller without a click, because each harmonic number
    // is whole and so a whole cycle of the fundamental is a whole number of cycles of the
    // harmonic.
    for (int h = 1; h <= count; ++h) {
        // The cut sits at 0.45 of the sample rate, a little under the limit of 0.5. Frequencies
        // rise with h, so the first one past the cut ends the sum.
        if (hz * static_cast<float>(h) > 0.45f * kRate) break;
        y += amps[h - 1] * static_cast<float>(std::sin(2.0 * 3.14159265358979 * h * phase));
    }
    return y;
}

/// A looping tone that follows the frequency curve `hz` (one value per frame). The curve is
/// scaled a hair so that the phase closes after whole cycles and the loop has no seam.
Buffer loopTone(std::vector<float> hz, const float* amps, int count) {
    double cycles = 0.0;
    for (float f : hz) cycles += static_cast<double>(f) / kRate;
    // The curve must add up to more than zero cycles, as this divides by the sum. A curve of
    // 2160.4 cycles is scaled by 2160 / 2160.4, a change of about 0.02 percent; a curve shorter
    // than half a cycle is stretched to one whole cycle rather than to none.
    const double scale = std::max(1.0, std::round(cycles)) / cycles;
    Buffer b(hz.size());
    double phase = 0.0;
    for (std::size_t i = 0; i < hz.size(); ++i) {
        const float f = static_cast<float>(hz[i] * scale);
        b[i] = harmonicWave(phase, f, amps, count);
        phase += static_cast<double>(f) / kRate;
        // Only the fraction of a cycle matters to harmonicWave, and keeping the phase small keeps
        // its precision over long loops.
        phase -= std::floor(phase);
    }
    return b;
}

/// Amplitudes 1/h^tilt for the first n harmonics.
std::array<float, 16> spectrum(float tilt, bool oddOnly = false) {
    // The table has 16 entries, so a count passed to harmonicWave along with it must not exceed
    // 16. With tilt 1 the fourth harmonic gets 0.25, or 0 when oddOnly is set.
    std::array<float, 16> a{};
    for (int h = 1; h <= 16; ++h)
        a[static_cast<std::size_t>(h - 1)] = (oddOnly && h % 2 == 0) ? 0.0f : std::pow(static_cast<float>(h), -tilt);
    return a;
}

/// A decaying sine partial added into b from `start` (s).
void addPartial(Buffer& b, float start, float hz, float level, float attack, float decay, float phase = 0.0f) {
    const auto s0 = static_cast<std::size_t>(std::max(0.0f, start) * kRate);
    // Taking the smaller of size and s0 first keeps the unsigned subtraction from wrapping, so a
    // partial that starts past the end gets length zero. Otherwise it runs for the attack plus six
    // decay times, 0.482 s for 0.002 and 0.08, or to the end of the buffer.
    const std::size_t len =
        std::min(b.size() - std::min(b.size(), s0), static_cast<std::size_t>((attack + 6.0f * decay) * kRate));
    for (std::size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kRate;
        b[s0 + i] += level * adEnvelope(t, attack, decay) * std::sin(kTwoPi * hz * t + phase);
    }
}

/// A thump: a sine whose pitch falls from hz0 to hz1.
void addThump(Buffer& b, float start, float hz0, float hz1, float level, float decay) {
    // Unlike addPartial this does not clamp the start, so it must not be negative.
    const auto s0 = static_cast<std::size_t>(start * kRate);
    const std::size_t len = std::min(b.size() - std::min(b.size(), s0), static_cast<std::size_t>(6.0f * decay * kRate));
    double phase = 0.0;
    for (std::size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The pitch settles with a time constant of 0.4 of the decay, so most of the fall happens
        // while the thump is still loud. For 140 to 45 Hz with a decay of 0.09 s it is at about 80
        // Hz after 36 ms.
        const float hz = hz1 + (hz0 - hz1) * std::exp(-t / (0.4f * decay));
        b[s0 + i] += level * adEnvelope(t, 0.001f, decay) * static_cast<float>(std::sin(phase));
        // The phase is summed frame by frame, in radians here, because the pitch moves; sin(2 pi
        // hz t) with a changing hz would sound the wrong frequency.
        phase += 2.0 * 3.14159265358979 * hz / kRate;
    }
}

/// Noise through a band-pass with a centre that moves from hz0 to hz1 (exponentially), shaped
/// by attack/decay.
void addNoiseBurst(Buffer& b, Noise& n, float start, float length, float hz0, float hz1, float q, float level,
                   float attack, float decay) {
    const auto s0 = static_cast<std::size_t>(start * kRate);
    const std::size_t len = std::min(b.size() - std::min(b.size(), s0), static_cast<std::size_t>(length * kRate));
    Svf f;
    for (std::size_t i = 0; i < len; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(len, 1));
        const float t = static_cast<float>(i) / kRate;
        // Equal steps in time give equal pitch ratios: halfway from 5000 to 500 Hz the centre is
        // about 1581 Hz, so both ends must be above zero. Retuning every 16 frames saves most of
        // the pow and set calls, and frame 0 is among them, so the filter is tuned before its
        // first sample.
        if (i % 16 == 0) f.set(hz0 * std::pow(hz1 / hz0, u), q);
        f.process(n.white());
        b[s0 + i] += level * adEnvelope(t, attack, decay) * f.band;
    }
}

}  // namespace

Buffer synthHorn(HornKind kind, int variant) {
    struct Tones {
        std::array<float, 3> hz;
        int count;
        float brightness;
    };
    const std::array<Tones, 3> car{
        {{{415.0f, 523.0f, 0.0f}, 2, 0.9f}, {{440.0f, 554.0f, 0.0f}, 2, 0.9f}, {{392.0f, 494.0f, 0.0f}, 2, 1.0f}}};
    const std::array<Tones, 3> bus{
        {{{311.0f, 370.0f, 0.0f}, 2, 0.8f}, {{294.0f, 349.0f, 0.0f}, 2, 0.8f}, {{330.0f, 392.0f, 0.0f}, 2, 0.8f}}};
    const std::array<Tones, 3> truck{{{{147.0f, 185.0f, 220.0f}, 3, 0.6f},
                                      {{139.0f, 175.0f, 208.0f}, 3, 0.6f},
                                      {{165.0f, 208.0f, 247.0f}, 3, 0.6f}}};
    // The variant must not be negative, since the remainder indexes the table directly.
    const Tones& t = (kind == HornKind::Car       ? car
                      : kind == HornKind::Minibus ? bus
                                                  : truck)[static_cast<std::size_t>(variant % 3)];
    // Rhythm: long, short, or a double honk.
    struct Blast {
        float start, length;
    };
    std::vector<Blast> blasts;
    const float base = kind == HornKind::Truck ? 1.1f : kind == HornKind::Minibus ? 0.7f : 0.55f;
    // A truck with variant 1 skips the double honk and falls through to the long blast. For a car,
    // the first blast and its release end at 0.16 + 0.07 = 0.23 s, just before the second starts
    // at 0.24 s.
    if (variant % 3 == 1 && kind != HornKind::Truck)
        blasts = {{0.0f, 0.16f}, {0.24f, 0.3f}};
    else if (variant % 3 == 2)
        blasts = {{0.0f, base * 0.6f}};
    else
        blasts = {{0.0f, base}};
    const float release = kind == HornKind::Truck ? 0.18f : 0.07f;
    const float attack = kind == HornKind::Truck ? 0.05f : 0.012f;
    // Blasts are listed in order of start, so the last one sets the length: a car's double honk
    // needs 0.24 + 0.3 + 0.07 + 0.02 = 0.63 s.
    const float total = blasts.back().start + blasts.back().length + release + 0.02f;
    Buffer b = makeBuffer(total);
    for (int k = 0; k < t.count; ++k) {
        Saw saw;  // a band-limited sawtooth: every harmonic at 1/h, cheap to make
        // Staggered starting phases (0, 0.3, 0.6) keep the jumps of the sawtooths from lining up
        // on the first frame.
        saw.phase = 0.3f * static_cast<float>(k);
        OnePoleLowPass soften;  // duller horns (the truck's) roll the top harmonics off
        soften.setCutoff(t.hz[static_cast<std::size_t>(k)] * 12.0f / t.brightness);
        for (std::size_t i = 0; i < b.size(); ++i) {
            const float time = static_cast<float>(i) / kRate;
            float env = 0.0f;
            // Blasts are summed, and frames before a blast pass a negative time, so this depends
            // on gateEnvelope giving zero there.
            for (const Blast& bl : blasts) env += gateEnvelope(time - bl.start, bl.length, attack, release);
            // Air horns sag in pitch as they start; all horns waver a little.
            const float sag = kind == HornKind::Truck ? 1.0f - 0.03f * std::exp(-time / 0.08f) : 1.0f;
            const float hz = t.hz[static_cast<std::size_t>(k)] * sag *
                             (1.0f + 0.002f * std::sin(kTwoPi * 5.5f * time + static_cast<float>(k)));
            b[i] += env * soften.process(saw.next(hz));
        }
    }
    // The diaphragm and trumpet: a resonant lift around 2 kHz over a duller body.
    Svf body, bell;
    body.set(kind == HornKind::Truck ? 1400.0f : 2600.0f, 0.7f);
    bell.set(kind == HornKind::Truck ? 900.0f : 2000.0f, 2.5f);
    for (float& x : b) {
        body.process(x);
        bell.process(x);
        x = body.low + 0.6f * bell.band;
    }
    // Levelling before the saturation gives it the same drive whatever the tones and filters added
    // up to; the second normalize sets the final loudness after the fade.
    normalize(b, 1.0f);
    for (float& x : b) x = saturate(x, 1.8f);
    fadeEdges(b, 0.002, 0.01);
    normalize(b, 0.8f);
    return b;
}

Buffer synthHornLoop(int variant) {
    // Whole-hertz tones close after whole cycles in one second.
    const std::size_t n = frames(1.0);
    Buffer b(n, 0.0f);
    const auto amps = spectrum(0.9f);
    constexpr std::array<std::array<float, 2>, 3> pairs{{{420.0f, 525.0f}, {392.0f, 494.0f}, {466.0f, 587.0f}}};
    const std::array<float, 2> hz = pairs[static_cast<std::size_t>(variant % 3)];
    // The phase comes from the frame index instead of a running sum, so no rounding builds up
    // towards the seam. The pairs must stay whole hertz, and a 5.5 Hz waver like the one in
    // synthHorn would be half a cycle out at the end of the second.
    for (float f : hz)
        for (std::size_t i = 0; i < n; ++i)
            b[i] += harmonicWave(static_cast<double>(i) * f / kRate, f, amps.data(), 16);
    Svf body, bell;
    body.set(2600.0f, 0.7f);
    bell.set(2000.0f, 2.5f);
    // A filter started from rest at frame 0 would not match its state at the last frame, so the
    // loop is filtered through filterLoop and not in a plain pass as in synthHorn. There is no
    // edge fade either, which would be heard as a dip on each repeat.
    filterLoop(b, [&](float x) {
        body.process(x);
        bell.process(x);
        return body.low + 0.6f * bell.band;
    });
    normalize(b, 1.0f);
    for (float& x : b) x = saturate(x, 1.8f);
    normalize(b, 0.8f);
    return b;
}

Buffer synthCrash(std::uint64_t seed) {
    Noise n(seed);
    Buffer b = makeBuffer(1.8);
    addThump(b, 0.0f, 140.0f, 45.0f, 1.0f, 0.09f);
    addNoiseBurst(b, n, 0.0f, 0.6f, 5000.0f, 500.0f, 0.7f, 1.4f, 0.002f, 0.08f);
    addNoiseBurst(b, n, 0.02f, 0.5f, 1200.0f, 300.0f, 1.2f, 0.8f, 0.005f, 0.12f);
    // Ringing body panels: inharmonic partials.
    for (int k = 0; k < 9; ++k)
        addPartial(b, n.uniform(0.0f, 0.03f), n.uniform(280.0f, 2600.0f), n.uniform(0.05f, 0.14f), 0.002f,
                   n.uniform(0.08f, 0.35f), n.uniform(0.0f, kTwoPi));
    // A second, smaller crunch as the cars part.
    addNoiseBurst(b, n, 0.16f, 0.3f, 2500.0f, 600.0f, 0.9f, 0.5f, 0.003f, 0.06f);
    // Glass and debris falling, thinning out.
    for (int k = 0; k < 26; ++k) {
        const float u = n.uniform(0.0f, 1.0f);
        // Squaring u crowds the pieces towards the impact: half of them start before 0.05 + 1.1 *
        // 0.25 = 0.325 s, and the last possible start is 1.15 s. The same u lowers the level, down
        // to 0.4 of it for the latest pieces.
        const float at = 0.05f + 1.1f * u * u;
        addPartial(b, at, n.uniform(2800.0f, 7500.0f), n.uniform(0.03f, 0.09f) * (1.0f - 0.6f * u), 0.0005f,
                   n.uniform(0.008f, 0.03f));
    }
    fadeEdges(b, 0.0005, 0.1);
    normalize(b, 0.95f);
    return b;
}

Buffer synthHit(std::uint64_t seed) {
    Noise n(seed);
    Buffer b = makeBuffer(0.6);
    addThump(b, 0.0f, 180.0f, 70.0f, 0.9f, 0.05f);
    addNoiseBurst(b, n, 0.0f, 0.25f, 3500.0f, 700.0f, 0.8f, 1.0f, 0.001f, 0.035f);
    // These start together at frame 0, unlike the scattered ones in synthCrash, so the hit reads
    // as a single knock. Decays near 0.14 s overrun the 0.6 s buffer and rely on the final fade.
    for (int k = 0; k < 6; ++k)
        addPartial(b, 0.0f, n.uniform(400.0f, 2200.0f), n.uniform(0.06f, 0.15f), 0.001f, n.uniform(0.04f, 0.14f),
                   n.uniform(0.0f, kTwoPi));
    fadeEdges(b, 0.0005, 0.05);
    normalize(b, 0.9f);
    return b;
}

Buffer synthSkid(std::uint64_t seed, double seconds) {
    Noise n(seed);
    Buffer b = makeBuffer(seconds);
    const float baseHz = n.uniform(850.0f, 1150.0f);
    OnePoleLowPass wobble;
    wobble.setCutoff(9.0f);
    Svf hiss;
    hiss.set(2400.0f, 1.2f);
    double phase = 0.0;
    const auto amps = spectrum(1.2f);
    const float len = static_cast<float>(seconds);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A 9 Hz low-pass leaves very little of white noise, so the result is scaled up by 8
        // before it steers the pitch and, below, the timing of the chatter.
        const float w = wobble.process(n.white()) * 8.0f;  // slow random pitch drift of the rubber
        // Besides the drift and a 13 Hz tremble, the pitch sinks 6 percent over the whole skid,
        // from 1000 to 940 Hz for example. Here len is in seconds, not frames.
        const float hz = baseHz * (1.0f + 0.05f * w + 0.015f * std::sin(kTwoPi * 13.0f * t)) * (1.0f - 0.06f * t / len);
        phase += static_cast<double>(hz) / kRate;
        hiss.process(n.white());
        // Hold and release scale with the length and together take 0.72 + 0.26 = 0.98 of it, so a
        // skid of whatever duration has died away just before the buffer ends.
        const float env = gateEnvelope(t, len * 0.72f, 0.05f, len * 0.26f);
        const float chatter = 0.75f + 0.25f * std::sin(kTwoPi * 31.0f * t + 2.0f * w);
        b[i] = env * (0.55f * chatter * harmonicWave(phase, hz, amps.data(), 6) + 0.7f * hiss.band);
    }
    fadeEdges(b, 0.005, 0.02);
    normalize(b, 0.75f);
    return b;
}

Buffer synthBlowOff(std::uint64_t seed) {
    Noise n(seed);
    Buffer b = makeBuffer(0.55);
    // The hiss: bright air falling in pitch.
    addNoiseBurst(b, n, 0.0f, 0.55f, 6500.0f, 1800.0f, 1.1f, 1.0f, 0.008f, 0.12f);
    addNoiseBurst(b, n, 0.0f, 0.4f, 9000.0f, 5000.0f, 0.6f, 0.5f, 0.004f, 0.06f);
    // The valve's flutter whistle.
    const float w0 = n.uniform(2600.0f, 3200.0f);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The whistle drops by 35 percent over the buffer, from 3000 to 1950 Hz for instance. The
        // 0.55 is the buffer length in seconds and has to change together with it.
        const float hz = w0 * (1.0f - 0.35f * t / 0.55f);
        phase += static_cast<double>(hz) / kRate;
        const float flutter = 0.6f + 0.4f * std::sin(kTwoPi * 38.0f * t);
        b[i] += 0.12f * flutter * adEnvelope(t, 0.01f, 0.09f) *
                static_cast<float>(std::sin(2.0 * 3.14159265358979 * phase));
    }
    fadeEdges(b, 0.001, 0.05);
    normalize(b, 0.8f);
    return b;
}

Buffer synthBackfire(std::uint64_t seed) {
    Noise n(seed);
    Buffer b = makeBuffer(0.45);
    addThump(b, 0.0f, 120.0f, 55.0f, 1.0f, 0.035f);
    addNoiseBurst(b, n, 0.0f, 0.08f, 2200.0f, 600.0f, 0.6f, 1.3f, 0.0005f, 0.012f);
    // The upper bound of pick is exclusive, as its use for table indexes elsewhere shows, so there
    // are 2 to 4 crackles.
    const int crackles = 2 + n.pick(0, 3);
    float at = 0.05f;
    for (int k = 0; k < crackles; ++k) {
        // Gaps add up from 0.05 s, so the latest crackle starts at 0.05 + 4 * 0.09 = 0.41 s. Its
        // noise ends within the 0.45 s buffer, while its 0.09 s thump is clipped and covered by
        // the fade.
        at += n.uniform(0.03f, 0.09f);
        addThump(b, at, 110.0f, 60.0f, n.uniform(0.25f, 0.5f), 0.015f);
        addNoiseBurst(b, n, at, 0.03f, 3000.0f, 1200.0f, 0.7f, n.uniform(0.4f, 0.7f), 0.0003f, 0.005f);
    }
    fadeEdges(b, 0.0003, 0.03);
    normalize(b, 0.9f);
    return b;
}

Buffer synthTrafficPass(std::uint64_t seed) {
    Noise n(seed);
    const float len = n.uniform(0.9f, 1.15f);
    Buffer b = makeBuffer(len);
    const float peak = len * 0.38f;  // moment of closest approach
    Svf air;
    double phase = 0.0;
    const float engineHz = n.uniform(70.0f, 110.0f);
    const auto amps = spectrum(1.0f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Distance from the closest point in units of 0.12 s, which drives both curves below: at d
        // = 0 the loudness is 1, at 0.12 s either side it is 0.5. The pitch factor runs from
        // nearly 1.12 through 1 to nearly 0.88, so a 90 Hz engine falls from about 101 to 79 Hz.
        const float d = (t - peak) / 0.12f;
        const float near = 1.0f / (1.0f + d * d);           // loudness as the car passes
        const float doppler = 1.0f - 0.12f * std::tanh(d);  // higher approaching, lower leaving
        if (i % 16 == 0) air.set(900.0f * doppler * (0.6f + 0.8f * near), 0.8f);
        air.process(n.white());
        phase += static_cast<double>(engineHz * doppler) / kRate;
        const float tone = harmonicWave(phase, engineHz * doppler, amps.data(), 12);
        b[i] = near * (0.9f * air.band + 0.25f * tone);
    }
    fadeEdges(b, 0.02, 0.1);
    normalize(b, 0.85f);
    return b;
}

Buffer synthSirenHiLo() {
    const std::size_t n = frames(1.0);
    std::vector<float> hz(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // 960 Hz then 770 Hz, half a second each, with a 15 ms glide between.
        const float hi =
            0.5f + 0.5f * std::tanh((t < 0.5f ? std::min(t, 0.5f - t) : -std::min(t - 0.5f, 1.0f - t)) / 0.008f);
        hz[i] = 770.0f + (960.0f - 770.0f) * hi;
    }
    const auto amps = spectrum(1.0f, true);
    // Count is the highest harmonic, not the number sounding: with the even ones zeroed this gives
    // 1, 3, 5, 7 and 9. The curve is moved in, so hz must not be read afterwards.
    Buffer b = loopTone(std::move(hz), amps.data(), 9);
    Svf horn;
    horn.set(3000.0f, 0.7f);
    filterLoop(b, [&](float x) {
        horn.process(x);
        return horn.low;
    });
    normalize(b, 0.7f);
    return b;
}

Buffer synthSirenWail() {
    const double period = 3.6;
    const std::size_t n = frames(period);
    std::vector<float> hz(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        // Quick rise, slower fall: the wail of a motor-driven siren.
        const float shape = u < 0.4f ? std::sin(0.5f * kPi * u / 0.4f) : std::cos(0.5f * kPi * (u - 0.4f) / 0.6f);
        // Squaring the shape makes the slope zero at 620 Hz as well as at the 1400 Hz peak, so the
        // pitch has no kink at the seam. The rise takes 0.4 of 3.6 s, or 1.44 s, and passes 1010
        // Hz halfway.
        hz[i] = 620.0f + 780.0f * shape * shape;
    }
    const auto amps = spectrum(1.3f);
    Buffer b = loopTone(std::move(hz), amps.data(), 8);
    Svf horn;
    horn.set(3200.0f, 0.7f);
    filterLoop(b, [&](float x) {
        horn.process(x);
        return horn.low;
    });
    normalize(b, 0.7f);
    return b;
}

Buffer synthPoliceRadio(std::uint64_t seed) {
    Noise n(seed);
    const float talk = n.uniform(1.3f, 2.1f);
    const float squelch = 0.07f;
    Buffer b = makeBuffer(talk + 2.0f * squelch + 0.15f);
    // Vowel formant pairs (Hz).
    const std::array<std::array<float, 2>, 6> vowels{
        {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {440, 1020}, {300, 870}}};
    Svf f1, f2;
    double glottal = 0.0;
    float t = squelch + 0.03f;
    const float end = squelch + talk;
    std::size_t i = frames(t);
    // A syllable may start just before this limit and last 0.19 s, which runs 0.14 s past the end
    // of the talk; the 0.22 s kept after it in the buffer has room for that.
    while (t < end - 0.05f) {
        const float syl = n.uniform(0.07f, 0.19f);
        const auto& v = vowels[static_cast<std::size_t>(n.pick(0, 6))];
        const float pitch = n.uniform(105.0f, 140.0f);
        // About one gap in five is a pause between words; the rest are short breaks between
        // syllables.
        const float gap = n.uniform(0.0f, 1.0f) < 0.2f ? n.uniform(0.08f, 0.18f) : n.uniform(0.01f, 0.03f);
        f1.set(v[0], 6.0f);
        f2.set(v[1], 8.0f);
        const std::size_t count = frames(syl);
        for (std::size_t k = 0; k < count && i < b.size(); ++k, ++i) {
            const float u = static_cast<float>(k) / static_cast<float>(count);
            const float hz = pitch * (1.0f + 0.08f * (0.5f - u));
            glottal += static_cast<double>(hz) / kRate;
            // A pulse train: 1 for 12 percent of the cycle and -0.14 for the rest, which averages
            // almost zero (0.12 - 0.123), so the voice carries next to no offset into the formant
            // filters.
            const float buzz = static_cast<float>(glottal - std::floor(glottal)) < 0.12f ? 1.0f : -0.14f;
            const float source = buzz + 0.35f * n.white();  // consonant breath
            f1.process(source);
            f2.process(source);
            // The half-sine brings each syllable up from zero and back, so the jump to the next
            // vowel's filter settings falls where the voice is silent.
            b[i] += std::sin(kPi * u) * (f1.band + 0.7f * f2.band);
        }
        t += syl + gap;
        i = frames(t);
    }
    // Squelch bursts at key-up and key-down, and the channel's hiss.
    addNoiseBurst(b, n, 0.0f, squelch, 3000.0f, 3000.0f, 0.5f, 0.5f, 0.002f, 0.05f);
    addNoiseBurst(b, n, end, squelch + 0.05f, 3000.0f, 2500.0f, 0.5f, 0.6f, 0.002f, 0.04f);
    for (std::size_t k = 0; k < b.size(); ++k) b[k] += 0.025f * n.white();
    // The radio's narrow band and its overdriven speaker.
    Svf lo, hi;
    lo.set(2800.0f, 0.7f);
    hi.set(420.0f, 0.7f);
    for (float& x : b) {
        // The two filters are in series: what is left lies roughly between 420 and 2800 Hz.
        // Speech, squelch and hiss were mixed before this, so they go through the same channel and
        // distort together.
        lo.process(x);
        hi.process(lo.low);
        x = hi.high;
    }
    normalize(b, 1.0f);
    for (float& x : b) x = saturate(x, 3.0f);
    fadeEdges(b, 0.002, 0.02);
    normalize(b, 0.75f);
    return b;
}

Buffer synthRain() {
    Noise n(77);
    const std::size_t loop = frames(4.0);
    const std::size_t overlap = frames(0.4);
    // The extra 0.4 s is material for the crossfade that joins the end to the start; the seed is
    // fixed, so the rain takes no seed argument.
    Buffer b(loop + overlap, 0.0f);
    // The wash: noise, darker and lighter in slow waves.
    Svf wash;
    wash.set(2600.0f, 0.5f);
    OnePoleLowPass swell;
    swell.setCutoff(0.7f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        wash.process(n.white());
        const float s = 1.0f + 0.25f * swell.process(n.white() * 6.0f);
        b[i] = 0.5f * wash.low * s + 0.08f * wash.high;
    }
    // This has to come before the drops. Drops added earlier would be blended away near the ends,
    // and addWrapped needs the buffer at its final loop length to wrap them properly.
    crossfadeLoop(b, loop);
    // Drops on the car and the road, added round the loop so that none is cut at the seam.
    for (int k = 0; k < 900; ++k) {
        const auto at = static_cast<std::size_t>(n.pick(0, static_cast<int>(loop)));
        const float hz = n.uniform(1800.0f, 6000.0f);
        const float level = n.uniform(0.02f, 0.12f);
        const float decay = n.uniform(0.002f, 0.006f);
        const std::size_t len = frames(6.0 * decay);
        for (std::size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / kRate;
            addWrapped(b, at + i, level * adEnvelope(t, 0.0003f, decay) * std::sin(kTwoPi * hz * t));
        }
    }
    // A bed under the race, not a wall in front of it.
    normalize(b, 0.3f);
    return b;
}

Buffer synthThunder(std::uint64_t seed) {
    Noise n(seed);
    Buffer b = makeBuffer(5.5);
    // Crack (a near strike) then the long roll, in a few swells.
    addNoiseBurst(b, n, 0.0f, 0.25f, 4000.0f, 900.0f, 0.5f, 0.7f, 0.001f, 0.04f);
    Svf rumble;
    rumble.set(140.0f, 0.7f);
    OnePoleLowPass roll;
    roll.setCutoff(3.0f);
    std::array<float, 4> swells{};
    for (auto& s : swells) s = n.uniform(0.1f, 3.2f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        rumble.process(n.white());
        float env = 0.0f;
        // The swells come in random order and may overlap, which is fine for a sum. Before a swell
        // starts its time is negative, so adEnvelope must give zero there.
        for (float s : swells) env += adEnvelope(t - s, 0.25f, 0.7f);
        env += 0.8f * adEnvelope(t - 0.02f, 0.05f, 1.4f);
        // Taking the absolute value keeps the factor at 0.7 or more, so the slow noise only
        // thickens the rumble and does not mute it.
        const float grain = 0.7f + 0.6f * std::fabs(roll.process(n.white() * 5.0f));
        b[i] += 3.0f * rumble.low * env * grain;
    }
    // A swell may start as late as 3.2 s and still be rolling at 5.5 s, hence the long fade at the
    // end.
    fadeEdges(b, 0.001, 0.8);
    normalize(b, 0.95f);
    return b;
}

Buffer synthWhoosh() {
    Noise n(5);
    Buffer b = makeBuffer(0.32);
    Svf f;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(b.size());
        // The centre climbs three octaves, 500 to 4000 Hz, and passes about 1414 Hz halfway.
        if (i % 16 == 0) f.set(500.0f * std::pow(8.0f, u), 1.4f);
        f.process(n.white());
        // The squared half-sine starts and ends at zero with zero slope, so this buffer needs no
        // edge fade.
        b[i] = std::sin(kPi * u) * std::sin(kPi * u) * f.band;
    }
    normalize(b, 0.8f);
    return b;
}

Buffer synthCoin() {
    Buffer b = makeBuffer(0.5);
    // B5 then E6, each with a bell-like second and third partial.
    const std::array<std::array<float, 2>, 2> notes{{{987.8f, 0.0f}, {1318.5f, 0.075f}}};
    for (const auto& nt : notes) {
        // The start time tells the notes apart: the first, at 0, is cut short and the second, at
        // 0.075 s, rings. Its fundamental would last about 0.8 s, so the 0.5 s buffer clips it
        // under the fade.
        const float decay = nt[1] > 0.0f ? 0.12f : 0.05f;
        addPartial(b, nt[1], nt[0], 0.6f, 0.001f, decay);
        addPartial(b, nt[1], nt[0] * 2.0f, 0.25f, 0.001f, decay * 0.6f);
        addPartial(b, nt[1], nt[0] * 3.01f, 0.1f, 0.001f, decay * 0.4f);
    }
    fadeEdges(b, 0.0005, 0.05);
    normalize(b, 0.7f);
    return b;
}

}  // namespace rl::content::synth
