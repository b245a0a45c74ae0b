#pragma once
// The game object: owns the frame loop (update and draw rates, fixed or variable step), installs
// screens, draws the cameras onto the game picture and that picture onto the window.
//
// Frame order: poll window events (the run loop, or step() when there is a window) -> drain
// eng::MainThreadQueue -> install a requested screen -> update steps (each: input, sound,
// plugins: tweens and timers, screen and sub-screens, cameras) -> draw (cameras, then the game
// picture with its filters, or the cameras straight onto the window when no intermediate picture
// is needed) -> swap (the run loop).
//
// Headless use (tests): construct with a stepped clock (FlxGame::Options::steppedClock) and call
// step(ms) for each frame; readPixels() returns the last drawn game picture. A stepped game is also
// the display list's timer (openfl::Lib::getTimer) while it lives, and each step ends with the
// display list's "enterFrame" broadcast, as a frame of the stage does.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "flixel/FlxCamera.h"
#include "gfx/DisplayObject.h"

class FlxState;
namespace eng::gfx {
class Renderer;
}

// A display object: added to the display list (Main adds it), it runs a frame on each enterFrame
// and draws the game picture scaled by the zoom when the stage renders.
class FlxGame : public openfl::Sprite {
    ECLASS(FlxGame, openfl::Sprite)

public:
    using StateFactory = std::function<std::shared_ptr<FlxState>()>;

    // Built with designated initialisers, e.g.
    //   FlxGame(FlxGame::Options{.gameWidth = 1280, .gameHeight = 720, .initialState = first, .updateFramerate = 120,
    //                            .drawFramerate = 120});
    struct Options {
        // Size of the game area; 0: the window's size.
        int gameWidth = 0;
        int gameHeight = 0;
        // Makes the first screen, installed at the start of the first frame.
        StateFactory initialState;
        // Scale of the game area on the window; -1 or 0: fit the game to the window.
        double zoom = 1;
        int updateFramerate = 60;
        // Also the run loop's frame cap, applied to the stage once the game is on it.
        int drawFramerate = 60;
        bool startFullscreen = false;
        // Use a clock that only step() moves (headless tests); it also drives openfl::Lib::getTimer.
        bool steppedClock = false;
        // Draw into an offscreen picture only (no window presentation).
        bool headless = false;
        // The save slot the engine binds at start ("flixel").
        std::string saveName = "flixel";
    };

    explicit FlxGame(Options options);
    ~FlxGame() override;
    FlxGame(const FlxGame&) = delete;
    FlxGame& operator=(const FlxGame&) = delete;

    // Milliseconds since the game started (the stepped clock in tests).
    int64_t ticks() const;
    double totalMs() const { return clockMs_; }

    // One frame after `ms` milliseconds of (stepped) time.
    void step(double ms);
    // One frame reading the real clock (the stage calls this at the frame cap's pace).
    void onEnterFrame();
    void enterFrame(double nowMs) override;
    void render(eng::gfx::Renderer& r, const openfl::Matrix& world, double parentAlpha) override;

    // Frame-rate cap of the run loop (the stage frame rate). Values that are not a finite number of
    // at least 1 are ignored.
    void setFrameCap(double fps);
    double frameCap() const { return frameCap_; }

    // Filters on the whole game picture (a shared list; see FlxFilterList).
    void setFilters(std::shared_ptr<FlxFilterList> filters);
    const std::shared_ptr<FlxFilterList>& filters() const { return filters_; }
    bool filtersEnabled = false;

protected:
    // On arrival on a stage the game's frame cap becomes the stage's rate, which paces the run loop.
    void setStage(openfl::Stage* s) override;

public:
    // When nothing needs an intermediate picture (no filters, camera angle, camera alpha, zoom,
    // fractional camera position or shake, shaders, non-normal blends over a transparent camera
    // background, game alpha or transform), the cameras are drawn straight onto the window; the
    // picture is then made only when read. Tests switch this off to compare both ways.
    static bool directDraw;
    // The last frame went straight to the window.
    bool drewDirect() const;

    // The picture of the last drawn frame, RGBA, top row first (width x height of the game area).
    std::vector<uint8_t> readPixels() const;
    // The same scaled to the window (what the player sees).
    std::vector<uint8_t> readWindowPixels(int* width = nullptr, int* height = nullptr) const;
    bool savePNG(const std::string& path) const;

    // Screen switching (FlxG::switchState / resetState go here).
    void requestState(std::shared_ptr<FlxState> next);
    void requestReset();
    std::shared_ptr<FlxState> requestedState() const;
    const std::shared_ptr<FlxState>& currentState() const { return state_; }
    // Frames drawn so far.
    int64_t frameCount() const { return frames_; }

    eng::gfx::Renderer* renderer() const;
    double zoom() const { return zoom_; }

private:
    void init();
    void frame(double elapsedMs);
    void updateStep(double seconds);
    void switchState();
    void drawFrame();
    bool needsPicture() const;
    bool opaqueCover() const;
    void drawCameras(eng::gfx::Renderer& r, float ox, float oy) const;
    void makePicture() const;
    // The game picture at the game's size, made when first wanted.
    eng::gfx::RenderTarget* outputTarget() const;

    StateFactory initialState_;
    Options options_;
    double zoom_ = 1;
    double frameCap_ = 60;
    double clockMs_ = 0;
    double accumulatorMs_ = 0;
    std::chrono::steady_clock::time_point startTime_;
    double lastRealMs_ = 0;
    int64_t frames_ = 0;
    bool justStarted_ = true;
    std::shared_ptr<FlxState> state_;
    mutable std::mutex requestMutex_;
    std::shared_ptr<FlxState> requested_;
    bool resetRequested_ = false;
    std::shared_ptr<FlxFilterList> filters_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
