#pragma once
// The game's main display object: once it stands on the stage it builds the engine's game
// (fitted to the stage, 120 frames per second, first screen Caching) and an FPS counter above
// it at (10, 3). Other screens reach the one instance with Main::current() (the first child of
// the display root) to show, colour or read the counter and to set or read the frame cap.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "flixel/FlxGame.h"
#include "gfx/DisplayObject.h"

namespace eng {
class ClassInfo;
}
namespace openfl {
class FPS;
}

class Main : public openfl::Sprite {
    ECLASS(Main, openfl::Sprite)
public:
    // Show the watermark texts; set from the save key `watermark` by VelkEngineData::initSave.
    static bool watermarks;
    // A slot for the video handler (only reached by name).
    static eng::Value webmHandler;
    // Options of the engine game that setupGame builds (tests use a stepped clock).
    static FlxGame::Options gameOptions;

    Main();
    ~Main() override;

    int gameWidth = 1280;
    int gameHeight = 720;
    // First screen class; setupGame replaces it by Caching before the game is built.
    const eng::ClassInfo* initialState = nullptr;
    double zoom = -1;  // -1: fit the game to the stage
    int framerate = 120;
    bool skipSplash = true;
    bool startFullscreen = false;
    std::shared_ptr<FlxGame> game;
    std::shared_ptr<openfl::FPS> fpsCounter;

    // Creates a Main and adds it to the display root.
    static void main();
    // The Main instance: the display root's first child, or null when that is not a Main.
    static std::shared_ptr<Main> current();

    void init();
    void setupGame();
    // The counter operations do nothing before setupGame made the counter.
    void toggleFPS(bool fpsEnabled);
    void changeFPSColor(uint32_t color);
    // A cap that is not a finite number of at least 1 is ignored with a trace line (once while the
    // same bad value comes again).
    void setFPSCap(double cap);
    double getFPSCap() const;
    double getFPS() const;

    // The zoom fit of a stage of stageW x stageH for a game of gameW x gameH: zoom is the
    // smaller ratio and the sizes are the stage divided by it, rounded up. A stage without area
    // gives zoom 1 and the game size unchanged.
    struct Fit {
        double zoom;
        int width;
        int height;
    };
    static Fit fitToStage(int stageW, int stageH, int gameW, int gameH);

private:
    uint64_t addedListener_ = 0;
    std::optional<double> refusedCap_;  // the last cap refused, traced once
};

// The game's design size, for fitting videos into the stage.
class GameDimensions : public eng::Object {
    ECLASS(GameDimensions, eng::Object)
public:
    static int width;
    static int height;
};
