#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/audio/Dsp.h"

namespace rl::content::synth {

/// Accompaniment styles: drum and bass patterns.
enum class Groove { Chill, Drive, House, Rock, Funk };

/// One looping music track, written as a key, a chord progression and a groove; the melody is
/// composed from a seeded motif fitted to each chord. The loop is a whole number of bars and
/// every note that rings past the end is heard at the start, so the track repeats without a seam.
struct MusicRecipe {
    float bpm = 120.0f;
    int bars = 16;
    /// Tonic as a MIDI note (57 = A3) and the mode.
    int keyRoot = 57;
    bool minor = true;
    /// Scale degrees (0 = tonic) of the chords, one per `barsPerChord` bars, repeated.
    std::vector<int> progression{0, 5, 2, 6};
    int barsPerChord = 2;
    bool sevenths = false;
    Groove groove = Groove::Drive;
    /// Bars (from 0) in which the lead melody plays, as [first, last].
    int leadFrom = 4;
    int leadTo = 15;
    /// Only every other four bars of that span (call and rest), so the tune does not tire.
    bool leadAlternate = true;
    /// A sixteenth-note arpeggio over the chords.
    bool arpeggio = true;
    /// Lead timbre: 0 = soft saw, 1 = square, 2 = bell.
    int leadVoice = 0;
    /// Bars at the start with drums held back (no kick), so the loop breathes.
    int breakBars = 2;
    std::uint64_t seed = 1;
};

Buffer synthMusic(const MusicRecipe& recipe);

}  // namespace rl::content::synth
