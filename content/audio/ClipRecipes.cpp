/*
 * Maps each sound's resource path to a function that synthesises its samples, along with whether
 * the clip loops. The table is built once, on first use, and holds only the functions, so looking
 * up a path or its loop flag synthesises nothing. synthesizeClip finds the entry, runs its
 * function and wraps the samples in a new clip. A new sound needs an entry in recipes(), since all
 * three public functions answer from that table alone.
 */
#include "content/audio/ClipRecipes.h"

#include <functional>
#include <string>

#include "content/audio/EffectSynth.h"
#include "content/audio/EngineSynth.h"
#include "content/audio/MusicSynth.h"

namespace rl::content {
namespace {

using synth::Buffer;

// One row of the table; make does the costly work and runs only when a clip is asked for.
struct Recipe {
    std::string path;
    bool loop;
    std::function<Buffer()> make;
};

// Members count from 1 and the number is not padded: the prefix "sounds/crash" with i = 2 gives
// "sounds/crash2".
std::string numbered(const clips::Family& f, int i) { return std::string(f.prefix) + std::to_string(i); }

// Pitch 1 is the loop as made, about 2500-3000 rpm; the driving model takes it to about
// twice that near the limiter, where racing engines live.
synth::EngineRecipe engineInline4() {
    synth::EngineRecipe r;  // a small four revving high and raspy
    r.cylinders = 4;
    // A four-stroke cylinder fires every second turn, so rpm is firingHz * 120 / cylinders: here
    // 100 * 120 / 4 = 3000. Changing the cylinder count alone would therefore shift the speed that
    // pitch 1 stands for.
    r.firingHz = 100.0f;
    r.thumpHz = 160.0f;
    r.thumpDecay = 0.004f;
    r.resonanceHz = 900.0f;
    r.resonanceDecay = 0.002f;
    r.resonanceLevel = 1.0f;
    r.kickLevel = 1.0f;
    r.humLevel = 0.1f;
    r.noiseLevel = 0.3f;
    r.toneHz = 5000.0f;
    r.drive = 2.2f;
    r.seed = 11;
    return r;
}
synth::EngineRecipe engineV6() {
    // Fields not set in a recipe, here kickLevel and the two spreads, keep EngineRecipe's
    // defaults, so a change to those defaults is heard in this engine too.
    synth::EngineRecipe r;  // a smooth six
    r.cylinders = 6;
    r.firingHz = 140.0f;
    r.thumpHz = 220.0f;
    r.thumpDecay = 0.003f;
    r.resonanceHz = 750.0f;
    r.resonanceDecay = 0.0018f;
    r.resonanceLevel = 1.0f;
    r.humLevel = 0.1f;
    r.noiseLevel = 0.18f;
    r.toneHz = 4500.0f;
    r.drive = 1.8f;
    r.seed = 12;
    return r;
}
synth::EngineRecipe engineV8() {
    synth::EngineRecipe r;  // a cross-plane eight: deep, loping, uneven
    r.cylinders = 8;
    r.firingHz = 160.0f;
    r.thumpHz = 200.0f;
    r.thumpDecay = 0.004f;
    r.resonanceHz = 520.0f;
    r.resonanceDecay = 0.0025f;
    r.resonanceLevel = 1.0f;
    r.kickLevel = 0.9f;
    r.noiseLevel = 0.16f;
    // The widest spreads of the recipes that set them, for the uneven beat; the twelve, with 0.01
    // and 0.06, stays close to regular.
    r.timingSpread = 0.12f;
    r.levelSpread = 0.3f;
    r.humLevel = 0.12f;
    r.toneHz = 3500.0f;
    r.drive = 2.4f;
    r.seed = 13;
    return r;
}
synth::EngineRecipe engineHeavy() {
    synth::EngineRecipe r;  // a big diesel six of the trucks and SUVs: slow, knocking, gruff
    r.cylinders = 6;
    // 85 * 120 / 6 = 1700 rpm at pitch 1, lower than the other four engines, which lie between
    // 2400 and 3000.
    r.firingHz = 85.0f;
    r.thumpHz = 120.0f;
    r.thumpDecay = 0.006f;
    r.resonanceHz = 380.0f;
    r.resonanceDecay = 0.003f;
    r.resonanceLevel = 0.9f;
    r.kickLevel = 1.3f;  // the diesel knock
    r.noiseLevel = 0.35f;
    r.timingSpread = 0.04f;
    r.levelSpread = 0.18f;
    r.humLevel = 0.15f;
    r.toneHz = 2800.0f;
    r.drive = 2.6f;
    r.seed = 15;
    return r;
}
synth::EngineRecipe engineV12() {
    synth::EngineRecipe r;  // a twelve: fast, even, a howl more than a rumble
    r.cylinders = 12;
    r.firingHz = 250.0f;
    r.thumpHz = 330.0f;
    r.thumpDecay = 0.0022f;
    r.resonanceHz = 1300.0f;
    r.resonanceDecay = 0.0012f;
    r.resonanceLevel = 1.2f;
    r.noiseLevel = 0.1f;
    r.timingSpread = 0.01f;
    r.levelSpread = 0.06f;
    r.humLevel = 0.12f;
    r.toneHz = 6000.0f;
    r.drive = 1.8f;
    r.seed = 14;
    return r;
}

synth::MusicRecipe menuTune() {
    synth::MusicRecipe m;  // relaxed, major sevenths: C F Am G
    m.bpm = 96.0f;
    m.bars = 16;
    m.keyRoot = 60;
    m.minor = false;
    // Chords are steps of the key's scale counted from 0, not semitones: in C major 0, 3, 5, 4 are
    // C, F, A and G.
    m.progression = {0, 3, 5, 4};
    m.sevenths = true;
    m.groove = synth::Groove::Chill;
    m.leadFrom = 4;
    m.leadTo = 15;
    m.leadVoice = 2;
    m.arpeggio = false;
    m.breakBars = 0;
    m.seed = 101;
    return m;
}

std::vector<synth::MusicRecipe> raceTracks() {
    // The size must be at least clips::kRaceMusic.count, because recipes() indexes this list with
    // the track number less one. Fields left unset, such as minor and bars, take MusicRecipe's
    // defaults.
    std::vector<synth::MusicRecipe> t(4);
    // 1: night-drive synthwave in A minor, Am F C G.
    t[0].bpm = 118.0f;
    t[0].keyRoot = 57;
    // The same steps give other chords in another key: 0, 5, 2, 6 is A, F, C, G here and F, Db,
    // Ab, Eb in the next track.
    t[0].progression = {0, 5, 2, 6};
    t[0].groove = synth::Groove::Drive;
    t[0].leadVoice = 0;
    t[0].seed = 201;
    // 2: bright house in F minor, Fm Db Ab Eb.
    t[1].bpm = 124.0f;
    t[1].keyRoot = 53;
    t[1].progression = {0, 5, 2, 6};
    t[1].sevenths = true;
    t[1].groove = synth::Groove::House;
    t[1].leadVoice = 2;
    t[1].seed = 202;
    // 3: a rock pulse in E minor, Em C G D.
    t[2].bpm = 132.0f;
    t[2].keyRoot = 52;
    t[2].progression = {0, 5, 2, 6};
    t[2].barsPerChord = 1;
    t[2].groove = synth::Groove::Rock;
    t[2].leadVoice = 1;
    t[2].arpeggio = false;
    t[2].seed = 203;
    // 4: a funky D dorian-flavoured minor, Dm7 Gm7 Bbmaj7 Am7.
    t[3].bpm = 108.0f;
    t[3].keyRoot = 50;
    t[3].progression = {0, 3, 5, 4};
    t[3].sevenths = true;
    t[3].groove = synth::Groove::Funk;
    t[3].leadVoice = 0;
    t[3].seed = 204;
    return t;
}

const std::vector<Recipe>& recipes() {
    // A function-local static is initialised once even when several threads arrive together. The
    // list never changes afterwards, so the pointers that find returns stay valid.
    static const std::vector<Recipe> all = [] {
        std::vector<Recipe> r;
        r.push_back({std::string(clips::kEngineInline4), true, [] { return synth::synthEngine(engineInline4()); }});
        r.push_back({std::string(clips::kEngineV6), true, [] { return synth::synthEngine(engineV6()); }});
        r.push_back({std::string(clips::kEngineV8), true, [] { return synth::synthEngine(engineV8()); }});
        r.push_back({std::string(clips::kEngineHeavy), true, [] { return synth::synthEngine(engineHeavy()); }});
        r.push_back({std::string(clips::kEngineV12), true, [] { return synth::synthEngine(engineV12()); }});
        // Paths count from 1 but the synthesiser from 0: "sounds/horn_car_2" calls
        // synthHornLoop(1). i is captured by value because the function runs long after this loop
        // has ended.
        for (int i = 1; i <= clips::kPlayerHorn.count; ++i)
            r.push_back({numbered(clips::kPlayerHorn, i), true, [i] { return synth::synthHornLoop(i - 1); }});
        r.push_back({std::string(clips::kAmbulanceSiren), true, [] { return synth::synthSirenHiLo(); }});
        r.push_back({std::string(clips::kPoliceSiren), true, [] { return synth::synthSirenWail(); }});
        r.push_back({std::string(clips::kRain), true, [] { return synth::synthRain(); }});
        r.push_back({std::string(clips::kGuiWhoosh), false, [] { return synth::synthWhoosh(); }});
        r.push_back({std::string(clips::kGuiCoin), false, [] { return synth::synthCoin(); }});
        r.push_back({std::string(clips::kMenuMusic), true, [] { return synth::synthMusic(menuTune()); }});
        for (int i = 1; i <= clips::kRaceMusic.count; ++i)
            r.push_back({numbered(clips::kRaceMusic, i), true,
                         [i] { return synth::synthMusic(raceTracks()[static_cast<std::size_t>(i - 1)]); }});
        // Adds a numbered family of one-shots; the loop flag is fixed to false, which is why the
        // player's horns and the race music have loops of their own above. The stored functions
        // copy make and i, as both are gone by the time a clip is made.
        auto family = [&r](const clips::Family& f, std::function<Buffer(int)> make) {
            for (int i = 1; i <= f.count; ++i) r.push_back({numbered(f, i), false, [make, i] { return make(i); }});
        };
        // Each variant passes its own number, the base plus i, so crash2 gets 302. The bases lie
        // 10 apart, which keeps the numbers distinct for families of up to ten.
        family(clips::kCrash, [](int i) { return synth::synthCrash(300u + static_cast<unsigned>(i)); });
        family(clips::kHit, [](int i) { return synth::synthHit(310u + static_cast<unsigned>(i)); });
        // The first two skids are the short launch squeals.
        family(clips::kSkid, [](int i) {
            // skid1 gets 0.9, skid2 gets 0.75, and skid3 and any added later get 1.4.
            return synth::synthSkid(320u + static_cast<unsigned>(i), i == 1 ? 0.9 : i == 2 ? 0.75 : 1.4);
        });
        family(clips::kBlowOff, [](int i) { return synth::synthBlowOff(330u + static_cast<unsigned>(i)); });
        family(clips::kBackfire, [](int i) { return synth::synthBackfire(340u + static_cast<unsigned>(i)); });
        family(clips::kTrafficPass, [](int i) { return synth::synthTrafficPass(350u + static_cast<unsigned>(i)); });
        // The horns take a kind and a variant counted from 0 instead of a base number.
        family(clips::kCarHorn, [](int i) { return synth::synthHorn(synth::HornKind::Car, i - 1); });
        family(clips::kMinibusHorn, [](int i) { return synth::synthHorn(synth::HornKind::Minibus, i - 1); });
        family(clips::kTruckHorn, [](int i) { return synth::synthHorn(synth::HornKind::Truck, i - 1); });
        family(clips::kPoliceRadio, [](int i) { return synth::synthPoliceRadio(360u + static_cast<unsigned>(i)); });
        family(clips::kThunder, [](int i) { return synth::synthThunder(370u + static_cast<unsigned>(i)); });
        return r;
    }();
    return all;
}

// Matches the whole path exactly; if two entries shared a path, the first would win and the second
// could not be reached.
const Recipe* find(std::string_view path) {
    for (const Recipe& r : recipes())
        if (r.path == path) return &r;
    return nullptr;
}

}  // namespace

ClipPtr synthesizeClip(std::string_view path) {
    const Recipe* r = find(path);
    if (!r) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = r->path;
    // Must be the rate the synthesiser counts its frames in, or the clip would play at the wrong
    // speed and pitch.
    clip->sampleRate = synth::kRate;
    // Runs the whole synthesis on each call; nothing is cached here, so a caller that wants the
    // clip again should keep it.
    clip->setLevels(r->make());
    return clip;
}

std::vector<std::string> allClipPaths() {
    std::vector<std::string> out;
    for (const Recipe& r : recipes()) out.push_back(r.path);
    return out;
}

// An unknown path gives false, the same answer as a one-shot.
bool isLoopClip(std::string_view path) {
    const Recipe* r = find(path);
    return r && r->loop;
}

}  // namespace rl::content
