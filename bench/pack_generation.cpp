// Cost of the asset pack's audio: composing a song, rendering its instrumental and vocals, and
// encoding them as Ogg Vorbis. Counters give seconds of audio made per second of work.
#include <benchmark/benchmark.h>

#include "audio/OggWriter.h"
#include "charts/SongAudio.h"
#include "charts/Songs.h"

namespace {

// Registers four Google Benchmark cases that share one song, so their costs can be compared stage
// by stage. Only the first case composes inside the timed loop; the render cases compose
// beforehand, and the encoding case also renders beforehand, which leaves each loop with just the
// stage it measures.
const pack::SongSpec& philly() {
    for (const auto& s : pack::songTable())
        if (s.folder == "philly") return s;
    // Reached when no folder matches; front() needs a non-empty table.
    return pack::songTable().front();
}

void BM_ComposeAndChart(benchmark::State& state) {
    for (auto _ : state) {
        auto plan = pack::composeSong(philly());
        benchmark::DoNotOptimize(pack::chartText(plan, pack::Difficulty::Hard));
    }
}
BENCHMARK(BM_ComposeAndChart)->Unit(benchmark::kMillisecond);

void BM_RenderInstrumental(benchmark::State& state) {
    auto plan = pack::composeSong(philly());
    for (auto _ : state) benchmark::DoNotOptimize(pack::renderInstrumental(plan).frames());
    // A rate counter is divided by the measured time: a 100 s song rendered 5 times in 2 s reads
    // 250.
    state.counters["audio_s_per_s"] =
        benchmark::Counter(plan.lengthSeconds() * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderInstrumental)->Unit(benchmark::kMillisecond);

void BM_RenderVocals(benchmark::State& state) {
    auto plan = pack::composeSong(philly());
    for (auto _ : state) benchmark::DoNotOptimize(pack::renderVocals(plan).frames());
    state.counters["audio_s_per_s"] =
        benchmark::Counter(plan.lengthSeconds() * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderVocals)->Unit(benchmark::kMillisecond);

void BM_EncodeOgg(benchmark::State& state) {
    auto plan = pack::composeSong(philly());
    auto audio = pack::renderInstrumental(plan);
    for (auto _ : state) benchmark::DoNotOptimize(pack::encodeOgg(audio, 0.3f, 1).size());
    // Takes the length from the rendered buffer, which is what the encoder consumes, rather than
    // from the plan.
    state.counters["audio_s_per_s"] =
        benchmark::Counter(audio.seconds() * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeOgg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
