// The play screen playing a song headless on a stepped clock at 120 Hz, bot play, drawing every
// frame at 1280x720: the densest chart of the generated pack and synthetic charts of 500, 5,000 and
// 50,000 notes at about 85 notes a second (one note spawns per frame, so about 300 are on screen).
// Per frame it reports the CPU time of the update step and of our draw submission (the screen's
// draw building the cameras' quad queues, timed on its own), the whole draw with its GL calls and
// the time a glFinish then waits, the allocations of the update and of the draw, and the peak memory
// against the title screen's.
//
//   cd build/release/pack && SDL_VIDEODRIVER=offscreen ../bench/bench_play_loop [measured frames]
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Boyfriend.h"
#include "Character.h"
#include "Conductor.h"
#include "Note.h"
#include "PlayState.h"
#include "PlayStateChangeables.h"
#include "PlayerSettings.h"
#include "Song.h"
#include "TitleState.h"
#include "assets/AssetLibrary.h"
#include "assets/AssetManifest.h"
#include "assets/LimeAssets.h"
#include "assets/ManifestWriter.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/FileSystem.h"
#include "core/FlxSave.h"
#include "core/Json.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxCameraImpl.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "gfx/Window.h"

// --- allocation counting -----------------------------------------------------------------------
static std::atomic<long> gAllocs{0};
void* operator new(std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

long procKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    size_t n = std::string(field).size();
    while (std::getline(f, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return 0;
}
void resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

bool registerPack() {
    for (const std::string& lib : eng::standardLibraryNames()) {
        if (lime::Assets::hasLibrary(lib)) continue;
        lime::AssetManifest manifest;
        std::string error;
        if (lime::AssetManifest::fromFile(std::filesystem::path("manifest") / (lib + ".json"), manifest, &error) !=
            lime::AssetManifest::Status::Ok)
            return false;
        auto library = lime::AssetLibrary::fromManifest(manifest, lib, &error);
        if (!library) return false;
        lime::Assets::registerLibrary(lib, library);
    }
    return true;
}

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

// Turns the chart into spawn-ordered notes when the screen's set-up has not.
void fillNotes(PlayState& ps, const eng::Value& song) {
    if (!ps.unspawnNotes.empty()) return;
    if (auto* secs = song.get("notes").asList()) {
        for (auto& s : *secs) {
            bool mustHit = s.get("mustHitSection").asBool();
            if (auto* ns = s.get("sectionNotes").asList()) {
                for (auto& note : *ns) {
                    auto* l = note.asList();
                    if (!l || l->size() < 3) continue;
                    double t = (*l)[0].asFloat();
                    int lane = int((*l)[1].asInt()) % 4;
                    bool gotta = ((*l)[1].asInt() > 3) ? !mustHit : mustHit;
                    double sus = (*l)[2].asFloat();
                    auto head = std::make_shared<Note>(t, lane, nullptr);
                    head->mustPress = gotta;
                    head->sustainLength = sus;
                    if (gotta) head->x += FlxG::width / 2.0;
                    ps.unspawnNotes.push_back(head);
                    auto prev = head;
                    for (int k = 0; k < int(std::floor(sus / Conductor::stepCrochet)); ++k) {
                        auto p = std::make_shared<Note>(t + Conductor::stepCrochet * (k + 1), lane, prev, true);
                        p->mustPress = gotta;
                        if (gotta) p->x += FlxG::width / 2.0;
                        ps.unspawnNotes.push_back(p);
                        prev = p;
                    }
                }
            }
        }
    }
    std::stable_sort(
        ps.unspawnNotes.begin(), ps.unspawnNotes.end(),
        [](const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) { return a->strumTime < b->strumTime; });
}

// Whatever the set-up did not build.
void complete(PlayState& ps) {
    if (ps.startTimer) ps.startTimer->cancel();
    if (!ps.strumLine) ps.strumLine = std::make_shared<FlxSprite>(0, 50);
    auto mine = [&](const std::shared_ptr<FlxBasic>& b) {
        return b && std::find(ps.members.begin(), ps.members.end(), b) != ps.members.end();
    };
    if (!mine(PlayState::strumLineNotes)) {
        PlayState::strumLineNotes = std::make_shared<FlxTypedGroup<FlxSprite>>();
        PlayState::playerStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();
        PlayState::cpuStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();
        for (int player = 0; player < 2; ++player)
            for (int i = 0; i < 4; ++i) {
                auto s = std::make_shared<FlxSprite>(50 + Note::swagWidth * i + (player ? FlxG::width / 2.0 : 0), 50);
                s->makeGraphic(78, 78, 0xFF404040u);
                s->ID = i;
                PlayState::strumLineNotes->add(s);
                (player ? PlayState::playerStrums : PlayState::cpuStrums)->add(s);
            }
        ps.add(PlayState::strumLineNotes);
    }
    if (!ps.notes) {
        ps.notes = std::make_shared<FlxTypedGroup<Note>>();
        ps.add(ps.notes);
    }
    if (!mine(PlayState::gf)) ps.add(PlayState::gf = std::make_shared<Character>(400, 130, "gf"));
    if (!mine(PlayState::dad)) ps.add(PlayState::dad = std::make_shared<Character>(100, 100, "dad"));
    if (!mine(PlayState::boyfriend)) ps.add(PlayState::boyfriend = std::make_shared<Boyfriend>(770, 450, "bf"));
    if (!ps.camFollow) ps.add(ps.camFollow = std::make_shared<FlxObject>(0, 0, 1, 1));
    if (!ps.scoreTxt) ps.add(ps.scoreTxt = std::make_shared<FlxText>(400, 650, 0, "", 20));
}

struct Stats {
    std::vector<double> update, draw, finish, queue;
    std::vector<long> updAllocs, drawAllocs;
    std::vector<int> onScreen;
    std::vector<bool> judged;
};

double pct(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void report(const std::string& name, const Stats& s, long peakKb, long titleKb) {
    std::vector<double> steadyAlloc, hitAlloc, drawA;
    for (size_t i = 0; i < s.update.size(); ++i) {
        (s.judged[i] ? hitAlloc : steadyAlloc).push_back(double(s.updAllocs[i]));
        drawA.push_back(double(s.drawAllocs[i]));
    }
    std::vector<double> sum(s.update.size());
    for (size_t i = 0; i < sum.size(); ++i) sum[i] = s.update[i] + s.queue[i];
    double onScreen = 0;
    for (int n : s.onScreen) onScreen += n;
    onScreen /= std::max<size_t>(1, s.onScreen.size());
    std::printf(
        "%-44s notes on screen %5.0f | update %.3f ms (p90 %.3f) | submission %.3f ms (p90 %.3f) | "
        "draw with GL calls %.3f ms (p90 %.3f), finish wait %.3f ms | update+submission %.3f ms (p90 %.3f) | "
        "allocs/frame: update %.0f without "
        "a judgement, %.0f with one, draw %.0f | peak %ld MB (title %ld MB, +%ld MB)\n",
        name.c_str(), onScreen, pct(s.update, 0.5), pct(s.update, 0.9), pct(s.queue, 0.5), pct(s.queue, 0.9),
        pct(s.draw, 0.5), pct(s.draw, 0.9), pct(s.finish, 0.5), pct(sum, 0.5), pct(sum, 0.9), pct(steadyAlloc, 0.5),
        pct(hitAlloc, 0.5), pct(drawA, 0.5), peakKb / 1024, titleKb / 1024, (peakKb - titleKb) / 1024);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int measured = argc > 1 ? std::max(10, std::atoi(argv[1])) : 280;
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!registerPack()) {
        std::fprintf(stderr, "run from the generated pack folder\n");
        return 1;
    }
    auto window = eng::gfx::createHeadlessWindow(1280, 720);
    if (!window) {
        std::fprintf(stderr, "no GL context\n");
        return 1;
    }
    eng::setTraceSink([](const std::string&) {});
    auto game = std::make_unique<FlxGame>(FlxGame::Options{.gameWidth = 1280,
                                                           .gameHeight = 720,
                                                           .initialState = [] { return std::make_shared<FlxState>(); },
                                                           .updateFramerate = 120,
                                                           .drawFramerate = 120,
                                                           .steppedClock = true,
                                                           .headless = true});
    FlxG::fixedTimestep = true;
    const double frameMs = 1000.0 / 120;
    game->step(frameMs);

    // The title screen as the memory baseline.
    FlxG::switchState(std::make_shared<TitleState>());
    for (int i = 0; i < 240; ++i) game->step(frameMs);
    long titleKb = procKb("VmRSS:");

    if (FlxG::save) {
        FlxG::save->set("botplay", true);
        FlxG::save->set("accuracyDisplay", true);
        FlxG::save->set("distractions", true);
    }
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

    struct Run {
        std::string name;
        eng::Value song;
    };
    std::vector<Run> runs;
    std::string densestName;
    eng::Value densest = densestPackChart(&densestName);
    if (!densest.isNull()) runs.push_back({"pack " + densestName, densest});
    for (int n : {500, 5000, 50000})
        runs.push_back({"synthetic " + std::to_string(n) + " notes", syntheticChart(n, 85)});

    for (auto& run : runs) {
        resetPeak();
        PlayState::SONG = run.song;
        PlayState::isStoryMode = false;
        auto wanted = std::make_shared<PlayState>();
        FlxG::switchState(wanted);
        for (int i = 0; i < 600 && FlxG::state != wanted; ++i) game->step(frameMs);  // leaving transition
        auto ps = std::dynamic_pointer_cast<PlayState>(FlxG::state);
        if (!ps) {
            std::fprintf(stderr, "no play screen\n");
            return 1;
        }
        complete(*ps);
        Conductor::changeBPM(run.song.get("bpm").asFloat(100));
        Conductor::mapBPMChanges(run.song);
        fillNotes(*ps, run.song);
        if (FlxG::sound->music) FlxG::sound->music->stop();
        if (ps->vocals) ps->vocals->stop();
        PlayStateChangeables::botPlay = true;
        ps->startingSong = false;
        ps->startedCountdown = true;
        ps->songStarted = true;
        ps->generatedMusic = true;
        // Start 3.5 s before the first note, and fill the screen (one spawn a frame) before measuring.
        double first = ps->unspawnNotes.empty() ? 0 : ps->unspawnNotes.front()->strumTime;
        Conductor::songPosition = first - 3500;
        for (int i = 0; i < 430; ++i) game->step(frameMs);
        Stats st;
        for (int f = 0; f < measured; ++f) {
            updMs = drawMs = 0;
            updAllocs = drawAllocs = 0;
            int before = ps->totalPlayed;
            game->step(frameMs);
            auto t0 = Clock::now();
            glFinish();
            st.finish.push_back(ms(Clock::now() - t0));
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
                if (cam) cam->impl().clearQueue();
            st.judged.push_back(ps->totalPlayed != before);
        }
        report(run.name, st, procKb("VmHWM:"), titleKb);
    }
    game.reset();
    return 0;
}
