// The play screen playing a song headless on a stepped clock at 120 Hz, bot play, drawing every
// frame at 1280x720: the densest chart of the generated pack (with its own tracks on the loopback
// output) and synthetic charts of 500, 5,000 and 50,000 notes at about 85 notes a second (one note
// spawns per frame, so about 300 are on screen; these play without a track, on the frame clock).
// Each screen goes through its own set-up and countdown; the frames measured are those with the
// most notes on screen. Per frame it reports the CPU time of the update step and of our draw
// submission (the screen's draw building the cameras' quad queues, timed on its own), the whole
// draw with its GL calls (the game's draw and the window's) and the time a glFinish then waits, the allocations of the
// update (steady frames, frames that spawn a note, frames with a judgement) and of the draw, and the peak memory
// against the title screen's (with the resident size after the screen's set-up and the peak up to then).
//
//   cd build/release/pack && taskset -c 3 ../bench/bench_play_loop [measured frames] [run name part]
// (BENCH_PACKING=0: textures stored whole.)
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Boyfriend.h"
#include "Character.h"
#include "Conductor.h"
#include "Note.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "PlayStateChangeables.h"
#include "PlayerSettings.h"
#include "Song.h"
#include "TitleState.h"
#include "assets/AssetLibrary.h"
#include "assets/AssetManifest.h"
#include "assets/LimeAssets.h"
#include "assets/ManifestWriter.h"
#include "audio/AudioOutput.h"
#include "core/Memory.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/FileSystem.h"
#include "core/FlxSave.h"
#include "core/Json.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "gfx/Texture.h"
#include "gfx/Stage.h"
#include "gfx/Window.h"

// --- allocation counting -----------------------------------------------------------------------
// With BENCH_ALLOC_TRACE=<file>, the call stacks of the allocations made in the measured frames of
// the first synthetic chart go to that file (offsets in the program, for nm or addr2line).
static std::atomic<long> gAllocs{0};
static FILE* gTraceFile = nullptr;
static bool gTracing = false;
static thread_local bool gInTrace = false;
static void traceAlloc() {
    if (!gTracing || gInTrace) return;
    gInTrace = true;
    void* frames[14];
    int n = backtrace(frames, 14);
    std::fprintf(gTraceFile, "A");
    for (int i = 2; i < n; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) && info.dli_fbase)
            std::fprintf(gTraceFile, " %s+%lx",
                         std::strrchr(info.dli_fname, '/') ? std::strrchr(info.dli_fname, '/') + 1 : info.dli_fname,
                         (unsigned long)((char*)frames[i] - (char*)info.dli_fbase) - 1);
    }
    std::fprintf(gTraceFile, "\n");
    gInTrace = false;
}
void* operator new(std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    traceAlloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    traceAlloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Out of line: inlined where a standard allocator's call to operator new is in view, GCC pairs that call
// with the free below and warns of a mismatch it cannot see through (the operator new above is malloc).
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using bench_support::procKb;
using bench_support::registerPack;
using bench_support::resetPeak;

eng::Value sectionOf(std::vector<eng::Value> notes) {
    eng::Value s = eng::Value::record();
    s.set("sectionNotes", eng::Value::list(std::move(notes)));
    s.set("lengthInSteps", 16);
    s.set("mustHitSection", true);
    s.set("bpm", 150);
    s.set("changeBPM", false);
    s.set("altAnim", false);
    return s;
}

// `count` notes (hold pieces included) at `perSecond`, from 3.5 s on, every eighth a two-step hold.
eng::Value syntheticChart(int count, double perSecond) {
    const double bpm = 150, sectionMs = 60000.0 / bpm * 4, stepMs = 60000.0 / bpm / 4;
    std::vector<std::vector<eng::Value>> sections;
    double gap = 1000.0 / perSecond;
    int made = 0, i = 0;
    while (made < count) {
        double t = 3500 + gap * i;
        bool hold = i % 8 == 7 && count - made >= 3;
        double sus = hold ? stepMs * 2 : 0;
        size_t s = size_t(t / sectionMs);
        if (sections.size() <= s) sections.resize(s + 1);
        sections[s].push_back(eng::Value::list({eng::Value(t), eng::Value(i % 4), eng::Value(sus)}));
        made += hold ? 3 : 1;
        i += hold ? 3 : 1;
    }
    std::vector<eng::Value> list;
    for (auto& s : sections) list.push_back(sectionOf(std::move(s)));
    eng::Value song = eng::Value::record();
    song.set("song", "Synthetic");
    song.set("notes", eng::Value::list(std::move(list)));
    song.set("bpm", bpm);
    song.set("needsVoices", false);
    song.set("speed", 2.0);
    song.set("player1", "bf");
    song.set("player2", "dad");
    song.set("gfVersion", "gf");
    song.set("stage", "stage");
    song.set("noteStyle", "normal");
    song.set("validScore", false);
    return song;
}

// The hard chart of the pack with the most notes a second.
eng::Value densestPackChart(std::string* name) {
    eng::Value best;
    double bestRate = 0;
    for (auto& entry : std::filesystem::directory_iterator("assets/data")) {
        if (!entry.is_directory()) continue;
        std::string folder = entry.path().filename().string();
        std::ifstream f(entry.path() / (folder + "-hard.json"));
        if (!f) continue;
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::string err;
        eng::Value song = Song::parseChartFile(text, &err);
        if (song.isNull()) continue;
        double last = 0;
        int n = 0;
        if (auto* secs = song.get("notes").asList()) {
            for (auto& s : *secs)
                if (auto* ns = s.get("sectionNotes").asList())
                    for (auto& note : *ns)
                        if (auto* l = note.asList(); l && !l->empty()) {
                            ++n;
                            last = std::max(last, (*l)[0].asFloat());
                        }
        }
        if (last <= 0) continue;
        double rate = n / (last / 1000);
        if (rate > bestRate) {
            bestRate = rate;
            best = song;
            *name =
                folder + "-hard (" + std::to_string(n) + " chart notes, " + std::to_string(rate).substr(0, 4) + "/s)";
        }
    }
    return best;
}

struct Stats {
    std::vector<double> update, draw, finish, queue;
    std::vector<long> updAllocs, drawAllocs;
    std::vector<int> onScreen;
    std::vector<bool> judged, spawned;
};

double pct(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}
double mean(const std::vector<double>& v) {
    double t = 0;
    for (double x : v) t += x;
    return v.empty() ? 0 : t / double(v.size());
}

// Memory figures in kB: the process's peak, the title's resident size, and the texel storage of the
// live textures at the title and at most during the measured frames (on a software GL driver
// textures lie in the process's memory, so they are part of the peak).
struct Memory {
    long peakKb, steadyKb, titleKb, titleTexKb, songTexKb;
    long setUpKb, setUpPeakKb;  // resident after the screen's set-up, and the peak up to then
};

void report(const std::string& name, const Stats& s, const Memory& m) {
    std::vector<double> steadyAlloc, spawnAlloc, hitAlloc, drawA, steadyDrawA;
    for (size_t i = 0; i < s.update.size(); ++i) {
        auto a = double(s.updAllocs[i]);
        (s.judged[i] ? hitAlloc : s.spawned[i] ? spawnAlloc : steadyAlloc).push_back(a);
        drawA.push_back(double(s.drawAllocs[i]));
        if (!s.judged[i] && !s.spawned[i]) steadyDrawA.push_back(double(s.drawAllocs[i]));
    }
    std::vector<double> sum(s.update.size());
    for (size_t i = 0; i < sum.size(); ++i) sum[i] = s.update[i] + s.queue[i];
    double onScreen = 0;
    for (int n : s.onScreen) onScreen += n;
    onScreen /= double(std::max<size_t>(1, s.onScreen.size()));
    std::printf(
        "%s\n  notes on screen %.0f | update %.3f ms (p90 %.3f) | submission %.3f ms (p90 %.3f) | "
        "update+submission %.3f ms (p90 %.3f, mean %.3f)\n"
        "  draw with GL calls %.3f ms (p90 %.3f), finish wait %.3f ms\n"
        "  allocs/frame (median, mean): update steady %.0f/%.1f (%zu frames), with a spawn %.0f/%.1f (%zu), "
        "with a judgement %.0f/%.1f (%zu); draw %.0f/%.1f, steady %.0f\n"
        "  peak %ld MB (title %ld MB, +%ld MB), at the last frame %ld MB; of it live textures %ld MB (title %ld MB, "
        "+%ld MB)\n"
        "  after the set-up %ld MB (+%ld MB), its peak %ld MB (+%ld MB)\n",
        name.c_str(), onScreen, pct(s.update, 0.5), pct(s.update, 0.9), pct(s.queue, 0.5), pct(s.queue, 0.9),
        pct(sum, 0.5), pct(sum, 0.9), mean(sum), pct(s.draw, 0.5), pct(s.draw, 0.9), pct(s.finish, 0.5),
        pct(steadyAlloc, 0.5), mean(steadyAlloc), steadyAlloc.size(), pct(spawnAlloc, 0.5), mean(spawnAlloc),
        spawnAlloc.size(), pct(hitAlloc, 0.5), mean(hitAlloc), hitAlloc.size(), pct(drawA, 0.5), mean(drawA),
        pct(steadyDrawA, 0.5), m.peakKb / 1024, m.titleKb / 1024, (m.peakKb - m.titleKb) / 1024, m.steadyKb / 1024,
        m.songTexKb / 1024, m.titleTexKb / 1024, (m.songTexKb - m.titleTexKb) / 1024, m.setUpKb / 1024,
        (m.setUpKb - m.titleKb) / 1024, m.setUpPeakKb / 1024, (m.setUpPeakKb - m.titleKb) / 1024);
    std::fflush(stdout);
}

// Song time from which `frames` frames see the most notes within the spawn distance ahead.
double busiestStart(const std::vector<double>& times, int frames, double frameMs) {
    double best = 0;
    size_t bestCount = 0, hi = 0;
    for (size_t lo = 0; lo < times.size(); ++lo) {
        while (hi < times.size() && times[hi] < times[lo] + 3500) ++hi;
        if (hi - lo > bestCount) {
            bestCount = hi - lo;
            best = times[lo];
        }
    }
    return best - frames * frameMs / 2;
}

}  // namespace

int main(int argc, char** argv) {
    eng::returnLargeBlocksToTheSystem();  // as the game does
    int measured = argc > 1 ? std::max(10, std::atoi(argv[1])) : 280;
    // Runs whose name holds this text only (all when absent).
    std::string only = argc > 2 ? argv[2] : "";
    // BENCH_PACKING=0 stores every picture whole, to compare with packed textures.
    if (const char* p = std::getenv("BENCH_PACKING"); p && std::string(p) == "0") eng::gfx::Texture::setPacking(false);
    if (const char* t = std::getenv("BENCH_ALLOC_TRACE")) {
        gTraceFile = std::fopen(t, "w");
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder before the first traced allocation
    }
    // A save slot of our own: the title screen binds the player's slot name.
    bench_support::SteppedGame started = bench_support::startSteppedGame("/tmp/bench-play-loop-XXXXXX");
    if (!started.game) return 1;
    auto window = started.window;
    auto game = started.game;
    const std::string saveDir = started.saveDir;
    const double frameMs = 1000.0 / 120;
    // As the game's loop: a step, then the window draws the stage (cameras that need no picture of
    // their own are drawn only then) and swaps.
    auto present = [&] {
        window->renderFrame();
        window->swap();
    };
    auto frame = [&] {
        game->step(frameMs);
        present();
        eng::audio::renderMs(frameMs);
    };
    frame();

    // The charts first: they are the benchmark's input, not the game's memory.
    struct Run {
        std::string name;
        eng::Value song;
        bool withTracks;
    };
    std::vector<Run> runs;
    std::string densestName;
    eng::Value densest = densestPackChart(&densestName);
    if (!densest.isNull()) runs.push_back({"pack " + densestName, densest, true});
    for (int n : {500, 5000, 50000})
        runs.push_back({"synthetic " + std::to_string(n) + " notes", syntheticChart(n, 85), false});

    // The title screen as the memory baseline (it also fills the save slot's defaults).
    FlxG::switchState(std::make_shared<TitleState>());
    for (int i = 0; i < 240; ++i) frame();
    long titleKb = procKb("VmRSS:");
    const long titleTexKb = long(eng::gfx::Texture::liveBytes() / 1024);

    FlxG::save->set("botplay", true);
    FlxG::save->set("accuracyDisplay", true);
    FlxG::save->set("distractions", true);
    FlxG::save->set("downscroll", false);
    FlxG::save->set("scrollSpeed", 1);
    PlayerSettings::init();

    Clock::time_point tu, td;
    long au = 0, ad = 0;
    double updMs = 0, drawMs = 0;
    long updAllocs = 0, drawAllocs = 0;
    FlxG::signals.preUpdate.add([&] {
        tu = Clock::now();
        au = gAllocs.load();
    });
    FlxG::signals.postUpdate.add([&] {
        updMs += ms(Clock::now() - tu);
        updAllocs += gAllocs.load() - au;
    });
    FlxG::signals.preDraw.add([&] {
        td = Clock::now();
        ad = gAllocs.load();
    });
    FlxG::signals.postDraw.add([&] {
        drawMs += ms(Clock::now() - td);
        drawAllocs += gAllocs.load() - ad;
    });

    bool traced = false;
    for (auto& run : runs) {
        if (!only.empty() && run.name.find(only) == std::string::npos) continue;
        bool trace = gTraceFile && !run.withTracks && !traced;
        traced = traced || trace;
        resetPeak();
        playSession().SONG = run.song;
        playSession().isStoryMode = false;
        auto wanted = std::make_shared<PlayState>();
        FlxG::switchState(wanted);
        for (int i = 0; i < 600 && FlxG::state != wanted; ++i) frame();  // leaving transition
        // The set-up (pictures decoded and uploaded one after another) apart from the song.
        const long setUpKb = procKb("VmRSS:"), setUpPeakKb = procKb("VmHWM:");
        auto ps = std::dynamic_pointer_cast<PlayState>(FlxG::state);
        if (!ps) {
            std::fprintf(stderr, "no play screen\n");
            return 1;
        }
        // The countdown, up to the song's start.
        for (int i = 0; i < 2000 && !ps->songStarted; ++i) frame();
        if (!ps->songStarted) {
            std::fprintf(stderr, "%s: the song did not start\n", run.name.c_str());
            return 1;
        }
        if (!run.withTracks) {
            // No track of that name: the song clock runs on the frame time alone.
            if (FlxG::sound->music) FlxG::sound->music->stop();
            FlxG::sound->music = nullptr;
        }
        std::vector<double> times;  // read without making the waiting notes
        for (size_t i = 0; i < ps->unspawnNotes.size(); ++i)
            if (double t = ps->unspawnNotes.timeAt(i); !std::isnan(t)) times.push_back(t);
        double from = busiestStart(times, measured, frameMs);
        for (int i = 0; i < 200000 && Conductor::songPosition < from && FlxG::state == ps; ++i) frame();
        Stats st;
        long songTexKb = 0;
        for (int f = 0; f < measured && FlxG::state == ps; ++f) {
            updMs = drawMs = 0;
            updAllocs = drawAllocs = 0;
            int before = ps->totalPlayed;
            size_t waiting = ps->unspawnNotes.size();
            gTracing = trace;
            game->step(frameMs);
            auto r0 = Clock::now();
            present();
            drawMs += ms(Clock::now() - r0);
            gTracing = false;
            auto t0 = Clock::now();
            glFinish();
            st.finish.push_back(ms(Clock::now() - t0));
            songTexKb = std::max(songTexKb, long(eng::gfx::Texture::liveBytes() / 1024));
            st.update.push_back(updMs);
            st.draw.push_back(drawMs);
            st.updAllocs.push_back(updAllocs);
            st.drawAllocs.push_back(drawAllocs);
            st.onScreen.push_back(ps->notes ? ps->notes->countLiving() : 0);
            // Our part of the submission alone: the screen's draw building the camera queues (no GL).
            auto q0 = Clock::now();
            ps->draw();
            st.queue.push_back(ms(Clock::now() - q0));
            for (auto& cam : FlxG::cameras.list)
                if (cam) cam->clearQueue();
            st.judged.push_back(ps->totalPlayed != before);
            st.spawned.push_back(ps->unspawnNotes.size() != waiting);
            if (trace) std::fprintf(gTraceFile, "F %d %d\n", int(st.judged.back()), int(st.spawned.back()));
            eng::audio::renderMs(frameMs);
        }
        report(run.name, st,
               {procKb("VmHWM:"), procKb("VmRSS:"), titleKb, titleTexKb, songTexKb, setUpKb, setUpPeakKb});
    }
    FlxG::switchState(std::make_shared<FlxState>());
    frame();
    window->stage().removeChild(game.get());
    game.reset();
    eng::audio::closeOutput();
    std::filesystem::remove_all(saveDir);
    return 0;
}
