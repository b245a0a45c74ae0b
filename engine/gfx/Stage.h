#pragma once
// openfl::Stage: the top of the display list for one window. It knows the drawable size and
// the frame rate, receives the window's events ("resize", "fullScreen", "activate",
// "deactivate"; key events come from the input module through dispatchEvent) and hands
// escaped errors to its uncaught-error handling.
// openfl::Lib::current(): the display root (a Sprite, the stage's first child), which exists
// as soon as a window has been created; the game adds its main object to it.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "gfx/DisplayObject.h"

namespace lime {
class Window;
}

namespace openfl {

class Stage : public DisplayObjectContainer {
    ECLASS(Stage, DisplayObjectContainer)
public:
    Stage(int width = 0, int height = 0);
    ~Stage() override;

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Frame rate the application paces its loop to (frames per second). A value that is not a
    // finite number > 0 is refused with a trace line.
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);
    // Background colour 0xRRGGBB, cleared before each frame.
    uint32_t color = 0x000000;
    bool focused() const { return focused_; }
    bool fullScreen() const { return fullScreen_; }

    lime::Window* window() const { return window_; }
    // Internal: binds the stage to its window and initial window state.
    void attachWindow(lime::Window* w, bool fullScreen, bool focused) {
        window_ = w;
        fullScreen_ = fullScreen;
        focused_ = focused;
    }

    // Window events (called by the window's event pump, and by tests).
    // A new size dispatches "resize" (no bubbling, not cancelable), even if unchanged.
    void resize(int width, int height);
    void setFullScreenState(bool on);  // dispatches "fullScreen" when it changes
    void setFocus(bool focused);       // dispatches "activate" / "deactivate" when it changes

    // Calls enterFrame on every visible object on the stage (depth first, in child order),
    // then dispatches "enterFrame" on the stage.
    void enterFrame(double nowMs) override;
    // Clears to `color` and draws the display list into the current renderer target.
    void renderFrame(eng::gfx::Renderer& r);
    // Set by a child before each render: true when it will paint every pixel of the window
    // opaquely (the game drawing an opaque full-window camera), so the stage skips its clear once.
    void coverNextRender(bool covered) { coveredNextRender_ = covered; }

    // Uncaught-error handling: dispatches an "uncaughtError" event on the stage; when no
    // listener prevents the default, the installed handler runs (default: trace the message,
    // show the "Error" message box and ask the application to exit with code -1).
    void handleUncaughtError(const std::string& message);
    void handleUncaughtError(std::exception_ptr e);
    void setUncaughtErrorHandler(std::function<void(const std::string&)> handler);

    // Runs fn, turning any escaping exception into handleUncaughtError.
    void guard(const std::function<void()>& fn);

private:
    friend class lime::Window;
    int width_, height_;
    double frameRate_ = 60;
    bool focused_ = true;
    bool fullScreen_ = false;
    bool coveredNextRender_ = false;
    lime::Window* window_ = nullptr;
    std::function<void(const std::string&)> errorHandler_;
};

class Lib {
public:
    // The display root of the current window's stage. Before any window exists this is a
    // detached root (not on a stage) so that code may still add children; the first window
    // adopts it.
    static std::shared_ptr<Sprite> current();
    // The current window's stage, or null.
    static Stage* stage();
    // Milliseconds since the program started (steady clock), or the installed source's value.
    static double getTimer();
    // Replaces the timer's clock (a stepped game installs its own, so timed players are exact in
    // tests); an empty function restores the steady clock. Main thread only.
    static void setTimerSource(std::function<double()> source);
};

}  // namespace openfl
