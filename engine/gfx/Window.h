#pragma once
// lime::Window and lime::Application: the SDL window with its GL 3.3 core context, the window
// attributes and their command-line overrides, the event pump and message boxes.
//
// Window attributes are eng::Value records (the game builds, merges and overrides them by
// field name); createWindow reads them. Fields, in order:
//   allowHighDPI, alwaysOnTop, borderless, element, frameRate, fullscreen, height, hidden,
//   maximized, minimized, parameters, resizable, title, width, x, y, context
// and the rendering-context record (`context`):
//   antialiasing, background, colorDepth, depth, hardware, stencil, type, vsync
//
// Headless: with SDL_VIDEODRIVER=offscreen the window is an EGL pbuffer (Mesa llvmpipe) and
// everything works except real display modes; eng::gfx::createHeadlessWindow is the test entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Value.h"

union SDL_Event;
struct SDL_Window;

namespace openfl {
class Stage;
}
namespace eng::gfx {
class Renderer;
}

namespace lime {

// Records with the default values of the application's window (1280 x 720, resizable, black,
// no vsync, title "Mirtol Night Brevok' Vs Quorvex").
eng::Value defaultWindowAttributes();
eng::Value defaultRenderContextAttributes();

// Copies each field of `config` that `attrs` has into `attrs`, else into attrs.context when
// that has it; other names are ignored. A null config does nothing.
void mergeWindowConfig(eng::Value& attrs, const eng::Value& config);

// Command-line overrides of the window attributes:
//   --width=N / --width N, --height=N, --x=N, --y=N, --title=TEXT,
//   --fullscreen, --borderless, --resizable, --hidden, --maximized, --vsync (and --no-<flag>),
//   --frameRate=N (alias --fps)
// Unknown arguments are left alone; a malformed value (not a number, out of range) is
// ignored with a trace line. argv[0] is the program and is skipped.
void parseArguments(int argc, const char* const* argv, eng::Value& attrs);
void parseArguments(const std::vector<std::string>& args, eng::Value& attrs);

struct DisplayMode {
    int width = 0, height = 0;
    int refreshRate = 0;  // Hz; 0 when unknown
};

class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int x() const;
    int y() const;
    int width() const;  // window size in screen units
    int height() const;
    void setX(int x);  // keeps y
    void setY(int y);  // keeps x
    void move(int x, int y);
    void resize(int width, int height);  // sizes below 1 are refused with a trace line
    bool fullscreen() const;
    void setFullscreen(bool on);
    std::string title() const;
    void setTitle(const std::string& title);

    // Drawable size in pixels (equals width/height without high DPI).
    int drawableWidth() const;
    int drawableHeight() const;
    // The current mode of the display that holds the window (headless: the offscreen display's
    // mode, or the window size when the driver reports none; refresh 60 when unknown).
    DisplayMode displayMode() const;
    int refreshRate() const { return displayMode().refreshRate; }

    openfl::Stage& stage() { return *stage_; }
    eng::gfx::Renderer& renderer() { return *renderer_; }
    SDL_Window* sdlWindow() const { return window_; }
    uint32_t sdlWindowId() const;
    // The attributes it was created from.
    const eng::Value& attributes() const { return attributes_; }

    // Clears to the stage colour, draws the stage's display list, swaps.
    void renderFrame();
    void swap();

private:
    Window() = default;
    friend std::shared_ptr<Window> createWindow(const eng::Value& attrs);
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::shared_ptr<openfl::Stage> stage_;
    std::unique_ptr<eng::gfx::Renderer> renderer_;
    eng::Value attributes_;
};

// Creates the window and its GL 3.3 core context from an attributes record (missing fields
// take the defaults; wrong types are ignored with a trace line). Initialises SDL video,
// SDL_image and SDL_ttf on first use. Returns null with a trace line on failure.
// The first window becomes the current one (Application::current()->window()).
std::shared_ptr<Window> createWindow(const eng::Value& attrs);

// Shows a simple message box (SDL). Headless or on failure it writes the message as a trace
// line instead. Never throws.
void showMessageBox(const std::string& title, const std::string& message, bool error = true);
// Replaces what showMessageBox does (tests install a recorder); an empty hook restores the default.
void setMessageBoxHook(std::function<void(const std::string& title, const std::string& message, bool error)> hook);

class Application {
public:
    // The one application object (created on first call).
    static Application& current();

    // Metadata entries in insertion order (the game writes "build", "company", ...).
    void setMeta(const std::string& key, const std::string& value);
    std::string meta(const std::string& key) const;  // "" when absent
    const std::vector<std::pair<std::string, std::string>>& metaEntries() const { return meta_; }

    std::shared_ptr<Window> createWindow(const eng::Value& attrs);
    Window* window() const { return window_.get(); }
    void setWindow(std::shared_ptr<Window> w) { window_ = std::move(w); }

    // The per-frame callback of the run loop (the game object installs it): called with the
    // current time in ms after the events of the frame have been pumped.
    void setFrameHandler(std::function<void(double nowMs)> fn) { frame_ = std::move(fn); }
    // Runs until exit() is called or the window is closed: per frame, pump events, call the
    // frame handler, render the stage, swap, then sleep to the stage's frame rate.
    // Returns the exit code.
    int exec();
    // Asks exec() to return `code` after the current frame.
    void exit(int code);
    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }
    // Forgets an exit request (tests).
    void resetExit() {
        exitRequested_ = false;
        exitCode_ = 0;
    }
    // Exit event: listeners run once each, in the order added, when exec() returns (after the last
    // frame), with the exit code. dispatchExit runs and forgets them (exec calls it; tests may).
    void addExitListener(std::function<void(int code)> fn) { exitListeners_.push_back(std::move(fn)); }
    void dispatchExit(int code);

    // Entry points by application name: the start-up code registers its create function under the
    // application's "file" name. entryPoint gives an empty function for a name never registered.
    using EntryPoint = std::function<int(const eng::Value& config)>;
    static void registerEntryPoint(const std::string& name, EntryPoint fn);
    static EntryPoint entryPoint(const std::string& name);

    // Runs the program's main function and turns an escaped error into the "Error" message
    // box (the error's text, "null" for an empty one) and exit code -1.
    static int runGuarded(const std::function<int()>& main);

    // Quit signals. SIGTERM and SIGINT ask the run loop to end after the current frame (exit code 0,
    // exit listeners run). A frame that never returns (stuck in a decoder, a script, a layout) would
    // never see that request, so a watchdog thread ends the process with _exit(128 + signal) once
    // `graceMs` have passed since the signal and the process is still running; while a file write is
    // open (eng::fs::WriteInProgress: a save slot's write and rename) it waits up to `writeWaitMs`
    // more for it. The handler only stores the signal number. Installing again changes the bounds.
    static void installQuitSignals(double graceMs = 1500, double writeWaitMs = 1000);
    // The quit signal received since installQuitSignals (0 when none).
    static int quitSignal();

private:
    std::vector<std::pair<std::string, std::string>> meta_;
    std::shared_ptr<Window> window_;
    std::function<void(double)> frame_;
    bool exitRequested_ = false;
    int exitCode_ = 0;
    std::vector<std::function<void(int)>> exitListeners_;
};

}  // namespace lime

namespace eng::gfx {

// Milliseconds on the steady clock since program start (the time base of event stamps).
double nowMs();

// Polls every pending SDL event once: window events go to the current window's stage, quit
// asks the application to exit, and every other event (keys, text, gamepads, mouse) goes to
// the input hook with its poll time. Returns the number of events handled.
int pumpEvents();
// Installed by the input module; receives each input event and its poll time in ms.
void setInputEventHook(std::function<void(const SDL_Event&, double timeMs)> hook);

// A window for tests: w x h, hidden, no vsync, made current. Returns null when no GL is
// available (tests then skip). Reuses the existing window (resized) if there is one.
std::shared_ptr<lime::Window> createHeadlessWindow(int width, int height);

}  // namespace eng::gfx
