/*
 * Measures the two sides of game sound: mixing many voices into an output block, and synthesizing
 * clips from their paths. The mixer benchmark plays one shared sine clip on all its voices and
 * changes their pitch before each block. The synthesis benchmarks take single clips, then the set
 * a race needs.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "content/audio/ClipRecipes.h"
#include "platform/audio/Mixer.h"

namespace {

rl::ClipPtr benchClip() {
    auto c = std::make_shared<rl::AudioClip>();
    std::vector<float> levels(44100);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
    c->setLevels(levels);
    return c;
}

// One SDL callback's worth (1024 frames, about 23 ms of sound) with N voices at changing pitch.
void BM_MixerCallback(benchmark::State& state) {
    rl::audio::Mixer m;
    auto clip = benchClip();
    std::vector<rl::audio::VoiceHandle> v;
    for (int i = 0; i < state.range(0); ++i)
        v.push_back(m.play(clip, 0.5f, 1.0f + 0.01f * static_cast<float>(i), true));
    std::vector<float> out(1024 * rl::audio::Mixer::kChannels);
    float p = 1.0f;
    for (auto _ : state) {
        // Sweeps the pitch from 1 to just past 2 in steps of 0.01, then starts over, so one sweep
        // takes about a hundred blocks. It replaces the staggered pitches the voices began with.
        p = p > 2.0f ? 1.0f : p + 0.01f;
        for (auto h : v) m.setPitch(h, p);
        m.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are sample frames, not single channel values, so the reported rate is frames mixed per
    // second.
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixerCallback)->Arg(8)->Arg(32)->Arg(64);

// The cost of making a clip at its first load.
void BM_SynthesizeClip(benchmark::State& state, const char* path) {
    for (auto _ : state) benchmark::DoNotOptimize(rl::content::synthesizeClip(path));
}
BENCHMARK_CAPTURE(BM_SynthesizeClip, engine_v8, "sounds/engine/v8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, crash, "sounds/crash1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, truck_horn, "sounds/horn/truck1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, race_track, "music/1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, menu_music, "music/menu1")->Unit(benchmark::kMillisecond);

// Everything a race loads: the families, its emitters' clips and one track.
void BM_SynthesizeRaceSet(benchmark::State& state) {
    // One iteration makes the whole set. The prefix test drops paths starting with "music/" except
    // "music/1", so "music/menu1" is left out.
    for (auto _ : state)
        for (const std::string& p : rl::content::allClipPaths())
            if (p.rfind("music/", 0) != 0 || p == "music/1") benchmark::DoNotOptimize(rl::content::synthesizeClip(p));
}
BENCHMARK(BM_SynthesizeRaceSet)->Unit(benchmark::kMillisecond);

}  // namespace
