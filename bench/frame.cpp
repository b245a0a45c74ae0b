// The cost of a frame, headless at 1280x720 on a stepped clock: the title screen on the generated
// pack, and a screen of three cameras with 200 moving sprites. For each, with the cameras drawn
// straight to the window and through the composited pictures, reports per frame: the CPU time of
// the game's update and draw submission (the frame and the window's draw calls), the time spent
// finishing the GL work apart (glFinish), the CPU time of the whole process (the GL driver's threads
// included), draw calls, render-target switches and full-target passes. The title screen drawn
// directly is also measured with each of the renderer's shortcuts switched off alone, and all off.
//
//   SDL_VIDEODRIVER=offscreen ./bench_frame [frames]
#include <epoxy/gl.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "TitleState.h"
#include "assets/LimeAssets.h"
#include "assets/ManifestWriter.h"
#include "core/MainThreadQueue.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxState.h"
#include "flixel/FlxText.h"
#include "gfx/Renderer.h"
#include "gfx/Stage.h"
#include "gfx/Window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int W = 1280, H = 720;
constexpr double kFrame = 1000.0 / 120.0;

// Three cameras (the game, a HUD, a small inset) and 200 sprites moving every frame.
class Busy : public FlxState {
public:
    void create() override {
        FlxState::create();
        FlxG::camera->bgColor = FlxColor(0xFF203040u);
        hud = std::make_shared<FlxCamera>();
        // Fully transparent, so the game camera's picture shows wherever the HUD draws nothing.
        hud->bgColor = FlxColor(0x00000000u);
        FlxG::cameras.add(hud, false);
        inset = std::make_shared<FlxCamera>(960, 20, 300, 200);
        inset->bgColor = FlxColor(0xFF101010u);
        FlxG::cameras.add(inset, false);
        for (int i = 0; i < 200; ++i) {
            // Positions, colours and speeds come from the index alone, so the scene is the same in
            // each run. Sprite 14 starts at x 1358 % 1280 = 78 and y 742 % 720 = 22.
            auto s = std::make_shared<FlxSprite>(double((i * 97) % W), double((i * 53) % H));
            // The product wraps at 32 bits and the shift brings its upper 24 bits down into red,
            // green and blue, with alpha forced to opaque: sprite 1 gets 0x9E3779B1 >> 8, which
            // makes 0xFF9E3779.
            s->makeGraphic(48, 48, FlxColor(0xFF000000u | uint32_t(i * 2654435761u >> 8)));
            // Speeds run from -60 to 60 across and from -40 to 40 down. Sprite 17 gets 3 * 20 - 60
            // = 0 and 2 * 20 - 40 = 0, so it stands still.
            s->velocity.set(double(i % 7) * 20 - 60, double(i % 5) * 20 - 40);
            if (i % 10 == 0) s->cameras = {inset};
            sprites.push_back(s);
            add(s);
        }
        auto score = std::make_shared<FlxText>(400, 680, 0, "Score:0 | Misses:0 | Accuracy:100 %", 20);
        score->cameras = {hud};
        add(score);
    }
    void update(double elapsed) override {
        FlxState::update(elapsed);
        // The sprites have moved by now; those that left the screen come back in at the opposite
        // edge, which keeps the drawing load steady however long the run. A sprite at x = -48.5 is
        // wholly out of sight and goes to 1279.5; one at 1280.5 goes to -47.5. Neither result
        // meets the other test, so it is not sent straight back.
        for (auto& s : sprites) {
            if (s->x < -48) s->x += W + 48;
            if (s->x > W) s->x -= W + 48;
            if (s->y < -48) s->y += H + 48;
            if (s->y > H) s->y -= H + 48;
        }
    }
    std::shared_ptr<FlxCamera> hud, inset;
    std::vector<std::shared_ptr<FlxSprite>> sprites;
};

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// cpuMs ends as a median; the other fields are sums over the counted frames, turned into averages
// at the end of measure.
struct Figures {
    double cpuMs = 0, finishMs = 0, processMs = 0;
    double drawCalls = 0, switches = 0, passes = 0;
    double plain = 0, unblended = 0, nearest = 0, cleared = 0, split = 0;  // the renderer's shortcuts taken
};

// Runs 20 uncounted frames and then `frames` counted ones, which must be at least 1 for the median
// and the averages. The screen goes on from where the last call left it, and directDraw keeps the
// value set here after the return.
Figures measure(FlxGame& game, lime::Window& window, int frames, bool direct) {
    FlxGame::directDraw = direct;
    eng::gfx::Renderer& r = window.renderer();
    Figures f;
    std::vector<double> cpu;
    double processStart = 0;
    for (int i = 0; i < frames + 20; ++i) {
        if (i == 20) processStart = processCpuMs();
        // Copied before and after the step, so that the difference is what the step itself drew;
        // the figures read after renderFrame are added to it. With 5 draw calls before, 12 after
        // and 3 shown, the frame counts 12 - 5 + 3 = 10.
        const eng::gfx::RenderStats before = r.frameStats();
        const auto t0 = Clock::now();
        game.step(kFrame);
        const eng::gfx::RenderStats drawn = r.frameStats();
        window.renderFrame();
        const auto t1 = Clock::now();
        // Blocks until the GL commands given so far are complete, so work left over from one frame
        // is not charged to the next frame's CPU time.
        glFinish();
        const auto t2 = Clock::now();
        if (i < 20) continue;  // warm-up: textures upload, the screen settles
        const eng::gfx::RenderStats& shown = r.stats();
        cpu.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        f.finishMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        f.drawCalls += drawn.drawCalls - before.drawCalls + shown.drawCalls;
        f.switches += drawn.targetSwitches - before.targetSwitches + shown.targetSwitches;
        f.passes += drawn.fullPasses - before.fullPasses + shown.fullPasses;
        f.plain += drawn.plainDraws - before.plainDraws + shown.plainDraws;
        f.unblended += drawn.unblendedDraws - before.unblendedDraws + shown.unblendedDraws;
        f.nearest += drawn.nearestQuads - before.nearestQuads + shown.nearestQuads;
        f.cleared += drawn.clearedQuads - before.clearedQuads + shown.clearedQuads;
        f.split += drawn.splitQuads - before.splitQuads + shown.splitQuads;
    }
    f.processMs = (processCpuMs() - processStart) / frames;
    std::sort(cpu.begin(), cpu.end());
    // The upper middle value: of 240 sorted times, the 121st. A few slow frames hardly move it, as
    // they would an average.
    f.cpuMs = cpu[cpu.size() / 2];
    f.finishMs /= frames;
    f.drawCalls /= frames;
    f.switches /= frames;
    f.passes /= frames;
    f.plain /= frames;
    f.unblended /= frames;
    f.nearest /= frames;
    f.cleared /= frames;
    f.split /= frames;
    return f;
}

void report(const char* scene, const Figures& composited, const Figures& direct) {
    for (auto [how, f] : {std::pair{"composited", composited}, std::pair{"direct", direct}})
        std::printf(
            "frame: %-22s %-10s cpu %.3f ms (median), GL finish %.3f ms, process cpu %.3f ms, %.1f draw calls, "
            "%.1f target switches, %.1f full passes\n",
            scene, how, f.cpuMs, f.finishMs, f.processMs, f.drawCalls, f.switches, f.passes);
}

}  // namespace

int main(int argc, char** argv) {
    // An argument that is not a number reads as 0 and so gives 10 frames.
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 240;
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) {
        std::fprintf(stderr, "no GL context\n");
        return 1;
    }
    if (!bench_support::loadPack(BENCH_PACK_DIR)) {
        std::fprintf(stderr, "no generated pack at %s\n", BENCH_PACK_DIR);
        return 1;
    }
    std::shared_ptr<FlxState> first = std::make_shared<Busy>();
    FlxG::fixedTimestep = true;
    auto game = std::make_shared<FlxGame>(FlxGame::Options{.gameWidth = W,
                                                           .gameHeight = H,
                                                           .initialState = [&] { return first; },
                                                           .updateFramerate = 120,
                                                           .drawFramerate = 120,
                                                           .steppedClock = true,
                                                           .headless = true});
    window->stage().addChild(game);
    game->step(kFrame);
    Figures busyC = measure(*game, *window, frames, false);
    Figures busyD = measure(*game, *window, frames, true);
    report("3 cameras, 200 sprites", busyC, busyD);

    auto title = std::make_shared<TitleState>();
    FlxG::switchState(title);
    // 150 steps of 8.33 ms make 1.25 s. With the default 240 frames, the counted part of the next
    // measurement then covers the time from about 1.42 s to 3.42 s.
    for (int i = 0; i < 150; ++i) game->step(kFrame);  // past the intro's first second
    const Figures introD = measure(*game, *window, frames, true);
    std::printf(
        "frame: title intro            direct     cpu %.3f ms (median), GL finish %.3f ms, process cpu %.3f ms, "
        "%.1f draw calls, %.1f full passes\n",
        introD.cpuMs, introD.finishMs, introD.processMs, introD.drawCalls, introD.passes);
    title->skipIntro();  // the logos, the dancer and "press enter" over the vignette
    for (int i = 0; i < 150; ++i) game->step(kFrame);
    Figures titleC = measure(*game, *window, frames, false);
    Figures titleD = measure(*game, *window, frames, true);
    report("title screen", titleC, titleD);

    // The renderer's shortcuts, each switched off alone, then all of them.
    eng::gfx::Renderer& r = window->renderer();
    // A copy of the settings in force at the start: the base for each variant, and what is put
    // back after the last one.
    const eng::gfx::RenderShortcuts all = r.shortcuts();
    struct Variant {
        const char* name;
        // Selects the one flag to switch off; null stands for all five.
        bool eng::gfx::RenderShortcuts::*flag;
    };
    const Variant variants[] = {{"no plain program", &eng::gfx::RenderShortcuts::plainProgram},
                                {"no unblended opaque", &eng::gfx::RenderShortcuts::opaqueUnblended},
                                {"no exact nearest", &eng::gfx::RenderShortcuts::exactNearest},
                                {"no solid clear", &eng::gfx::RenderShortcuts::solidClear},
                                {"no transparent skip", &eng::gfx::RenderShortcuts::transparentCellsSkipped},
                                {"no shortcuts", nullptr}};
    for (const Variant& v : variants) {
        // Starts from the saved set again, so the flag the previous variant switched off is back
        // to its first value.
        eng::gfx::RenderShortcuts s = all;
        if (v.flag)
            s.*v.flag = false;
        else
            s = {false, false, false, false, false};
        r.setShortcuts(s);
        const Figures f = measure(*game, *window, frames, true);
        std::printf("frame: title screen direct, %-20s GL finish %.3f ms, process cpu %.3f ms, %.1f draw calls\n",
                    v.name, f.finishMs, f.processMs, f.drawCalls);
    }
    r.setShortcuts(all);
    // titleD was measured before the variants, with the settings saved in `all`, so its row above
    // is also the one to compare them with.
    std::printf(
        "frame: title screen direct, shortcuts taken per frame: %.1f plain draws, %.1f unblended draws, %.1f "
        "nearest quads, %.1f cleared quads, %.1f split quads\n",
        titleD.plain, titleD.unblended, titleD.nearest, titleD.cleared, titleD.split);
    // Detached while the window still exists: locals are destroyed in reverse order, the game
    // before the window.
    window->stage().removeChild(game.get());
    return 0;
}
