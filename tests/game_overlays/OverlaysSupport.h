#pragma once
// Shared set-up of the overlay tests: the generated pack's libraries, a headless window and a stepped
// game whose first screen is a stand-in play screen (a game camera and a HUD camera, like the real
// one), a fresh save slot, player 1's controls, and helpers for key frames, traces and pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MusicBeatState.h"
#include "PlayerSettings.h"
#include "KeyBinds.h"
#include "assets/LimeAssets.h"
#include "audio/AudioOutput.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/FlxSave.h"
#include "core/MainThreadQueue.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxSprite.h"
#include "gfx/Window.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/Input.h"
#include "support/SteppedGame.h"
#include "support/TestSupport.h"

namespace overlays_test {

inline void loadLibraries() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    const auto pack = testing_support::packDir();
    for (const char* lib : {"default", "shared", "week6"}) {
        const auto manifest = pack / "manifest" / (std::string(lib) + ".json");
        if (!std::filesystem::exists(manifest)) continue;
        lime::Assets::setLibraryPath(lib, manifest.string());
        lime::Assets::loadLibrary(lib);
    }
    for (int i = 0; i < 20000 && lime::Assets::pendingLoads() > 0; ++i) {
        eng::MainThreadQueue::instance().drainOnMainThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A screen with the play screen's two cameras: the game camera first, the HUD camera last.
class CameraScreen : public MusicBeatState {
public:
    std::shared_ptr<FlxCamera> camGame, camHUD;
    void create() override {
        camGame = std::make_shared<FlxCamera>();
        camHUD = std::make_shared<FlxCamera>();
        camHUD->bgColor = FlxColor(0);
        FlxG::cameras.reset(camGame);
        FlxG::cameras.add(camHUD);
        MusicBeatState::create();
    }
};

inline std::string message(const std::string& line) {
    auto first = line.find(": ");
    return first == std::string::npos ? line : line.substr(first + 2);
}
inline bool traced(const eng::TraceCapture& c, const std::string& part) {
    for (const auto& l : c.lines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// One pixel of the game picture (RGBA, top row first).
struct Pixel {
    uint8_t r, g, b, a;
};

class OverlaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadLibraries();
        eng::input::setKeyDispatch(nullptr);
        eng::input::keyboard().reset();
        eng::input::update();
        // The loopback output is mixed only by step(), so sounds advance with the stepped clock.
        eng::audio::closeOutput();
        eng::audio::openOutput(eng::audio::OutputKind::Loopback);
        window = eng::gfx::createHeadlessWindow(1280, 720);
        game = testing_support::makeSteppedGame([] { return std::make_shared<CameraScreen>(); }, 1280, 720, 60);
        step();
        static int counter = 0;
        FlxG::save->bind("overlays-" + std::to_string(++counter));
        FlxG::save->erase();
        KeyBinds::gamepad = false;
        PlayerSettings::reset();
        PlayerSettings::init();
        screen = std::dynamic_pointer_cast<CameraScreen>(FlxG::state);
        ASSERT_TRUE(screen);
    }
    void TearDown() override {
        screen.reset();
        if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
        game.reset();
        window.reset();
        eng::audio::closeOutput();
        PlayerSettings::reset();
        eng::input::keyboard().reset();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            eng::input::pumpSdlEvents();
            game->step(1000.0 / 60);
            eng::audio::renderMs(1000.0 / 60);
        }
    }
    void stepSeconds(double s) { step(int(s * 60 + 0.5)); }
    // A key down for one frame, released before the next.
    void press(int key) {
        eng::input::injectKey(key, true);
        step();
        eng::input::injectKey(key, false);
    }
    // Both keys down in the same frame.
    void pressTogether(int a, int b) {
        eng::input::injectKey(a, true);
        eng::input::injectKey(b, true);
        step();
        eng::input::injectKey(a, false);
        eng::input::injectKey(b, false);
    }
    Pixel pixel(int x, int y) {
        const std::vector<uint8_t> px = game->readPixels();
        const std::size_t i = (std::size_t(y) * 1280 + std::size_t(x)) * 4;
        if (px.size() < i + 4) return {0, 0, 0, 0};
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    void shot(const std::string& name) { game->savePNG((testing_support::outputDir() / name).string()); }

    std::shared_ptr<lime::Window> window;
    std::unique_ptr<FlxGame> game;
    std::shared_ptr<CameraScreen> screen;
};

}  // namespace overlays_test
