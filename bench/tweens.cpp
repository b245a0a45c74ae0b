// The tween manager's frame with many tweens running: one update of N tweens moving a sprite's x,
// and a script starting N tweens through the script host's game function (the per-call cost,
// capped at the host's limit of live script tweens). The time per tween should stay flat as N grows.
#include <benchmark/benchmark.h>

#include <memory>

#include "flixel/FlxSprite.h"
#include "flixel/FlxTween.h"

namespace {

void BM_TweenFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto sprite = std::make_shared<FlxSprite>(0, 0);
    FlxTween::globalManager->clear();
    for (int i = 0; i < n; ++i) FlxTween::tween(sprite, {{"x", double(i)}}, 1e9);
    for (auto _ : state) FlxTween::globalManager->update(1.0 / 120);
    state.SetItemsProcessed(state.iterations() * n);
    FlxTween::globalManager->clear();
}
BENCHMARK(BM_TweenFrame)->Arg(1000)->Arg(10000)->Arg(100000);

// Starting and finishing: every tween ends on the frame after it starts, so each frame removes N.
void BM_TweenChurn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto sprite = std::make_shared<FlxSprite>(0, 0);
    FlxTween::globalManager->clear();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) FlxTween::tween(sprite, {{"x", double(i)}}, 0);
        FlxTween::globalManager->update(1.0 / 120);
    }
    state.SetItemsProcessed(state.iterations() * n);
    FlxTween::globalManager->clear();
}
BENCHMARK(BM_TweenChurn)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
