// Helpers the benchmark programs share: the process's memory figures and the pack's libraries.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/AssetLibrary.h"
#include "assets/AssetManifest.h"
#include "assets/AssetType.h"
#include "assets/LimeAssets.h"
#include "audio/AudioOutput.h"
#include "core/MainThreadQueue.h"
#include "core/Trace.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxState.h"
#include "gfx/Stage.h"
#include "gfx/Window.h"

namespace bench_support {

// A "kB" field of /proc/self/status ("VmRSS:", "VmHWM:"), 0 when it is missing.
inline long procKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    size_t n = std::string(field).size();
    while (std::getline(f, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return 0;
}

// Starts the peak resident size (VmHWM) again from the current size.
inline void resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

// Registers every standard library of the pack in the working directory; false when one cannot be read.
inline bool registerPack() {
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

// Moves into the pack folder `pack` and loads its standard libraries as the game does (on the loaders,
// handed over through the main-thread queue); false when one did not load.
inline bool loadPack(const std::string& pack) {
    std::filesystem::current_path(pack);
    for (const std::string& lib : eng::standardLibraryNames()) {
        lime::Assets::setLibraryPath(lib, "manifest/" + lib + ".json");
        lime::Assets::loadLibrary(lib);
    }
    for (int i = 0; i < 20000 && lime::Assets::pendingLoads() > 0; ++i) {
        eng::MainThreadQueue::instance().drainOnMainThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const std::string& lib : eng::standardLibraryNames())
        if (!lime::Assets::getLibrary(lib)) return false;
    return true;
}

// A 1280x720 game at 120 frames a second on a stepped clock, on the stage of a headless window, as the
// game's main sprite puts it.
struct SteppedGame {
    std::string saveDir;
    std::shared_ptr<lime::Window> window;
    std::shared_ptr<FlxGame> game;
};

// What a play benchmark needs first, run from the pack folder: a save folder of its own (made from
// `saveDirTemplate`, "/tmp/name-XXXXXX"), the pack's libraries, the loopback output, a GL context, no trace
// output, and the game. Says what is missing and gives no game when one of them cannot be had.
inline SteppedGame startSteppedGame(const char* saveDirTemplate) {
    std::vector<char> saveDir(saveDirTemplate, saveDirTemplate + std::string(saveDirTemplate).size() + 1);
    if (!mkdtemp(saveDir.data())) {
        std::fprintf(stderr, "no save folder\n");
        return {};
    }
    setenv("VELK_SAVE_DIR", saveDir.data(), 1);
    if (!registerPack()) {
        std::fprintf(stderr, "run from the generated pack folder\n");
        return {};
    }
    if (!eng::audio::openOutput(eng::audio::OutputKind::Loopback)) {
        std::fprintf(stderr, "no loopback audio output\n");
        return {};
    }
    auto window = eng::gfx::createHeadlessWindow(1280, 720);
    if (!window) {
        std::fprintf(stderr, "no GL context\n");
        return {};
    }
    eng::setTraceSink([](const std::string&) {});
    auto game = std::make_shared<FlxGame>(FlxGame::Options{.gameWidth = 1280,
                                                           .gameHeight = 720,
                                                           .initialState = [] { return std::make_shared<FlxState>(); },
                                                           .updateFramerate = 120,
                                                           .drawFramerate = 120,
                                                           .steppedClock = true,
                                                           .headless = true});
    window->stage().addChild(game);
    return {saveDir.data(), window, game};
}

}  // namespace bench_support
