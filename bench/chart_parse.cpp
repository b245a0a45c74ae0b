// Chart parsing: the largest chart of the generated pack and a synthetic 10,000-note chart, with
// the heap bytes a parsed record keeps; and the per-frame work of the song clock and the judgement,
// which must not allocate.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "Conductor.h"
#include "EtternaFunctions.h"
#include "MusicBeatState.h"
#include "Ratings.h"
#include "Song.h"
#include "core/Json.h"
#include "core/Trace.h"

// [SECTION] Heap accounting: every allocation of the process is counted.
namespace {
// Bytes requested and not yet freed, without the 16-byte headers. Atomic, like the count below, so
// allocations on several threads add up.
std::atomic<long long> liveBytes{0};
// Only goes up, so the difference of two readings counts the allocations between them, even those
// freed since.
std::atomic<long long> allocations{0};
}  // namespace

// Stores the requested size in a 16-byte header and returns the address just past it, so delete
// knows how much to subtract. A request for 40 bytes takes 56 from malloc and adds 40 to
// liveBytes. A full 16 bytes keeps the result on malloc's 16-byte alignment. The standard array
// form forwards here and is counted too.
void* operator new(std::size_t n) {
    void* p = std::malloc(n + 16);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    liveBytes += static_cast<long long>(n);
    ++allocations;
    return static_cast<char*>(p) + 16;
}
// Steps back over the header to find the size and the address malloc gave, so it must only receive
// pointers made by the operator new above. Null has no header and returns first.
void operator delete(void* p) noexcept {
    if (!p) return;
    char* base = static_cast<char*>(p) - 16;
    liveBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(base));
    std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The largest chart file of the pack.
std::filesystem::path largestChart() {
    // Stays empty when the data folder is missing or holds no .json file with content; the caller
    // then skips the benchmark.
    std::filesystem::path best;
    std::uintmax_t size = 0;
    const auto data = std::filesystem::path(BENCH_PACK_DIR) / "assets" / "data";
    if (!std::filesystem::exists(data)) return best;
    for (const auto& e : std::filesystem::recursive_directory_iterator(data)) {
        if (e.path().extension() != ".json" || !e.is_regular_file()) continue;
        if (e.file_size() > size) {
            size = e.file_size();
            best = e.path();
        }
    }
    return best;
}

// 625 sections of 16 notes, a tempo change every 64 sections, holds on every fourth note.
std::string syntheticChart(int notes) {
    eng::List sections;
    // Runs on across the sections, 150 ms a note: the last of 10,000 notes lands at 9999 * 150 +
    // 0.25 = 1,499,850.25 ms.
    double t = 0;
    for (int s = 0; s * 16 < notes; ++s) {
        eng::List entries;
        for (int i = 0; i < 16 && s * 16 + i < notes; ++i, t += 150)
            entries.push_back(eng::lst({t + 0.25, (s * 16 + i) % 8, i % 4 == 0 ? 300.0 : 0.0}));
        // Integer division steps the tempo: sections 0 to 63 carry 100, 64 to 127 carry 101, and
        // those from 576 on carry 109. Only the first section of such a block sets changeBPM, ten
        // in 625 sections.
        eng::Value sec = eng::rec({{"sectionNotes", eng::Value::list(std::move(entries))},
                                   {"lengthInSteps", 16},
                                   {"typeOfSection", 0},
                                   {"mustHitSection", s % 2 == 0},
                                   {"bpm", 100 + s / 64},
                                   {"changeBPM", s % 64 == 0},
                                   {"altAnim", false}});
        sections.push_back(sec);
    }
    eng::Value song = eng::rec({{"song", "Synthetic"},
                                {"notes", eng::Value::list(std::move(sections))},
                                {"bpm", 100},
                                {"needsVoices", true},
                                {"speed", 2.5},
                                {"player1", "bf"},
                                {"player2", "dad"}});
    return eng::toJson(eng::rec({{"song", song}}));
}

void parse(benchmark::State& state, const std::string& text) {
    eng::TraceCapture quiet;
    long long kept = 0;
    for (auto _ : state) {
        // Read again in each iteration, once the previous song has been destroyed. Taking the
        // difference while this song is alive leaves out what the parser allocated and freed
        // again. The time measured covers destroying the record as well as parsing.
        const long long before = liveBytes.load();
        std::string error;
        eng::Value song = Song::parseChartFile(text, &error);
        kept = liveBytes.load() - before;
        if (song.isNull()) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(song);
    }
    state.counters["file_bytes"] = double(text.size());
    state.counters["record_heap_bytes"] = double(kept);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseLargestPackChart(benchmark::State& state) {
    const auto path = largestChart();
    if (path.empty()) {
        state.SkipWithError("no generated pack");
        return;
    }
    state.SetLabel(path.parent_path().filename().string() + "/" + path.filename().string());
    parse(state, readFile(path));
}
BENCHMARK(BM_ParseLargestPackChart)->Unit(benchmark::kMillisecond);

void BM_ParseSynthetic10000Notes(benchmark::State& state) { parse(state, syntheticChart(10000)); }
BENCHMARK(BM_ParseSynthetic10000Notes)->Unit(benchmark::kMillisecond);

void BM_TempoMapSynthetic(benchmark::State& state) {
    eng::TraceCapture quiet;
    std::string error;
    eng::Value song = Song::parseChartFile(syntheticChart(10000), &error);
    for (auto _ : state) Conductor::mapBPMChanges(song);
    state.counters["changes"] = double(Conductor::bpmChangeMap.size());
}
BENCHMARK(BM_TempoMapSynthetic)->Unit(benchmark::kMicrosecond);

// One frame of a screen's step tracking over a tempo map of 10 changes, and the judgement of one
// hit; the counter reports allocations per iteration (0 expected).
void BM_FrameStepTracking(benchmark::State& state) {
    Conductor::bpmChangeMap.clear();
    // At 100 BPM a step, a quarter of a beat, lasts 150 ms, so 64 steps take 9600 ms and the two
    // positions agree. The last entry is step 576 at 86,400 ms, inside the 100,000 ms that t runs
    // through below.
    for (int i = 0; i < 10; ++i) Conductor::bpmChangeMap.push_back({i * 64, i * 9600.0, 100.0});
    auto screen = std::make_shared<MusicBeatState>();
    double t = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        Conductor::songPosition = t;
        t += 8.3;
        if (t > 100000) t = 0;
        screen->update(1.0 / 120);
        benchmark::DoNotOptimize(screen->curStep);
    }
    // An average over the run: one allocation in 1000 iterations shows as 0.001, so a small
    // fraction still means that something allocated.
    state.counters["allocs_per_frame"] = double(allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_FrameStepTracking);

void BM_JudgeOneHit(benchmark::State& state) {
    double offset = -170;
    const long long before = allocations.load();
    for (auto _ : state) {
        // Sweeps negative and positive offsets in steps of 0.7: the first is -169.3, the last of a
        // sweep about 170.2, and the next goes back to -170.
        offset = offset > 170 ? -170 : offset + 0.7;
        benchmark::DoNotOptimize(Ratings::CalculateRating(offset));
        benchmark::DoNotOptimize(EtternaFunctions::wife3(-offset, Conductor::timeScale));
    }
    state.counters["allocs_per_hit"] = double(allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_JudgeOneHit);

}  // namespace

BENCHMARK_MAIN();
