// The largest charts a play accepts, through the play screen's real set-up and countdown, headless
// at 1280x720 on a stepped clock: 100,000 plain notes (the bound on notes and hold pieces), and the
// hostile chart of 30,000 notes each held 1e9 ms, which the set-up cuts to the bound; a chart of one
// note gives the set-up's own memory. Each chart plays without a track (the silent stand-in), in a
// process of its own. Reported per chart: the set-up's time, the resident size and peak after the
// set-up and after 2 s of play (against an empty screen's resident size just before), and the peak
// when every waiting note is made at once (as handing the list to a script does).
//
//   cd build/release/pack && ../bench/bench_chart_bound
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "NoteQueue.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "assets/AssetLibrary.h"
#include "assets/AssetManifest.h"
#include "assets/LimeAssets.h"
#include "audio/AudioOutput.h"
#include "core/FlxSave.h"
#include "core/Memory.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxState.h"
#include "gfx/Stage.h"
#include "gfx/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench_support::procKb;
using bench_support::registerPack;
using bench_support::resetPeak;

// `count` notes at `gap` ms from 3 s on, each held `sustain` ms, 16 to a section, at 150 BPM.
eng::Value chart(int count, double gap, double sustain) {
    std::vector<eng::Value> sections, notes;
    for (int i = 0; i < count; ++i) {
        notes.push_back(eng::Value::list({eng::Value(3000 + gap * i), eng::Value(i % 8), eng::Value(sustain)}));
        if (notes.size() == 16 || i + 1 == count) {
            eng::Value s = eng::Value::record();
            s.set("sectionNotes", eng::Value::list(std::move(notes)));
            s.set("lengthInSteps", 16);
            s.set("mustHitSection", sections.size() % 2 == 0);
            sections.push_back(std::move(s));
            notes.clear();
        }
    }
    eng::Value song = eng::Value::record();
    song.set("song", "Bound Chart");
    song.set("notes", eng::Value::list(std::move(sections)));
    song.set("bpm", 150);
    song.set("needsVoices", false);
    song.set("speed", 2.0);
    song.set("player1", "bf");
    song.set("player2", "dad");
    song.set("gfVersion", "gf");
    song.set("stage", "stage");
    song.set("validScore", false);
    return song;
}

}  // namespace

struct Run {
    const char* name;
    int count;
    double gap, sustain;
};
const Run kRuns[] = {{"1 note (the set-up's own memory, for reference)", 1, 12, 0},
                     {"100,000 plain notes (the bound)", int(kMaxChartPieces), 12, 0},
                     {"30,000 notes held 1e9 ms each (cut to the bound)", 30000, 12, 1e9}};

int main(int argc, char** argv) {
    // Each chart in a process of its own, so one's freed memory is not the next one's baseline.
    if (argc < 2) {
        std::printf("bound: %zu notes and hold pieces a chart\n", kMaxChartPieces);
        std::fflush(stdout);
        for (size_t i = 0; i < std::size(kRuns); ++i)
            if (std::system((std::string("'") + argv[0] + "' " + std::to_string(i)).c_str()) != 0) return 1;
        return 0;
    }
    const size_t which = size_t(std::atoi(argv[1]));
    if (which >= std::size(kRuns)) return 1;
    eng::returnLargeBlocksToTheSystem();  // as the game does
    // A save slot of our own: the title screen binds the player's slot name.
    bench_support::SteppedGame started = bench_support::startSteppedGame("/tmp/bench-chart-bound-XXXXXX");
    if (!started.game) return 1;
    auto window = started.window;
    auto game = started.game;
    const std::string saveDir = started.saveDir;
    const double frameMs = 1000.0 / 120;
    auto frame = [&] {
        game->step(frameMs);
        window->renderFrame();
        window->swap();
        eng::audio::renderMs(frameMs);
    };
    frame();
    if (!FlxG::save) {
        FlxG::save = std::make_shared<FlxSave>();
        FlxG::save->bind("bench", saveDir);
    }
    FlxG::save->set("botplay", true);
    PlayerSettings::init();

    {
        const Run& run = kRuns[which];
        // The chart is the benchmark's input: made before the baseline.
        playSession().SONG = chart(run.count, run.gap, run.sustain);
        FlxG::switchState(std::make_shared<FlxState>());
        for (int i = 0; i < 30; ++i) frame();
        const long baseKb = procKb("VmRSS:");
        resetPeak();
        const auto t0 = Clock::now();
        auto wanted = std::make_shared<PlayState>();
        FlxG::switchState(wanted);
        for (int i = 0; i < 600 && FlxG::state != wanted; ++i) frame();
        const double setUpMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        auto ps = std::dynamic_pointer_cast<PlayState>(FlxG::state);
        if (!ps) {
            std::fprintf(stderr, "no play screen\n");
            return 1;
        }
        const long setUpKb = procKb("VmRSS:"), setUpPeakKb = procKb("VmHWM:");
        const size_t waiting = ps->unspawnNotes.size() + (ps->notes ? ps->notes->members.size() : 0);
        for (int i = 0; i < 2000 && !ps->songStarted; ++i) frame();
        for (int i = 0; i < 240; ++i) frame();
        const long playKb = procKb("VmRSS:"), playPeakKb = procKb("VmHWM:");
        size_t made = 0;
        for (const auto& n : ps->unspawnNotes) made += n != nullptr;
        const long allKb = procKb("VmRSS:"), allPeakKb = procKb("VmHWM:");
        std::printf(
            "%s\n  notes and pieces %zu; set-up %.0f ms\n"
            "  after the set-up %ld MB (+%ld MB over an empty screen), peak %ld MB (+%ld MB)\n"
            "  after 2 s of play %ld MB (+%ld MB), peak %ld MB (+%ld MB)\n"
            "  every waiting note made (%zu) %ld MB (+%ld MB), peak %ld MB (+%ld MB)\n",
            run.name, waiting, setUpMs, setUpKb / 1024, (setUpKb - baseKb) / 1024, setUpPeakKb / 1024,
            (setUpPeakKb - baseKb) / 1024, playKb / 1024, (playKb - baseKb) / 1024, playPeakKb / 1024,
            (playPeakKb - baseKb) / 1024, made, allKb / 1024, (allKb - baseKb) / 1024, allPeakKb / 1024,
            (allPeakKb - baseKb) / 1024);
        std::fflush(stdout);
        ps.reset();
        wanted.reset();
        FlxG::switchState(std::make_shared<FlxState>());
        for (int i = 0; i < 30; ++i) frame();
    }
    playSession().SONG = eng::Value();
    std::filesystem::remove_all(saveDir);
    return 0;
}
