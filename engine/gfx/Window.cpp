// The SDL window and GL context, window attributes, event pump, message boxes, run loop.
//
// [SECTION] Attribute records
// [SECTION] Window
// [SECTION] Application
#include "gfx/Window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

#include "core/FileSystem.h"
#include "core/Trace.h"
#include "core/Worker.h"
#include "gfx/GlUtil.h"
#include "gfx/Renderer.h"
#include "gfx/Stage.h"

namespace lime {

// [SECTION] Attribute records

eng::Value defaultRenderContextAttributes() {
    // The key names matter as much as the values: mergeWindowConfig sends a setting to this record
    // only when its key is already here, so a new context option has to be added here before a
    // configuration can set it.
    eng::Value c = eng::Value::record();
    c.set("antialiasing", 0);
    c.set("background", 0);
    c.set("colorDepth", 32);
    c.set("depth", true);
    c.set("hardware", true);
    c.set("stencil", true);
    c.set("type", nullptr);
    c.set("vsync", false);
    return c;
}

// Starting values for a window. createWindow lays the caller's keys over this record, and
// mergeWindowConfig uses its keys as the list of names it accepts. A null x or y leaves the
// position to SDL, and a null frameRate leaves the stage at the rate it already has.
eng::Value defaultWindowAttributes() {
    eng::Value a = eng::Value::record();
    a.set("allowHighDPI", false);
    a.set("alwaysOnTop", false);
    a.set("borderless", false);
    a.set("element", nullptr);
    a.set("frameRate", nullptr);
    a.set("fullscreen", false);
    a.set("height", 720);
    a.set("hidden", false);
    a.set("maximized", false);
    a.set("minimized", false);
    a.set("parameters", eng::Value::record());
    a.set("resizable", true);
    a.set("title", "Mirtol Night Brevok' Vs Quorvex");
    a.set("width", 1280);
    a.set("x", nullptr);
    a.set("y", nullptr);
    a.set("context", defaultRenderContextAttributes());
    return a;
}

// Takes a flat configuration and sorts each key into place: "width" is found in attrs and set
// there, "vsync" is not, so it goes to the context record. The window's own keys are tried first,
// and a key known to neither is dropped without a trace line.
void mergeWindowConfig(eng::Value& attrs, const eng::Value& config) {
    if (!config.isRecord() || !attrs.isRecord()) return;
    eng::Value context = attrs.get("context");
    for (const auto& key : config.asRecord()->keys()) {
        if (attrs.has(key))
            attrs.set(key, config.get(key));
        else if (context.isRecord() && context.has(key))
            context.set(key, config.get(key));
    }
}

namespace {

// Strict decimal parse: the whole string must be one number within [lo, hi]. "12px" fails because
// strtol stops at the p instead of the terminator. The empty string needs its own test, since
// strtol would return 0 for it with end already at the terminator.
std::optional<long> parseInt(const std::string& s, long lo, long hi) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    // strtol reports overflow through errno but never clears it, so a value left by an earlier
    // call would make a good number look bad.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || !end || *end != '\0' || v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace

// Accepts "--key=value", "--key value" for the integer keys and the title, and "--flag" or
// "--no-flag" for the switches. For instance "--width=800 --no-resizable" sets width to 800 and
// resizable to false. Arguments without the leading dashes and unknown names are passed over, so
// other options can share the command line.
void parseArguments(const std::vector<std::string>& args, eng::Value& attrs) {
    if (!attrs.isRecord()) return;
    eng::Value context = attrs.get("context");
    static const char* intKeys[] = {"width", "height", "x", "y", "frameRate"};
    static const char* flagKeys[] = {"fullscreen", "borderless", "resizable",   "hidden",
                                     "maximized",  "minimized",  "alwaysOnTop", "allowHighDPI"};
    // Starts at 1 because args[0] is the program name, as in argv.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) continue;
        std::string key = a.substr(2), value;
        bool hasValue = false;
        // Splits at the first equals sign, so a value may contain more of them: "--title=a=b"
        // gives the title "a=b".
        if (auto eq = key.find('='); eq != std::string::npos) {
            value = key.substr(eq + 1);
            key = key.substr(0, eq);
            hasValue = true;
        }
        if (key == "fps") key = "frameRate";
        bool isInt = false;
        for (auto* k : intKeys) isInt = isInt || key == k;
        if (isInt || key == "title") {
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    TRACE("window argument --" + key + " needs a value");
                    continue;
                }
                // Advancing i consumes the value, so the loop does not look at it as an argument
                // of its own. It is taken as it stands, even if it begins with dashes.
                value = args[++i];
            }
            if (key == "title") {
                attrs.set("title", value);
                continue;
            }
            bool size = key == "width" || key == "height";
            // Sizes must lie in 1..16384, the same limits createWindow and Window::resize apply.
            // Positions may be negative, as on a display to the left of the main one.
            auto v = parseInt(value, size ? 1 : -100000, size ? 16384 : 100000);
            // Replaces the result of the wider position range above: a frame rate has to be
            // 1..1000, so "--fps=0" is refused and the rate set earlier stays.
            if (key == "frameRate") v = parseInt(value, 1, 1000);
            if (!v) {
                TRACE("window argument --" + key + ": bad value \"" + value + "\" ignored");
                continue;
            }
            attrs.set(key, int64_t(*v));
            continue;
        }
        bool on = true;
        std::string flag = key;
        // "no-" is stripped before the name is looked up, so "--no-vsync" reaches the vsync branch
        // with on set to false.
        if (flag.rfind("no-", 0) == 0) {
            on = false;
            flag = flag.substr(3);
        }
        // vsync is a property of the GL context, not of the window, so it is written to the nested
        // record where createWindow looks for it.
        if (flag == "vsync") {
            if (context.isRecord()) context.set("vsync", on);
            continue;
        }
        for (auto* k : flagKeys)
            if (flag == k) attrs.set(flag, on);
    }
}

void parseArguments(int argc, const char* const* argv, eng::Value& attrs) {
    std::vector<std::string> args;
    // A null entry becomes an empty string instead of being skipped, which keeps the indices equal
    // to those of argv; the parser then ignores it. A null argv gives an empty list.
    for (int i = 0; i < argc && argv; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    parseArguments(args, attrs);
}

// [SECTION] Window

namespace {

bool gSdlReady = false;

// Brings up SDL video once and remembers it. The flag is set only after the video subsystem has
// started, so a failed start is tried again by the next createWindow. Missing PNG or font support
// is traced but does not stop a window from opening.
bool ensureSdl() {
    if (gSdlReady) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        TRACE(std::string("SDL video init failed: ") + SDL_GetError());
        return false;
    }
    // IMG_Init returns the set of formats that are ready, so success is tested on the PNG bit.
    if (!(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG)) TRACE(std::string("SDL_image PNG init failed: ") + IMG_GetError());
    if (!TTF_WasInit() && TTF_Init() != 0) TRACE(std::string("SDL_ttf init failed: ") + TTF_GetError());
    gSdlReady = true;
    return true;
}

// Reads a switch without converting other types: a number 1 is traced and gives the default, not
// true. A null gives the default silently.
bool flag(const eng::Value& rec, const char* key, bool def) {
    eng::Value v = rec.get(key);
    if (v.isNull()) return def;
    if (v.type() != eng::Value::Type::Bool) {
        TRACE(std::string("window attribute ") + key + " is not a Boolean; ignored");
        return def;
    }
    return v.asBool();
}

// Reads a number, with nullopt for null, a wrong type, or a value that is not finite or is beyond
// a million either way. The fraction is cut off toward zero, so 59.94 becomes 59.
std::optional<int> number(const eng::Value& rec, const char* key) {
    eng::Value v = rec.get(key);
    if (v.isNull()) return std::nullopt;
    if (v.type() != eng::Value::Type::Int && v.type() != eng::Value::Type::Float) {
        TRACE(std::string("window attribute ") + key + " is not a number; ignored");
        return std::nullopt;
    }
    double d = v.asFloat();
    // This test has to come before the cast: converting a double that does not fit in an int is
    // undefined behaviour.
    if (!std::isfinite(d) || std::fabs(d) > 1e6) return std::nullopt;
    return int(d);
}

}  // namespace

// Builds the SDL window, the GL 3.3 core context, the renderer and the stage, in that order, since
// each needs the one before. Returns null with a trace line when SDL, the window or the context
// cannot be made. A context record from the caller replaces the default one whole; it is not
// merged key by key.
std::shared_ptr<Window> createWindow(const eng::Value& attrsIn) {
    if (!ensureSdl()) return nullptr;
    eng::Value attrs = defaultWindowAttributes();
    if (attrsIn.isRecord())
        for (const auto& k : attrsIn.asRecord()->keys()) attrs.set(k, attrsIn.get(k));
    eng::Value ctx = attrs.get("context");
    if (!ctx.isRecord()) ctx = defaultRenderContextAttributes();

    // SDL reads these attributes when the window and context are created, so they must all be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, flag(ctx, "depth", true) ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, flag(ctx, "stencil", true) ? 8 : 0);
    int aa = number(ctx, "antialiasing").value_or(0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, aa > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, aa > 0 ? std::min(aa, 16) : 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (flag(attrs, "hidden", false)) flags |= SDL_WINDOW_HIDDEN;
    if (flag(attrs, "resizable", true)) flags |= SDL_WINDOW_RESIZABLE;
    if (flag(attrs, "borderless", false)) flags |= SDL_WINDOW_BORDERLESS;
    // The desktop variant covers the screen at its present resolution, so the display mode is not
    // switched.
    if (flag(attrs, "fullscreen", false)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (flag(attrs, "alwaysOnTop", false)) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (flag(attrs, "maximized", false)) flags |= SDL_WINDOW_MAXIMIZED;
    if (flag(attrs, "minimized", false)) flags |= SDL_WINDOW_MINIMIZED;
    if (flag(attrs, "allowHighDPI", false)) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    int w = number(attrs, "width").value_or(1280), h = number(attrs, "height").value_or(720);
    // One bad side replaces both: 0x600 opens as 1280x720, not 1280x600.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) {
        TRACE("window size " + std::to_string(w) + "x" + std::to_string(h) + " refused; using 1280x720");
        w = 1280;
        h = 720;
    }
    int x = number(attrs, "x").value_or(int(SDL_WINDOWPOS_UNDEFINED));
    int y = number(attrs, "y").value_or(int(SDL_WINDOWPOS_UNDEFINED));
    eng::Value title = attrs.get("title");
    std::string titleText = title.isString() ? title.asString() : "";

    SDL_Window* sw = SDL_CreateWindow(titleText.c_str(), x, y, w, h, flags);
    // Some drivers offer no multisampled format. Antialiasing is optional, so it is given up
    // before the window is.
    if (!sw && aa > 0) {  // retry without multisampling
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        sw = SDL_CreateWindow(titleText.c_str(), x, y, w, h, flags);
    }
    if (!sw) {
        TRACE(std::string("cannot create the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(sw);
    if (!gl) {
        TRACE(std::string("cannot create the GL 3.3 context: ") + SDL_GetError());
        SDL_DestroyWindow(sw);
        return nullptr;
    }
    // The context must be current before beginContext and the Renderer constructor run, because GL
    // calls act on the current context.
    SDL_GL_MakeCurrent(sw, gl);
    SDL_GL_SetSwapInterval(flag(ctx, "vsync", false) ? 1 : 0);
    eng::gfx::detail::beginContext();

    std::shared_ptr<Window> win(new Window());
    win->window_ = sw;
    win->context_ = gl;
    win->attributes_ = attrs;
    win->renderer_ = std::make_unique<eng::gfx::Renderer>();
    // The stage is sized in drawable pixels, not window units; with allowHighDPI the two can
    // differ.
    win->stage_ = std::make_shared<openfl::Stage>(win->drawableWidth(), win->drawableHeight());
    // The state is read back from SDL because the window system may not have granted what the
    // flags asked for.
    win->stage_->attachWindow(win.get(), (SDL_GetWindowFlags(sw) & SDL_WINDOW_FULLSCREEN) != 0,
                              (SDL_GetWindowFlags(sw) & SDL_WINDOW_INPUT_FOCUS) != 0);
    auto bg = number(ctx, "background");
    win->stage_->color = uint32_t(bg.value_or(0)) & 0xFFFFFF;
    if (auto fr = number(attrs, "frameRate"); fr && *fr > 0) win->stage_->setFrameRate(*fr);
    win->stage_->addChild(openfl::Lib::current());
    // A first window becomes the application's window by itself. Later ones made through this
    // function do not take its place, while Application::createWindow always does.
    if (!Application::current().window()) Application::current().setWindow(win);
    return win;
}

// Teardown runs in reverse of createWindow. The stage is emptied and detached first, as other
// holders of its shared pointer may keep it longer than this window. The renderer then goes while
// the GL context still exists, and the SDL window goes last, after the context drawn into it.
Window::~Window() {
    if (Application::current().window() == this) {
        // Not reachable: the application holds a shared_ptr to its window.
    }
    if (stage_) {
        stage_->removeChildren();
        stage_->attachWindow(nullptr, false, false);
    }
    renderer_.reset();
    eng::gfx::detail::endContext();
    if (context_) SDL_GL_DeleteContext(SDL_GLContext(context_));
    if (window_) SDL_DestroyWindow(window_);
}

int Window::x() const {
    int x = 0;
    SDL_GetWindowPosition(window_, &x, nullptr);
    return x;
}
int Window::y() const {
    int y = 0;
    SDL_GetWindowPosition(window_, nullptr, &y);
    return y;
}
int Window::width() const {
    int w = 0;
    SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}
int Window::height() const {
    int h = 0;
    SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}
// SDL sets both coordinates at once, so the one that should stay is read back and passed again.
void Window::setX(int x) { SDL_SetWindowPosition(window_, x, y()); }
void Window::setY(int y) { SDL_SetWindowPosition(window_, x(), y); }
void Window::move(int x, int y) { SDL_SetWindowPosition(window_, x, y); }

// Sizes are in window units and must be 1..16384; others are refused with a trace line and the old
// size stays. An unchanged size returns early, which spares the offscreen driver a new window and
// the stage a resize.
void Window::resize(int w, int h) {
    if (w < 1 || h < 1 || w > 16384 || h > 16384) {
        TRACE("Window::resize: refused size " + std::to_string(w) + "x" + std::to_string(h));
        return;
    }
    if (w == width() && h == height()) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "offscreen") {
        // The offscreen driver's EGL surface keeps its first size: make a new window of the new
        // size and move the GL context (and so every texture) onto it.
        int px = x(), py = y();
        // Only flags that still make sense for the replacement are copied. Focus, maximized and
        // similar bits describe the old window's state.
        Uint32 flags = SDL_GetWindowFlags(window_) & (SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                                                      SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
        SDL_Window* nw = SDL_CreateWindow(SDL_GetWindowTitle(window_), px, py, w, h, flags | SDL_WINDOW_OPENGL);
        // The old window is destroyed only once the context is current on the new one. If either
        // step fails, the new window is dropped and the context is bound to the old one again, so
        // drawing can go on at the old size. After success sdlWindowId() returns a different id.
        if (nw && SDL_GL_MakeCurrent(nw, SDL_GLContext(context_)) == 0) {
            SDL_DestroyWindow(window_);
            window_ = nw;
        } else {
            if (nw) SDL_DestroyWindow(nw);
            TRACE(std::string("Window::resize: offscreen surface not resized: ") + SDL_GetError());
            SDL_GL_MakeCurrent(window_, SDL_GLContext(context_));
            return;
        }
    } else {
        SDL_SetWindowSize(window_, w, h);
    }
    // Offscreen and some drivers apply the size without sending an event: tell the stage now.
    stage_->resize(drawableWidth(), drawableHeight());
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        TRACE(std::string("fullscreen switch failed: ") + SDL_GetError());
    // The stage is told what SDL reports, not what was requested, so a failed switch leaves it
    // with the true state.
    stage_->setFullScreenState(fullscreen());
    stage_->resize(drawableWidth(), drawableHeight());
}

std::string Window::title() const { return SDL_GetWindowTitle(window_); }
void Window::setTitle(const std::string& t) { SDL_SetWindowTitle(window_, t.c_str()); }
int Window::drawableWidth() const {
    int w = 0;
    SDL_GL_GetDrawableSize(window_, &w, nullptr);
    return w;
}
int Window::drawableHeight() const {
    int h = 0;
    SDL_GL_GetDrawableSize(window_, nullptr, &h);
    return h;
}
uint32_t Window::sdlWindowId() const { return SDL_GetWindowID(window_); }

// Falls back to the window's own size when SDL cannot name the display or its mode. SDL gives a
// refresh rate of 0 when it is unknown, which becomes 60 so that callers can divide by it.
DisplayMode Window::displayMode() const {
    DisplayMode m;
    int index = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode dm;
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &dm) == 0) {
        m.width = dm.w;
        m.height = dm.h;
        m.refreshRate = dm.refresh_rate;
    } else {
        m.width = width();
        m.height = height();
    }
    if (m.refreshRate <= 0) m.refreshRate = 60;
    return m;
}

// Draws one frame without presenting it; swap() does that. The drawable size is asked for each
// time, so a resize between frames is picked up here.
void Window::renderFrame() {
    auto& r = *renderer_;
    r.beginFrame(drawableWidth(), drawableHeight());
    stage_->renderFrame(r);
    r.endFrame();
}

void Window::swap() {
    // Swapping an offscreen (pbuffer) surface does nothing, not even a flush: a software driver would
    // then keep gathering frames of commands, and the textures they use, as at a real window it does not.
    glFlush();
    SDL_GL_SwapWindow(window_);
}

namespace {
std::function<void(const std::string&, const std::string&, bool)> gMessageBoxHook;
}

void setMessageBoxHook(std::function<void(const std::string&, const std::string&, bool)> hook) {
    gMessageBoxHook = std::move(hook);
}

// An installed hook takes the message and nothing else is shown. Otherwise a native box is tried
// unless there is no display, and if it is skipped or fails the text goes to the trace, so the
// message is not lost.
void showMessageBox(const std::string& title, const std::string& message, bool error) {
    if (gMessageBoxHook) {
        gMessageBoxHook(title, message, error);
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool headless = !driver || std::string(driver) == "offscreen" || std::string(driver) == "dummy";
    if (!headless && SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION, title.c_str(),
                                              message.c_str(), nullptr) == 0)
        return;
    eng::trace(title + ": " + message);
}

// [SECTION] Application

Application& Application::current() {
    static Application app;
    return app;
}

namespace {
// A static inside a function is built on first use, so registrations made by static initialisers
// in other source files work in whichever order those run.
std::vector<std::pair<std::string, Application::EntryPoint>>& entryPoints() {
    static std::vector<std::pair<std::string, Application::EntryPoint>> points;
    return points;
}
}  // namespace

// Registering a name again replaces its function in place, so a name never appears twice.
void Application::registerEntryPoint(const std::string& name, EntryPoint fn) {
    for (auto& [n, f] : entryPoints())
        if (n == name) {
            f = std::move(fn);
            return;
        }
    entryPoints().emplace_back(name, std::move(fn));
}

// An unknown name gives an empty EntryPoint, which the caller must test before calling.
Application::EntryPoint Application::entryPoint(const std::string& name) {
    for (auto& [n, f] : entryPoints())
        if (n == name) return f;
    return {};
}

void Application::setMeta(const std::string& key, const std::string& value) {
    for (auto& e : meta_)
        if (e.first == key) {
            e.second = value;
            return;
        }
    meta_.emplace_back(key, value);
}

// An unset key and a key set to an empty string both return "".
std::string Application::meta(const std::string& key) const {
    for (auto& e : meta_)
        if (e.first == key) return e.second;
    return "";
}

std::shared_ptr<Window> Application::createWindow(const eng::Value& attrs) {
    auto w = lime::createWindow(attrs);
    if (w) window_ = w;
    return w;
}

// Only records the request. exec() notices it at the top of its loop or right after pumping
// events, so a call made inside a frame lets that frame finish first. The last call decides the
// exit code.
void Application::exit(int code) {
    exitRequested_ = true;
    exitCode_ = code;
}

// Each turn pumps events, runs the frame callback, the stage and the drawing, presents, then
// sleeps for what is left of the frame's time. Without a window the callback still runs, at 60
// turns a second. Exit listeners run once the loop has ended, before the code is returned.
int Application::exec() {
    using clock = std::chrono::steady_clock;
    while (!exitRequested_) {
        auto start = clock::now();
        eng::gfx::pumpEvents();
        // The signal handler only stores a number; the orderly exit, with its listeners, starts
        // here on the main thread.
        if (quitSignal() != 0) exit(0);
        if (exitRequested_) break;
        double now = eng::gfx::nowMs();
        Window* w = window_.get();
        if (w) {
            w->stage().guard([&] {
                if (frame_) frame_(now);
                w->stage().enterFrame(now);
                w->renderFrame();
            });
            w->swap();
        } else if (frame_) {
            frame_(now);
        }
        // Read after the frame, so a rate changed during it already sets this wait. At 60 the
        // budget is 16.7 ms, and a frame that took 5 ms sleeps about 11.7. A frame over budget
        // does not sleep, and the lost time is not made up.
        double fps = w ? w->stage().frameRate() : 60;
        auto budget = std::chrono::duration<double, std::milli>(1000.0 / fps);
        auto elapsed = clock::now() - start;
        if (elapsed < budget) std::this_thread::sleep_for(budget - elapsed);
    }
    dispatchExit(exitCode_);
    return exitCode_;
}

void Application::dispatchExit(int code) {
    // The list is moved out before the calls, so a listener may add others or call dispatchExit
    // again without disturbing this loop or running a listener twice. Listeners added meanwhile
    // are not called by this pass.
    auto listeners = std::move(exitListeners_);
    exitListeners_.clear();
    for (auto& fn : listeners)
        if (fn) fn(code);
}

namespace {

std::atomic<int> gQuitSignal{0};
std::atomic<int64_t> gGraceMs{1500}, gWriteWaitMs{1000};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler stores into a lock-free atomic");

void onQuitSignal(int sig) {
    int none = 0;
    // Swaps only when the value is still 0, so the first signal is kept and later ones do not
    // change it. A signal handler may do very little; a lock-free atomic store is allowed.
    gQuitSignal.compare_exchange_strong(none, sig);
}

// Writes straight to stderr: the main thread may be stuck holding the trace lock.
void say(const char* text) {
    // write() may take only part of the text, so the rest is sent in further calls; an error ends
    // the attempt.
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = ::write(2, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Ends the process when a quit signal has not ended it in time. It touches only atomics, so it may
// outlive everything else; its static owner joins it at exit.
void watch() {
    using clock = std::chrono::steady_clock;
    std::optional<clock::time_point> since;
    while (!eng::Worker::stopRequestedHere()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int sig = gQuitSignal.load();
        if (sig == 0) continue;
        const auto now = clock::now();
        // Time counts from the poll that first sees the signal, at most about one 10 ms sleep
        // after it arrived.
        if (!since) since = now;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - *since).count();
        // With the defaults the process is ended after 1500 ms if no file write is in progress,
        // and after 2500 ms even if one is. The extra second lets a write finish instead of
        // leaving it cut short. The exit status is 128 plus the signal, so 143 for SIGTERM and 130
        // for SIGINT.
        if (waited < gGraceMs.load()) continue;
        if (eng::fs::WriteInProgress::any() && waited < gGraceMs.load() + gWriteWaitMs.load()) continue;
        say("quit signal: the frame loop did not end in time; ending the process\n");
        ::_exit(128 + sig);
    }
}

}  // namespace

// Times are in milliseconds, and negative ones count as 0. They are stored before the handlers are
// installed, so the watchdog never measures a signal against old values. Calling again changes the
// times but starts no second thread.
void Application::installQuitSignals(double graceMs, double writeWaitMs) {
    static eng::Worker watchdog;
    gGraceMs = static_cast<int64_t>(std::max(0.0, graceMs));
    gWriteWaitMs = static_cast<int64_t>(std::max(0.0, writeWaitMs));
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are restarted where possible, so code elsewhere does
    // not see them fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    if (!watchdog.joinable()) watchdog = eng::Worker(watch);
}

int Application::quitSignal() { return gQuitSignal.load(); }

// Returns what main returns, or -1 after an error box if an exception escapes. Something thrown
// that is not a std::exception, or one with an empty what(), is shown as "null".
int Application::runGuarded(const std::function<int()>& main) {
    std::string message;
    try {
        return main();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "";
    }
    if (message.empty()) message = "null";
    showMessageBox("Error", message, true);
    return -1;
}

}  // namespace lime

namespace eng::gfx {

namespace {
std::function<void(const SDL_Event&, double)> gInputHook;
// A steady clock is used so that times from nowMs() never jump when the system clock is changed.
const auto gStart = std::chrono::steady_clock::now();
}  // namespace

double nowMs() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gStart).count(); }

void setInputEventHook(std::function<void(const SDL_Event&, double)> hook) { gInputHook = std::move(hook); }

// Empties SDL's queue and returns how many events it took, including those it ignored. Quit and
// window events are handled here; the rest goes to the input hook with the time it was taken from
// the queue, on the nowMs() scale.
int pumpEvents() {
    SDL_Event e;
    int n = 0;
    lime::Window* win = lime::Application::current().window();
    while (SDL_PollEvent(&e)) {
        double t = nowMs();
        ++n;
        if (e.type == SDL_QUIT) {
            lime::Application::current().exit(0);
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            // The id is asked for at each event because an offscreen resize replaces the SDL
            // window. Events for other windows are dropped.
            if (!win || e.window.windowID != win->sdlWindowId()) continue;
            auto& st = win->stage();
            switch (e.window.event) {
                // Sent for resizes by the user and by the program alike. The drawable size is used
                // because the event itself carries window units.
                case SDL_WINDOWEVENT_SIZE_CHANGED: st.resize(win->drawableWidth(), win->drawableHeight()); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: st.setFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: st.setFocus(false); break;
                case SDL_WINDOWEVENT_CLOSE: lime::Application::current().exit(0); break;
                default: break;
            }
            continue;
        }
        if (gInputHook) gInputHook(e, t);
    }
    return n;
}

std::shared_ptr<lime::Window> createHeadlessWindow(int width, int height) {
    // SDL picks its video driver when it is initialised, so this must come before the first window
    // is made. A driver already chosen in the environment is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto& app = lime::Application::current();
    if (app.window()) {
        // An existing window is reused at the new size, so its GL context and textures stay valid
        // between calls. The pointer returned here does not keep the window alive; it is good for
        // as long as the application holds it.
        app.window()->resize(width, height);
        // Return the application's window (shared ownership through a non-owning alias).
        return std::shared_ptr<lime::Window>(std::shared_ptr<lime::Window>{}, app.window());
    }
    eng::Value attrs = lime::defaultWindowAttributes();
    attrs.set("width", width);
    attrs.set("height", height);
    attrs.set("hidden", true);
    attrs.set("resizable", false);
    auto w = app.createWindow(attrs);
    return w;
}

}  // namespace eng::gfx
