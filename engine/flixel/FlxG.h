#pragma once
// Global access to the running game: size, time, screens, cameras, caches and the input/sound
// front ends. Everything here is main-thread only unless noted.
#include <functional>
#include <memory>

#include "flixel/FlxBitmapFrontEnd.h"
#include "flixel/FlxCameraFrontEnd.h"
#include "flixel/FlxPoint.h"
#include "flixel/FlxSignal.h"

class FlxGame;
class FlxState;
class FlxCamera;
class FlxObject;
class FlxBasic;
class FlxSave;
class FlxSoundFrontEnd;
class FlxKeyboard;
class FlxGamepadManager;
class FlxMouse;
class FlxRandom;

// Hooks around the frame loop.
struct FlxSignalFrontEnd {
    FlxSignal preStateSwitch;   // before the old screen is destroyed (tweens, timers clear here)
    FlxSignal postStateSwitch;  // after the new screen's create()
    FlxTypedSignal<FlxState*> preStateCreate;
    FlxSignal preUpdate;
    FlxSignal postUpdate;
    FlxSignal preDraw;
    FlxSignal postDraw;
    FlxTypedSignal<int, int> gameResized;
    FlxSignal focusGained;
    FlxSignal focusLost;
    void removeAll();
};

// Objects updated (and drawn) every frame regardless of the screen: the tween and timer managers.
struct FlxPluginFrontEnd {
    std::vector<std::shared_ptr<FlxBasic>> list;
    std::shared_ptr<FlxBasic> add(std::shared_ptr<FlxBasic> plugin);
    void remove(const std::shared_ptr<FlxBasic>& plugin);
    void update(double elapsed);
    void draw();
};

class FlxG {
public:
    // Logical size of the game area (after the zoom fit).
    static int width;
    static int height;
    static int initialWidth;
    static int initialHeight;
    static double initialZoom;

    // Seconds of the current update step (the fixed step, or the measured frame time clamped to
    // maxElapsed), times timeScale.
    static double elapsed;
    static double maxElapsed;  // 0.1
    static double timeScale;   // 1
    // Fixed: every update is 1 / updateFramerate seconds and frames run as many updates as the real
    // time asks for. Variable: one update per frame with the measured time.
    static bool fixedTimestep;
    static bool autoPause;

    // Updates / draws per second. A value that is not a finite number of at least 1 is ignored.
    static int updateFramerate();
    static void setUpdateFramerate(double fps);
    static int drawFramerate();
    static void setDrawFramerate(double fps);

    static FlxGame* game;
    // The current screen (set by the game when it installs one).
    static std::shared_ptr<FlxState> state;
    static FlxCameraFrontEnd cameras;
    // The main camera (first camera after a reset).
    static std::shared_ptr<FlxCamera> camera;
    static FlxBitmapFrontEnd bitmap;
    static FlxSignalFrontEnd signals;
    static FlxPluginFrontEnd plugins;
    // World area for collision helpers.
    static FlxRect worldBounds;

    // Created by FlxGame.
    static std::shared_ptr<FlxSave> save;
    static std::shared_ptr<FlxSoundFrontEnd> sound;
    static std::shared_ptr<FlxKeyboard> keys;
    static std::shared_ptr<FlxGamepadManager> gamepads;
    static std::shared_ptr<FlxMouse> mouse;
    static std::shared_ptr<FlxRandom> random;

    // Asks the current screen whether it may be left (switchTo); if so the screen becomes the
    // requested next screen, installed at the start of the next frame. The last request of a frame
    // wins. Main thread only (checked): a worker posts the switch to eng::MainThreadQueue.
    static void switchState(std::shared_ptr<FlxState> nextState);
    // Requests a fresh instance of the current screen's class (created by name through reflection,
    // or through the factory the screen was installed with).
    static void resetState();
    // Resets the whole game to its first screen.
    static void resetGame();

    // Overlap of the mouse (game-area coordinates) with an object on a camera (null: the object's
    // first camera, else FlxG::camera), taking position, zoom and angle into account.
    static bool mouseOverlaps(const FlxObject& object, const FlxCamera* camera = nullptr);
    // Same for any game-area point.
    static bool pointOverlaps(const FlxPoint& gamePoint, const FlxObject& object, const FlxCamera* camera = nullptr);
    // Two objects' hit boxes overlap.
    static bool overlap(const FlxObject& a, const FlxObject& b);
};
