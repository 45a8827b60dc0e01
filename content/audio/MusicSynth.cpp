/*
 * Renders a whole piece of background music into one loop from a recipe of key, tempo, chords and
 * groove. A short motif is drawn at random, then the lead, the chords with arpeggio, and the drums
 * with bass are rendered bar by bar on a grid of sixteenth notes. Lead and chords are joined and
 * sent through the reverb, and the drums and bass are mixed in dry. The voices write through
 * addWrapped, so a tail that passes the end of the loop continues at its start and the seam is not
 * heard. Noise draws come from one generator, so their order matters.
 */
#include "content/audio/MusicSynth.h"

#include <array>
#include <string_view>

namespace rl::content::synth {
namespace {

/// How much of the room's reverberation is heard under the chords and the lead.
constexpr float kRoomLevel = 0.35f;
// Semitones above the key root for the seven scale degrees; Song::note indexes them after folding
// the degree into 0..6.
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};

// Working state of one render. It refers to the recipe without copying it, so the recipe must
// outlive it.
struct Song {
    const MusicRecipe& r;
    Buffer mix, tonal, lead;  // drums and bass dry; chords, arpeggio and lead get the room
    double stepFrames = 0.0;  // frames per sixteenth note

    float note(int degree, int octave) const {
        const auto& scale = r.minor ? kMinor : kMajor;
        // Rounds down for negative degrees too, where plain division would round towards zero.
        // Degree -1 gives octave -1 and scale step 6, so in minor it lies 2 semitones below the
        // root (-12 + 10); degree 8 gives octave 1 and step 1.
        const int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
        const int d = degree - 7 * oct;
        return static_cast<float>(r.keyRoot + 12 * (octave + oct) + scale[static_cast<std::size_t>(d)]);
    }
    // The progression repeats for as long as the song lasts: with 4 chords of 2 bars each, bar 5
    // uses entry 2 and bar 9 is back on entry 1's predecessor, entry 0. The progression must not
    // be empty and barsPerChord must not be zero.
    int chordDegree(int bar) const {
        const auto n = static_cast<int>(r.progression.size());
        return r.progression[static_cast<std::size_t>((bar / r.barsPerChord) % n)];
    }
    std::size_t at(int bar, double step) const {
        // Each position is rounded from the start of the loop, not added to the previous one, so
        // tempos with a fractional step length do not drift.
        return static_cast<std::size_t>(std::lround((bar * 16 + step) * stepFrames));
    }
    float stepSeconds() const { return static_cast<float>(stepFrames / kRate); }
};

// Drums ---------------------------------------------------------------------------------------

void kick(Buffer& b, std::size_t start, float vel) {
    double phase = 0.0;
    const std::size_t len = frames(0.45);
    for (std::size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The pitch drops from 162 to 52 Hz and is at about 92 Hz after 30 ms. Because it moves,
        // the phase is summed frame by frame.
        const float hz = 52.0f + 110.0f * std::exp(-t / 0.03f);
        phase += 2.0 * 3.14159265358979 * hz / kRate;
        const float click = 0.3f * adEnvelope(t, 0.0003f, 0.002f);
        // A knock an octave and more up, so that small speakers hear the beat too.
        const float knock = 0.35f * adEnvelope(t, 0.0005f, 0.025f) * std::sin(kTwoPi * 125.0f * t);
        addWrapped(b, start + i,
                   vel * (adEnvelope(t, 0.001f, 0.11f) * static_cast<float>(std::sin(phase)) + knock + click));
    }
}

// The rim version is higher, narrower and shorter than the full snare. Both use one noise draw per
// frame, so the length of a hit shifts the noise that later drums receive.
void snare(Buffer& b, std::size_t start, float vel, Noise& n, bool rim) {
    Svf f;
    f.set(rim ? 2500.0f : 1900.0f, rim ? 2.0f : 0.8f);
    const std::size_t len = frames(rim ? 0.12 : 0.3);
    for (std::size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kRate;
        f.process(n.white());
        const float body =
            adEnvelope(t, 0.0005f, rim ? 0.015f : 0.05f) * std::sin(kTwoPi * (rim ? 420.0f : 185.0f) * t);
        const float rattle = adEnvelope(t, 0.0005f, rim ? 0.02f : 0.07f) * (f.band + 0.15f * f.high);
        addWrapped(b, start + i, vel * (0.6f * body + rattle));
    }
}

void hat(Buffer& b, std::size_t start, float vel, Noise& n, bool open) {
    Svf f;
    f.set(8500.0f, 0.7f);
    const std::size_t len = frames(open ? 0.3 : 0.06);
    for (std::size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kRate;
        f.process(n.white());
        addWrapped(b, start + i, vel * adEnvelope(t, 0.0004f, open ? 0.09f : 0.018f) * f.high);
    }
}

// Pitched voices --------------------------------------------------------------------------------

void bass(Buffer& b, std::size_t start, float seconds, float midi, float vel) {
    const float hz = midiToHz(midi);
    Saw saw;
    Svf f;
    const std::size_t len = frames(seconds + 0.08);
    for (std::size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The filter closes from 1320 towards 220 Hz, about 625 Hz after 70 ms, which gives the
        // note its bite. The sine below bypasses the filter and keeps the fundamental full when it
        // has closed.
        if (i % 8 == 0) f.set(220.0f + 1100.0f * std::exp(-t / 0.07f), 1.3f);
        f.process(saw.next(hz));
        const float sub = std::sin(kTwoPi * hz * t);
        addWrapped(b, start + i, vel * gateEnvelope(t, seconds, 0.004f, 0.06f) * (0.55f * f.low + 0.5f * sub));
    }
}

void pad(Buffer& b, std::size_t start, float seconds, float midi, float vel) {
    const float hz = midiToHz(midi);
    Saw a, c;
    a.phase = 0.3f;
    Svf f;
    // The extra 0.7 s leaves room for the 0.6 s release, so a chord fades out under the one that
    // follows.
    const std::size_t len = frames(seconds + 0.7);
    for (std::size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % 16 == 0) f.set(900.0f + 500.0f * std::sin(kTwoPi * 0.15f * t), 0.8f);
        // The two sawtooths are detuned by 0.35 percent each way; at 220 Hz they beat about 1.5
        // times a second, which makes the pad shimmer.
        f.process(a.next(hz * 1.0035f) + c.next(hz * 0.9965f));
        addWrapped(b, start + i, vel * gateEnvelope(t, seconds, 0.35f, 0.6f) * f.low);
    }
}

void pluck(Buffer& b, std::size_t start, float midi, float vel) {
    const float hz = midiToHz(midi);
    Pulse p;
    Svf f;
    const std::size_t len = frames(0.35);
    for (std::size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % 8 == 0) f.set(600.0f + 3200.0f * std::exp(-t / 0.04f), 1.0f);
        f.process(p.next(hz, 0.3f));
        addWrapped(b, start + i, vel * adEnvelope(t, 0.002f, 0.09f) * f.low);
    }
}

void leadNote(Buffer& b, std::size_t start, float seconds, float midi, float vel, int voice) {
    const float hz = midiToHz(midi);
    Saw s;
    Pulse p;
    Svf f;
    f.set(voice == 1 ? 2200.0f : 2800.0f, 0.9f);
    // The bell's envelope ignores the note length and simply rings, so it gets 0.9 s extra; the
    // other voices need only room for their 0.12 s release.
    const std::size_t len = frames(seconds + (voice == 2 ? 0.9 : 0.15));
    for (std::size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Vibrato grows over the first quarter second to 0.4 percent, so the attack stays in tune.
        // The bell voice does not use it.
        const float vib = 1.0f + 0.004f * std::min(1.0f, t / 0.25f) * std::sin(kTwoPi * 5.2f * t);
        float x;
        float env;
        if (voice == 2) {  // bell: FM-like sines, long ring
            // The modulation depth decays from 1.3 with a time constant of 0.2 s, so the strike is
            // bright and the ring settles towards a plain sine.
            x = std::sin(kTwoPi * hz * t + 1.3f * std::exp(-t / 0.2f) * std::sin(kTwoPi * 2.0f * hz * t)) +
                0.2f * std::sin(kTwoPi * 3.0f * hz * t);
            env = adEnvelope(t, 0.003f, 0.35f);
        } else {
            x = voice == 1 ? p.next(hz * vib, 0.5f)
                           : 0.7f * s.next(hz * vib) + 0.3f * p.next(hz * vib * 0.5f * 2.0f, 0.25f);
            env = gateEnvelope(t, seconds, 0.012f, 0.12f);
        }
        f.process(x);
        addWrapped(b, start + i, vel * env * f.low);
    }
}

/// A feedback echo of `delay` frames around the loop (two passes so the tail settles).
void loopEcho(Buffer& b, std::size_t delay, float feedback, float wet) {
    Buffer echo(b.size(), 0.0f);
    // In the first pass the wrapped reads at the start find no echo yet; in the second they find
    // the tail left at the end of the loop. The dry signal in b is mixed with the echo only
    // afterwards, since both passes read it.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < b.size(); ++i) {
            // Adding the size before subtracting keeps the unsigned index from wrapping below
            // zero: with size 10, delay 3 and i = 1 it reads index 8.
            const std::size_t j = (i + b.size() - delay % b.size()) % b.size();
            echo[i] = b[j] + feedback * echo[j];
        }
    for (std::size_t i = 0; i < b.size(); ++i) b[i] += wet * echo[i];
}

// The pattern must hold 16 characters, one per sixteenth; the index is not checked.
bool hit(std::string_view pattern, int step) { return pattern[static_cast<std::size_t>(step % 16)] == 'x'; }

struct Patterns {
    std::string_view kick, snare, hat, openHat;
    // Bass: per step, '.' rest, 'r' root, 'o' octave, 'f' fifth.
    std::string_view bass;
    bool rim;
};

// Characters 0, 4, 8 and 12 are the beats. House, for example, has the kick on those and the hats
// between them at 2, 6, 10 and 14. The views stay valid after the return because they point at
// string literals.
Patterns patterns(Groove g) {
    switch (g) {
        case Groove::Chill:
            return {"x.........x.....", "....x.......x...", "x.x.x.x.x.x.x.x.",
                    "................", "r.......r...f...", true};
        case Groove::Drive:
            return {"x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.",
                    "..............x.", "rorororororororo", false};
        case Groove::House:
            return {"x...x...x...x...", "....x.......x...", "..x...x...x...x.",
                    "......x.......x.", "..r...r...r...o.", false};
        case Groove::Rock:
            return {"x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x.",
                    "................", "r.r.r.r.r.r.f.f.", false};
        case Groove::Funk:
            return {"x..x......x.....", "....x..x....x...", "xxxxxxxxxxxxxxxx",
                    "..............x.", "r..r..o.r.rr..f.", false};
    }
    return {};
}

}  // namespace

Buffer synthMusic(const MusicRecipe& r) {
    Song song{r, {}, {}, {}, 0.0};
    const double loopFrames = static_cast<double>(r.bars) * 4.0 * 60.0 / r.bpm * kRate;
    const auto loopLength = static_cast<std::size_t>(std::lround(loopFrames));
    // Taken from the unrounded length, so the grid spans the loop to within half a frame; 16 bars
    // at 120 bpm make 32 s and a step of 0.125 s.
    song.stepFrames = loopFrames / (r.bars * 16.0);
    Noise n(r.seed);
    const Patterns pat = patterns(r.groove);
    const float step = song.stepSeconds();
    const bool chill = r.groove == Groove::Chill;

    // The motif: a rhythm and scale steps above each chord's root, composed once and fitted to
    // every chord, so the melody hangs together.
    struct MotifNote {
        // Steps run from 0 to 31 over two bars, and degree counts scale steps above the chord
        // root.
        int step, length, degree;
    };
    std::vector<MotifNote> motif;
    {
        // Onsets within a bar, in ascending order; -1 fills the row and ends the loops that read
        // it.
        constexpr std::array<std::array<int, 6>, 4> rhythms{
            {{0, 4, 6, 8, 12, -1}, {0, 3, 6, 10, 12, 14}, {0, 2, 4, 8, 11, -1}, {0, 6, 8, 10, 14, -1}}};
        const auto& rhythm = rhythms[static_cast<std::size_t>(n.pick(0, 4))];
        int degree = 2 * n.pick(0, 3);  // start on a chord tone
        for (int bar = 0; bar < 2; ++bar)
            for (std::size_t k = 0; k < rhythm.size() && rhythm[k] >= 0; ++k) {
                const int next = k + 1 < rhythm.size() && rhythm[k + 1] >= 0 ? rhythm[k + 1] : 16;
                // A note lasts until the next onset or the bar line, so the first rhythm gives 4,
                // 2, 2, 4, 4. The last note of the second bar is held for 6 steps and may ring
                // past the bar.
                const int len = (bar == 1 && next == 16) ? 6 : next - rhythm[k];
                motif.push_back({bar * 16 + rhythm[k], len, degree});
                // Moves run from -2 to 2, and a zero becomes a step up so that the tune keeps
                // moving, except where the clamp holds it at a limit.
                const int move = n.pick(-2, 3);
                degree = std::clamp(degree + (move == 0 ? 1 : move), -1, 7);
                if (rhythm[k] % 4 == 0 && degree % 2 != 0) degree += 1;  // strong beats on chord tones
            }
    }

    // One group of voices at a time, so that no more than two loop-long buffers live at once:
    // the lead and its echo, then the chords, arpeggio and lead through the room, then the
    // drums and bass (which alone draw on the noise) with the rest added.
    song.lead.assign(loopLength, 0.0f);
    for (int bar = 0; bar < r.bars; ++bar) {
        // The leadTo bar is included. With leadAlternate the lead rests for four bars and plays
        // for four: bars 4 to 7, 12 to 15 and so on.
        if (bar >= r.leadFrom && bar <= r.leadTo && (!r.leadAlternate || (bar / 4) % 2 == 1)) {
            const int deg = song.chordDegree(bar);
            // Selects the first or second bar of the motif, counted from leadFrom, so the tune
            // begins with its opening half unless leadAlternate delays the entry.
            const int half = (bar - r.leadFrom) % 2;
            for (const MotifNote& m : motif) {
                if (m.step / 16 != half) continue;
                const float midi = song.note(deg + m.degree, 1);
                leadNote(song.lead, song.at(bar, m.step % 16), step * static_cast<float>(m.length) * 0.9f, midi, 0.22f,
                         r.leadVoice);
            }
        }
    }
    // The echo is three sixteenths long, 0.375 s at 120 bpm, and is applied before the lead joins
    // the chords, so those stay without it.
    loopEcho(song.lead, static_cast<std::size_t>(std::lround(song.stepFrames * 3.0)), 0.35f, 0.45f);

    const int tones = r.sevenths ? 4 : 3;
    song.tonal.assign(loopLength, 0.0f);
    for (int bar = 0; bar < r.bars; ++bar) {
        const int deg = song.chordDegree(bar);
        if (bar % r.barsPerChord == 0) {
            const float len = step * 16.0f * static_cast<float>(r.barsPerChord);
            // Chords are stacked in thirds by skipping every other scale step: in minor, degree 0
            // with sevenths gives 0, 3, 7 and 10 semitones.
            for (int t = 0; t < tones; ++t)
                pad(song.tonal, song.at(bar, 0), len - 0.05f, song.note(deg + 2 * t, 0), chill ? 0.09f : 0.06f);
        }
        if (!r.arpeggio || bar < r.breakBars) continue;
        for (int s = 0; s < 16; ++s) {
            const float accent = s % 4 == 0 ? 1.0f : 0.75f;
            const int idx = s % (2 * tones);
            // With three tones the steps run 0, 1, 2, 2, 1, 0; that is six steps, so the figure is
            // cut at the bar line and starts again from the root. With four tones it fits exactly
            // twice.
            const int t = idx < tones ? idx : 2 * tones - 1 - idx;  // up and down
            pluck(song.tonal, song.at(bar, s), song.note(deg + 2 * t, 1), 0.09f * accent);
        }
    }
    Buffer& dry = song.tonal;
    for (std::size_t i = 0; i < loopLength; ++i) dry[i] += song.lead[i];
    // Swapping with an empty buffer gives the memory back, which clear() would not do, before the
    // copy for the reverb is made.
    Buffer().swap(song.lead);
    Buffer room = dry;
    Reverb reverb;
    filterLoop(room, [&](float x) { return reverb.process(x); });
    for (std::size_t i = 0; i < loopLength; ++i) room[i] = dry[i] + kRoomLevel * room[i];  // what the drums get on top
    // dry refers to this buffer, so it must not be read from here on.
    Buffer().swap(song.tonal);

    song.mix.assign(loopLength, 0.0f);
    for (int bar = 0; bar < r.bars; ++bar) {
        const int deg = song.chordDegree(bar);
        const bool breakBar = bar < r.breakBars;
        for (int s = 0; s < 16; ++s) {
            const std::size_t pos = song.at(bar, s);
            const float accent = s % 4 == 0 ? 1.0f : 0.75f;
            if (!breakBar && hit(pat.kick, s)) kick(song.mix, pos, chill ? 0.55f : 0.9f);
            if (hit(pat.snare, s)) snare(song.mix, pos, (chill ? 0.25f : 0.45f) * (breakBar ? 0.7f : 1.0f), n, pat.rim);
            // Closed hats on odd sixteenths come 8 percent of a step late, 10 ms at 120 bpm, for a
            // slight swing.
            if (hit(pat.hat, s))
                hat(song.mix, pos + static_cast<std::size_t>((s % 2) * song.stepFrames * 0.08), 0.07f * accent, n,
                    false);
            if (!breakBar && hit(pat.openHat, s)) hat(song.mix, pos, 0.1f, n, true);
            const char bl = pat.bass[static_cast<std::size_t>(s)];
            // Break bars keep only the bass notes on steps 0 and 8; the kick, open hat and
            // arpeggio also stay out, and the snare plays softer.
            if (bl != '.' && !(breakBar && s % 8 != 0)) {
                // A note is held through the rests that follow it, up to 8 steps or the bar line.
                // In Chill the root on step 0 lasts 8 steps, and the one on step 8 lasts 4 until
                // the fifth enters.
                int len = 1;
                while (s + len < 16 && pat.bass[static_cast<std::size_t>(s + len)] == '.' && len < 8) ++len;
                // The fifth is measured along the scale and not as a fixed 7 semitones: above
                // degree 1 in minor it is 6, which keeps the bass in key.
                const float midi = song.note(deg, -1) + (bl == 'o' ? 12.0f : 0.0f) +
                                   (bl == 'f' ? song.note(deg + 4, -1) - song.note(deg, -1) : 0.0f);
                bass(song.mix, pos, step * static_cast<float>(len) * 0.85f, midi, 0.5f);
            }
        }
    }
    for (std::size_t i = 0; i < loopLength; ++i) song.mix[i] += room[i];
    Buffer().swap(room);

    // Take the fizz off the top, round the loop so the seam stays clean.
    OnePoleLowPass air;
    air.setCutoff(9000.0f);
    filterLoop(song.mix, [&](float x) { return air.process(x); });
    // Bringing the mix to a fixed level first makes the gentle saturation act alike on sparse and
    // dense songs.
    normalize(song.mix, 1.0f);
    for (float& x : song.mix) x = saturate(x, 1.3f);
    // Below the effects: the race is heard through the music, not the other way round.
    normalize(song.mix, 0.6f);
    return song.mix;
}

}  // namespace rl::content::synth
