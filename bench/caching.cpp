// The caching screen's frames, headless at 1280x720: the screen runs on the generated pack until it
// hands over to the title, one frame every 1/120 s of real time (the worker decodes meanwhile), and
// the wall-clock time of each frame (update, draw and the window's draw calls, then glFinish) is
// recorded. Reported per hand-off budget: the frame count, the median, the 99th percentile and the
// longest frame, and how many frames took longer than 16 ms. The unlimited budget applies every
// queued item in the frame it arrives. The frames between the first (which builds the screen) and
// the last (which builds the title screen) carry the hand-off; for them the longest frame, the
// frames over 16 ms and the most texture bytes sent in one frame are reported too (BENCH_FRAMES=1
// lists every frame). Then, alone on the main thread with no worker running, each character
// picture is timed once as an ordinary load and in the caching screen's two halves.
//
//   SDL_VIDEODRIVER=offscreen ./bench_caching [runs]
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Caching.h"
#include "Paths.h"
#include "BenchSupport.h"
#include "TitleState.h"
#include "assets/Image.h"
#include "assets/LimeAssets.h"
#include "assets/OpenFLAssets.h"
#include "assets/ManifestWriter.h"
#include "audio/SoundData.h"
#include "core/MainThreadQueue.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "gfx/BitmapData.h"
#include "gfx/Stage.h"
#include "gfx/Texture.h"
#include "gfx/Window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int W = 1280, H = 720;
constexpr double kFrame = 1000.0 / 120.0;

struct Frame {
    double ms = 0;
    uint64_t bytes = 0;  // texture bytes sent to the GPU in the frame
};

// The frames of one run from the caching screen's first frame to the title screen's first.
std::vector<Frame> run(lime::Window& window) {
    Caching::phasePause = 0;
    eng::audio::clearCache();
    FlxG::fixedTimestep = true;
    std::shared_ptr<FlxState> first = std::make_shared<Caching>();
    auto game = std::make_shared<FlxGame>(FlxGame::Options{.gameWidth = W,
                                                           .gameHeight = H,
                                                           .initialState = [&] { return first; },
                                                           .updateFramerate = 120,
                                                           .drawFramerate = 120,
                                                           .steppedClock = true,
                                                           .headless = true});
    window.stage().addChild(game);
    std::vector<Frame> times;
    auto next = Clock::now();
    for (int i = 0; i < 120 * 120 && !std::dynamic_pointer_cast<TitleState>(game->currentState()); ++i) {
        std::this_thread::sleep_until(next);
        next += std::chrono::microseconds(int64_t(kFrame * 1000));
        const auto t0 = Clock::now();
        const uint64_t sent = eng::gfx::Texture::uploadedBytes();
        game->step(kFrame);
        window.renderFrame();
        glFinish();
        times.push_back({std::chrono::duration<double, std::milli>(Clock::now() - t0).count(),
                         eng::gfx::Texture::uploadedBytes() - sent});
        if (Clock::now() > next) next = Clock::now();
    }
    window.stage().removeChild(game.get());
    game.reset();
    return times;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) {
        std::fprintf(stderr, "no GL context\n");
        return 1;
    }
    if (!bench_support::loadPack(BENCH_PACK_DIR)) {
        std::fprintf(stderr, "no generated pack at %s\n", BENCH_PACK_DIR);
        return 1;
    }
    const std::size_t standard = Caching::handOffBytesPerFrame;
    struct Budget {
        const char* name;
        std::size_t bytes;
    };
    const Budget budgets[] = {{"unlimited", std::numeric_limits<std::size_t>::max()}, {"standard", standard}};
    for (int r = 0; r < runs; ++r)
        for (const Budget& b : budgets) {
            Caching::handOffBytesPerFrame = b.bytes;
            const std::vector<Frame> frames = run(*window);
            std::vector<double> t;
            for (const Frame& f : frames) t.push_back(f.ms);
            const long slow = std::count_if(t.begin(), t.end(), [](double ms) { return ms > 16; });
            std::printf(
                "caching: budget %-9s  %4zu frames, median %.2f ms, p99 %.2f ms, longest %.2f ms, %ld over 16 ms\n",
                b.name, t.size(), percentile(t, 0.5), percentile(t, 0.99),
                t.empty() ? 0.0 : *std::max_element(t.begin(), t.end()), slow);
            // The first frame builds the screen and the last one the title screen: both apart from
            // the hand-off. The frames between carry it.
            std::vector<double> middle(t.size() > 2 ? t.begin() + 1 : t.end(), t.size() > 2 ? t.end() - 1 : t.end());
            uint64_t most = 0;
            for (size_t i = 1; i + 1 < frames.size(); ++i) most = std::max(most, frames[i].bytes);
            std::printf(
                "caching: budget %-9s  between the first and last frame: longest %.2f ms, %ld over 16 ms, "
                "most texture bytes in a frame %.2f MiB (first %.2f ms, last %.2f ms)\n",
                b.name, middle.empty() ? 0.0 : *std::max_element(middle.begin(), middle.end()),
                long(std::count_if(middle.begin(), middle.end(), [](double ms) { return ms > 16; })),
                double(most) / (1024.0 * 1024.0), t.empty() ? 0.0 : t.front(), t.empty() ? 0.0 : t.back());
            if (std::getenv("BENCH_FRAMES"))
                for (size_t i = 0; i < frames.size(); ++i)
                    std::printf("  frame %3zu %7.2f ms %8.2f MiB\n", i, frames[i].ms,
                                double(frames[i].bytes) / (1024.0 * 1024.0));
        }
    Caching::handOffBytesPerFrame = standard;

    // One picture alone on the main thread, no worker running: the ordinary load (bitmap and
    // texture in one go), then the two halves the caching screen uses: readying the texels (on its
    // worker) and sending them a frame's budget at a time (the longest piece is what a frame carries).
    for (const auto& e : std::filesystem::directory_iterator("assets/shared/images/characters")) {
        if (e.path().extension() != ".png") continue;
        const std::string id = Paths::image("characters/" + e.path().stem().string(), "shared");
        auto bytes = openfl::Assets::getBytes(id);
        if (!bytes) continue;
        auto image = eng::decodeImage(bytes->data(), bytes->size());
        if (!image) continue;
        const double mib = double(image->rgba.size()) / (1024.0 * 1024.0);
        const int w = image->width, h = image->height;
        auto ms = [](Clock::time_point t0) {
            return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        };
        auto t0 = Clock::now();
        auto bitmap = openfl::BitmapData::fromImage(*image);
        bitmap->texture();
        glFinish();
        const double ordinary = ms(t0);
        bitmap.reset();
        glFinish();

        t0 = Clock::now();
        auto upload =
            eng::gfx::TextureUpload::prepare(w, h, std::move(image->rgba), false, eng::gfx::Texture::maxSize());
        const double prepare = ms(t0);
        double sending = 0, longest = 0;
        int pieces = 0;
        while (upload && !upload->finished() && !upload->failed()) {
            t0 = Clock::now();
            upload->upload(std::max(standard, upload->rowBytes()));
            glFinish();
            const double piece = ms(t0);
            sending += piece;
            longest = std::max(longest, piece);
            ++pieces;
        }
        std::printf(
            "caching: %-28s %4d x %4d (%5.1f MiB) ordinary load %6.2f ms | readied %6.2f ms, sent %6.2f ms "
            "in %2d pieces, longest %5.2f ms\n",
            e.path().filename().c_str(), w, h, mib, ordinary, prepare, sending, pieces, longest);
    }
    return 0;
}
