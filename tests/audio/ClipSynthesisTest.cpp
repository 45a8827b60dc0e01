/*
 * Makes the game's sounds from their recipes and measures the samples, with no sound device or
 * mixer involved. One parameterised test puts every listed path through the same checks of level,
 * ends and repeatability, while the others look at the path list and at the engine loops in
 * particular. Engine sound is judged by its average and by the strength of single frequencies.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/audio/ClipRecipes.h"
#include "content/audio/EngineSynth.h"

namespace {

// Every recipe, one test each (they run in parallel under ctest).
class EveryClip : public ::testing::TestWithParam<std::string> {};

float largestStep(const std::vector<float>& s) {
    float m = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

TEST_P(EveryClip, IsMadeWithinFullScaleAndTheSameEveryTime) {
    const std::string& path = GetParam();
    rl::ClipPtr a = rl::content::synthesizeClip(path);
    ASSERT_NE(a, nullptr);
    // A clip this long also has samples, so front(), back() and the division by the size below are
    // valid.
    ASSERT_GT(a->seconds(), 0.1);
    EXPECT_EQ(a->name, path);
    const std::vector<float> levels = a->levels();
    float peak = 0.0f;
    double energy = 0.0;
    for (float x : levels) {
        ASSERT_TRUE(std::isfinite(x));
        peak = std::max(peak, std::fabs(x));
        energy += static_cast<double>(x) * x;
    }
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(std::sqrt(energy / static_cast<double>(levels.size())), 0.01);  // not silent
    if (rl::content::isLoopClip(path)) {
        // The jump from the last sample to the first is no bigger than the clip's own steps.
        EXPECT_LE(std::fabs(levels.front() - levels.back()), largestStep(levels)) << path;
    } else {
        // A one-shot starts and ends at silence.
        EXPECT_LT(std::fabs(levels.front()), 0.01f);
        // A one-shot that stops away from zero would end in a click.
        EXPECT_LT(std::fabs(levels.back()), 0.01f);
    }
    // A second synthesis must match sample for sample, so a recipe may not depend on unseeded
    // random numbers or on state left by an earlier call.
    rl::ClipPtr b = rl::content::synthesizeClip(path);
    EXPECT_EQ(a->samples, b->samples);
}

INSTANTIATE_TEST_SUITE_P(Recipes, EveryClip, ::testing::ValuesIn(rl::content::allClipPaths()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // sounds/nothing would become sounds_nothing. Paths that differ only
                             // in punctuation would clash, as the names must be unique.
                             std::string n = p.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(ClipSynthesis, UnknownPathMakesNothing) { EXPECT_EQ(rl::content::synthesizeClip("sounds/nothing"), nullptr); }

TEST(ClipSynthesis, EveryFamilyMemberAndTrackHasARecipe) {
    namespace c = rl::content::clips;
    // Family members are numbered from 1 to count, inclusive. Raising a count without adding the
    // recipe fails here.
    for (const c::Family& f : {c::kCrash, c::kHit, c::kSkid, c::kBlowOff, c::kBackfire, c::kTrafficPass, c::kCarHorn,
                               c::kMinibusHorn, c::kTruckHorn, c::kPoliceRadio, c::kThunder, c::kRaceMusic})
        for (int i = 1; i <= f.count; ++i) {
            const std::string path = std::string(f.prefix) + std::to_string(i);
            const auto all = rl::content::allClipPaths();
            EXPECT_NE(std::find(all.begin(), all.end(), path), all.end()) << path;
        }
}

// Strength of one frequency in a signal (single-bin DFT), as a fraction of full scale.
double level(const std::vector<float>& x, double hz) {
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double ph = 2.0 * 3.14159265358979 * hz * static_cast<double>(i) / 44100.0;
        // 44100 is the sample rate the clips are made at; another rate would shift the frequency
        // measured.
        re += x[i] * std::cos(ph);
        im -= x[i] * std::sin(ph);
    }
    // Combining both sums makes the result independent of phase. The factor 2 / N gives a sine of
    // amplitude 0.5 a level of 0.5 when it fits a whole number of cycles.
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(x.size());
}

TEST(ClipSynthesis, EngineLoopsCarryNoOffset) {
    for (std::string_view path :
         {rl::content::clips::kEngineInline4, rl::content::clips::kEngineV6, rl::content::clips::kEngineV8,
          rl::content::clips::kEngineHeavy, rl::content::clips::kEngineV12}) {
        const rl::ClipPtr clip = rl::content::synthesizeClip(path);
        ASSERT_NE(clip, nullptr) << path;
        double sum = 0.0, squares = 0.0;
        for (const std::int16_t s : clip->samples) {
            sum += s;
            squares += static_cast<double>(s) * s;
        }
        const double n = static_cast<double>(clip->samples.size());
        // Both figures are in raw 16-bit units, so their ratio does not depend on loudness: with
        // an RMS of 4000 the mean must stay below 20.
        const double mean = sum / n, rms = std::sqrt(squares / n);
        EXPECT_LT(std::fabs(mean), 0.005 * rms) << path << ": offset " << mean / rms * 100.0 << " % of the RMS";
    }
}

TEST(ClipSynthesis, EngineLoopIsRichInFiringHarmonicsNotASingleTone) {
    rl::content::synth::EngineRecipe r;
    r.firingHz = 50.0f;  // 882 frames per firing
    const auto b = rl::content::synth::synthEngine(r, 1.0);
    // 44100 / 882 is 50 Hz, so in one second every harmonic completes whole cycles and does not
    // leak into its neighbours.
    const double hz = 44100.0 / 882.0;
    double strongest = 0.0;
    for (int h = 1; h <= 12; ++h) strongest = std::max(strongest, level(b, hz * h));
    // 30 dB below is a factor of 10^(-30/20), about 0.0316.
    int strong = 0;  // harmonics within 30 dB of the strongest
    for (int h = 1; h <= 12; ++h)
        if (level(b, hz * h) > strongest * 0.0316) ++strong;
    EXPECT_GE(strong, 5);
    // Between the harmonics there is noise too, but much less.
    EXPECT_LT(level(b, hz * 3.5), strongest * 0.1);
}

}  // namespace
