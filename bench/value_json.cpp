// Speed of the value layer on chart-sized data: JSON read and write, record lookups, and the
// copies the game makes when it passes records around.
#include <benchmark/benchmark.h>

#include <string>

#include "core/Json.h"
#include "core/Value.h"

namespace {

// A chart of `sections` sections with 16 notes each, shaped like the game's charts.
std::string makeChart(int sections) {
    std::string s = R"({"song":{"song":"Bench","bpm":150,"speed":2.1,"needsVoices":true,"player1":"bf",)"
                    R"("player2":"dad","notes":[)";
    for (int i = 0; i < sections; ++i) {
        if (i) s += ',';
        s += R"({"lengthInSteps":16,"typeOfSection":0,"mustHitSection":true,"sectionNotes":[)";
        for (int n = 0; n < 16; ++n) {
            if (n) s += ',';
            s += '[' + std::to_string(i * 1600 + n * 100) + ".5," + std::to_string(n % 8) + ",0]";
        }
        s += "]}";
    }
    s += "]}}";
    return s;
}

void BM_ParseChart(benchmark::State& state) {
    std::string chart = makeChart(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(eng::parseJson(chart));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chart.size()));
}
BENCHMARK(BM_ParseChart)->Arg(10)->Arg(200);

void BM_WriteChart(benchmark::State& state) {
    eng::Value v = *eng::parseJson(makeChart(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(eng::toJson(v));
}
BENCHMARK(BM_WriteChart)->Arg(10)->Arg(200);

void BM_RecordGet(benchmark::State& state) {
    eng::Value r = eng::Value::record();
    for (int i = 0; i < state.range(0); ++i) r.set("key" + std::to_string(i), i);
    std::string probe = "key" + std::to_string(state.range(0) / 2);
    for (auto _ : state) benchmark::DoNotOptimize(r.get(probe));
}
BENCHMARK(BM_RecordGet)->Arg(4)->Arg(64);

void BM_CopyValue(benchmark::State& state) {
    eng::Value v = *eng::parseJson(makeChart(200));
    for (auto _ : state) {
        eng::Value copy = v;  // shares storage
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyValue);

}  // namespace

BENCHMARK_MAIN();
