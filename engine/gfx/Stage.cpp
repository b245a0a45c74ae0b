// The stage, the display root and uncaught-error handling.
#include "gfx/Stage.h"

#include <chrono>
#include <cmath>

#include "core/Trace.h"
#include "gfx/Renderer.h"
#include "gfx/Window.h"

// Drives one window's display list: each frame walks the visible objects, then broadcasts and
// dispatches the enter-frame events, and a separate call clears the target and draws the tree.
// Window state changes are stored first and dispatched second, so listeners read the new values.
// Escaped exceptions become a message that goes to listeners, then to the installed handler or the
// default exit. The Lib functions give access to the display root, the current stage and the
// replaceable clock.
ECLASS_REGISTER_AS(openfl::Stage, "openfl.display.Stage", )

namespace openfl {

Stage::Stage(int width, int height) : width_(width), height_(height) { stage_ = this; }
Stage::~Stage() {
    // Children outlive the stage only as detached objects.
    for (auto& c : children_) {
        c->parent_ = nullptr;
        c->setStage(nullptr);
    }
    children_.clear();
}

void Stage::setFrameRate(double fps) {
    // The finite test is needed for NaN, which would pass a check for <= 0 alone.
    if (!std::isfinite(fps) || fps <= 0) {
        TRACE("Stage: frame rate " + std::to_string(fps) + " refused");
        return;
    }
    frameRate_ = fps;
}

void Stage::resize(int width, int height) {
    width_ = width;
    height_ = height;
    Event e(Event::RESIZE, false, false);
    dispatchEvent(e);
}

void Stage::setFullScreenState(bool on) {
    if (on == fullScreen_) return;
    fullScreen_ = on;
    FullScreenEvent e(FullScreenEvent::FULL_SCREEN, false, false, on, true);
    dispatchEvent(e);
}

void Stage::setFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    Event e(focused ? Event::ACTIVATE : Event::DEACTIVATE);
    dispatchEvent(e);
}

namespace {
void enterTree(DisplayObject& o, double now) {
    o.enterFrame(now);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
        // Copied after o's own enterFrame, so children added there still run this frame. Later
        // changes to the list don't disturb the loop.
        auto snapshot = c->children();
        for (auto& ch : snapshot)
            if (ch->visible) enterTree(*ch, now);
    }
}
}  // namespace

void Stage::enterFrame(double nowMs) {
    auto snapshot = children_;
    for (auto& c : snapshot)
        if (c->visible) enterTree(*c, nowMs);
    DisplayObject::broadcastEnterFrame();
    Event e(Event::ENTER_FRAME);
    dispatchEvent(e);
}

void Stage::renderFrame(eng::gfx::Renderer& r) {
    r.setTarget(nullptr);
    // Drops any high byte of the colour and forces full alpha: 0x123456 clears to 0xFF123456.
    if (!coveredNextRender_) r.clear(0xFF000000u | (color & 0xFFFFFF));
    coveredNextRender_ = false;
    DisplayObjectContainer::render(r, Matrix(), 1.0);
    r.flush();
}

void Stage::setUncaughtErrorHandler(std::function<void(const std::string&)> handler) {
    errorHandler_ = std::move(handler);
}

void Stage::handleUncaughtError(const std::string& message) {
    UncaughtErrorEvent e(message);
    dispatchEvent(e);
    if (e.defaultPrevented) return;
    if (errorHandler_) {
        errorHandler_(message);
        return;
    }
    eng::trace("uncaught error: " + message);
    lime::showMessageBox("Error", message.empty() ? "null" : message, true);
    lime::Application::current().exit(-1);
}

void Stage::handleUncaughtError(std::exception_ptr ep) {
    std::string msg;
    try {
        // A null pointer throws nothing, so the message stays empty and is reported as "null"
        // below.
        if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
        msg = e.what();
    } catch (...) {
        msg = "";
    }
    handleUncaughtError(msg.empty() ? std::string("null") : msg);
}

void Stage::guard(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        handleUncaughtError(std::current_exception());
    }
}

// [SECTION] Lib

std::shared_ptr<Sprite> Lib::current() {
    static std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
    return root;
}

Stage* Lib::stage() {
    auto* w = lime::Application::current().window();
    return w ? &w->stage() : nullptr;
}

namespace {
std::function<double()>& timerSource() {
    // Built on first use, so it can be called during static initialisation.
    static std::function<double()> source;
    return source;
}
}  // namespace

double Lib::getTimer() {
    auto& source = timerSource();
    return source ? source() : eng::gfx::nowMs();
}

void Lib::setTimerSource(std::function<double()> source) { timerSource() = std::move(source); }

}  // namespace openfl
