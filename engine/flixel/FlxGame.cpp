// FlxGame: the frame loop, screen switching, and drawing the cameras to the game picture or the window.
//
// [SECTION] Construction and settings
// [SECTION] Requests
// [SECTION] The frame
// [SECTION] Switching screens
// [SECTION] Drawing
// [SECTION] Reading the picture
// [SECTION] FlxG's entry points into the game object
// [SECTION] By-name access
#include "flixel/FlxGame.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "assets/Image.h"
#include "core/FlxSave.h"
#include "core/MainThreadQueue.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxCameraImpl.h"
#include "flixel/FlxG.h"
#include "flixel/FlxRandom.h"
#include "flixel/FlxSaveDialog.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxState.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTween.h"
#include "gfx/Filters.h"
#include "gfx/Renderer.h"
#include "gfx/Stage.h"
#include "gfx/Texture.h"
#include "gfx/Window.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"
#include "input/Input.h"

struct FlxGame::Impl {
    std::shared_ptr<eng::gfx::RenderTarget> gameTarget;  // cameras composited, when game filters follow
    // The game picture after its filters: made by composited frames, and by reads of a direct frame.
    std::shared_ptr<eng::gfx::RenderTarget> outputTarget;
    bool drewOnce = false;
    bool direct = false;          // the last frame's camera queues are drawn at render time
    bool pictureCurrent = false;  // outputTarget holds the last frame
    bool pictureWanted = false;   // a direct frame was made into the picture since the last draw
};

bool FlxGame::directDraw = true;

namespace {
lime::Window* currentWindow() { return lime::Application::current().window(); }
}  // namespace

// [SECTION] Construction and settings
FlxGame::FlxGame(Options options)
    : initialState_(options.initialState), options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    int w = options_.gameWidth, h = options_.gameHeight;
    double zoom = options_.zoom;
    const int updateFps = options_.updateFramerate, drawFps = options_.drawFramerate;
    const bool startFullscreen = options_.startFullscreen;
    lime::Window* win = currentWindow();
    int stageW = win ? win->stage().stageWidth() : 0, stageH = win ? win->stage().stageHeight() : 0;
    if (w <= 0) w = stageW > 0 ? stageW : 1280;
    if (h <= 0) h = stageH > 0 ? stageH : 720;
    if (!(zoom > 0) || !std::isfinite(zoom)) {
        // Fit the game to the stage.
        if (stageW > 0 && stageH > 0) {
            double rx = double(stageW) / w, ry = double(stageH) / h;
            zoom = std::min(rx, ry);
            w = int(std::ceil(stageW / zoom));
            h = int(std::ceil(stageH / zoom));
        } else {
            zoom = 1;
        }
    }
    zoom_ = zoom;
    FlxG::game = this;
    FlxG::width = FlxG::initialWidth = w;
    FlxG::height = FlxG::initialHeight = h;
    FlxG::initialZoom = zoom;
    FlxG::setUpdateFramerate(updateFps);
    FlxG::setDrawFramerate(drawFps);
    frameCap_ = FlxG::drawFramerate();
    if (win && startFullscreen) win->setFullscreen(true);

    if (!FlxG::save) FlxG::save = std::make_shared<FlxSave>();
    if (!options_.saveName.empty()) FlxG::save->bind(options_.saveName);
    if (!FlxG::sound) FlxG::sound = std::make_shared<FlxSoundFrontEnd>();
    FlxG::keys = eng::input::keyboardPtr();
    FlxG::gamepads = eng::input::gamepadsPtr();
    FlxG::mouse = eng::input::mousePtr();
    if (!FlxG::random) FlxG::random = std::make_shared<FlxRandom>();
    FlxG::mouse->cameraTransform = [](double sx, double sy, double* wx, double* wy) {
        if (!FlxG::camera) {
            *wx = sx;
            *wy = sy;
            return;
        }
        FlxPoint p = FlxG::camera->gameToWorld(FlxPoint(sx, sy));
        *wx = p.x;
        *wy = p.y;
    };
    FlxG::worldBounds = FlxRect(-10, -10, w + 20, h + 20);
    FlxG::cameras.reset();
    // Save dialogs of this game are drawn by the engine.
    FlxSaveDialog::install();
    startTime_ = std::chrono::steady_clock::now();
    if (options_.steppedClock) openfl::Lib::setTimerSource([this] { return clockMs_; });
    if (initialState_) requested_ = initialState_();
    if (!requested_) {
        TRACE("the first screen could not be made; starting on an empty screen");
        requested_ = std::make_shared<FlxState>();
    }
}

FlxGame::~FlxGame() {
    if (options_.steppedClock) openfl::Lib::setTimerSource(nullptr);
    FlxSaveDialog::uninstall();
    if (state_) state_->destroy();
    state_.reset();
    FlxG::state.reset();
    FlxG::cameras.list.clear();
    FlxG::cameras.defaults.clear();
    FlxG::camera.reset();
    if (FlxG::game == this) FlxG::game = nullptr;
}

int64_t FlxGame::ticks() const { return int64_t(std::floor(clockMs_)); }

void FlxGame::setStage(openfl::Stage* s) {
    openfl::Sprite::setStage(s);
    if (s) s->setFrameRate(frameCap_);
}

void FlxGame::setFrameCap(double fps) {
    if (!std::isfinite(fps) || fps < 1) return;
    frameCap_ = fps;
    if (auto* st = stage()) st->setFrameRate(fps);
}

void FlxGame::setFilters(std::shared_ptr<FlxFilterList> f) { filters_ = std::move(f); }

// [SECTION] Requests
void FlxGame::requestState(std::shared_ptr<FlxState> next) {
    if (!next) return;
    std::lock_guard<std::mutex> lock(requestMutex_);
    requested_ = std::move(next);
}

void FlxGame::requestReset() {
    std::lock_guard<std::mutex> lock(requestMutex_);
    resetRequested_ = true;
}

std::shared_ptr<FlxState> FlxGame::requestedState() const {
    std::lock_guard<std::mutex> lock(requestMutex_);
    return requested_;
}

// [SECTION] The frame
void FlxGame::step(double ms) {
    if (!std::isfinite(ms) || ms < 0) ms = 0;
    if (currentWindow()) eng::gfx::pumpEvents();
    frame(ms);
    // The stage sends "enterFrame" to the display list after the game's frame; a stepped game has
    // no stage frame, so it sends it itself.
    if (options_.steppedClock) openfl::DisplayObject::broadcastEnterFrame();
}

void FlxGame::onEnterFrame() {
    double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime_).count();
    double dt = now - lastRealMs_;
    lastRealMs_ = now;
    frame(dt < 0 ? 0 : dt);
}

void FlxGame::enterFrame(double) {
    // The stepped clock only moves through step().
    if (options_.steppedClock) return;
    onEnterFrame();
}

void FlxGame::frame(double elapsedMs) {
    ENG_ASSERT_MAIN_THREAD("FlxGame frame");
    clockMs_ += elapsedMs;
    eng::MainThreadQueue::instance().drainOnMainThread();

    {
        std::shared_ptr<FlxState> pending;
        bool reset = false;
        {
            std::lock_guard<std::mutex> lock(requestMutex_);
            reset = resetRequested_;
            resetRequested_ = false;
            if (reset && initialState_) requested_ = initialState_();
            if (requested_ && requested_ != state_) pending = requested_;
        }
        if (pending) switchState();
    }
    if (!state_) return;

    if (FlxG::fixedTimestep) {
        double stepMs = 1000.0 / FlxG::updateFramerate();
        double maxAcc = std::max(2000.0 / FlxG::drawFramerate() - 1.0, stepMs);
        accumulatorMs_ = std::min(accumulatorMs_ + elapsedMs, maxAcc);
        // A tiny tolerance keeps a frame of exactly one step from rounding down to none.
        while (accumulatorMs_ + 1e-6 >= stepMs) {
            updateStep(stepMs / 1000.0);
            accumulatorMs_ -= stepMs;
        }
        if (accumulatorMs_ < 0) accumulatorMs_ = 0;
    } else {
        updateStep(std::min(elapsedMs / 1000.0, FlxG::maxElapsed));
    }
    drawFrame();
    ++frames_;
}

void FlxGame::updateStep(double seconds) {
    FlxG::elapsed = seconds * FlxG::timeScale;
    double e = FlxG::elapsed;
    // Input held by an open save dialog last step is given back; the dialog takes it again in its update.
    FlxSaveDialog::releaseInput();
    // Input advances with each update, not each frame: a press is "just pressed" for exactly one
    // update, so a frame that catches up with several updates cannot act on one press twice (a
    // screen opened by a key would otherwise see the same key in its first update).
    if (FlxG::keys) FlxG::keys->update();
    if (FlxG::gamepads) FlxG::gamepads->update();
    if (FlxG::mouse) FlxG::mouse->update();
    FlxG::signals.preUpdate.dispatch();
    if (FlxG::sound) FlxG::sound->update(e);
    FlxG::plugins.update(e);
    if (FlxTween::globalManager) FlxTween::globalManager->update(e);
    if (FlxTimer::globalManager) FlxTimer::globalManager->update(e);
    if (state_) state_->tryUpdate(e);
    FlxG::cameras.update(e);
    FlxG::signals.postUpdate.dispatch();
}

// [SECTION] Switching screens
void FlxGame::switchState() {
    std::shared_ptr<FlxState> next;
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        next = requested_;
    }
    // A directly drawn frame keeps its queues (and their textures) until the next draw: let go of
    // the old screen's now, so its pictures are freed with it.
    for (auto& cam : FlxG::cameras.list)
        if (cam) cam->impl().clearQueue();
    FlxG::cameras.reset();
    // The new screen starts with released inputs; what was pressed since the old screen's last
    // update is the new screen's first input.
    if (FlxG::keys) FlxG::keys->releaseSeen();
    if (FlxG::gamepads) FlxG::gamepads->releaseSeen();
    if (FlxG::mouse) FlxG::mouse->releaseSeen();
    if (FlxG::sound) FlxG::sound->destroySounds(false);
    FlxG::signals.preStateSwitch.dispatch();
    if (FlxTween::globalManager) FlxTween::globalManager->clear();
    if (FlxTimer::globalManager) FlxTimer::globalManager->clear();
    if (state_) {
        auto old = state_;
        state_.reset();
        FlxG::state.reset();
        old->destroy();
    }
    // After the old screen is gone its images are no longer in use; the driver is made to give their
    // textures back now, before the next screen decodes its own pictures.
    FlxG::bitmap.clearCache();
    if (eng::gfx::Renderer* r = eng::gfx::Renderer::current()) r->releaseDeletedTextures();
    state_ = next;
    FlxG::state = next;
    FlxG::signals.preStateCreate.dispatch(next.get());
    if (!next->created_) {
        next->created_ = true;
        next->create();
    }
    justStarted_ = false;
    FlxG::signals.postStateSwitch.dispatch();
}

// [SECTION] Drawing
namespace {

bool whole(double v) { return std::isfinite(v) && v == std::floor(v); }

bool drawable(const FlxCamera* cam) {
    return cam && cam->exists && cam->visible && cam->width >= 1 && cam->height >= 1;
}

}  // namespace

bool FlxGame::needsPicture() const {
    if (alpha != 1 || zoom_ != 1) return true;
    if (!openfl::colorMatrices(filtersEnabled ? filters_.get() : nullptr).empty()) return true;
    for (auto& cam : FlxG::cameras.list) {
        if (!drawable(cam.get())) continue;
        // A camera's zoom is in its quads already (viewTransform): only turning and fading need its picture.
        if (cam->angle != 0 || cam->alpha < 1) return true;
        FlxPoint s = cam->shakeOffset();
        if (!whole(cam->x + s.x) || !whole(cam->y + s.y)) return true;
        const openfl::FilterList* camFilters =
            cam->filtersEnabled ? openfl::effectiveCameraFilters(cam->filters(), filters_, filtersEnabled) : nullptr;
        if (!openfl::colorMatrices(camFilters).empty()) return true;
        const bool clearBg = cam->bgColor.alpha() < 255;
        for (const auto& q : cam->impl().quads)
            if (q.shader || (clearBg && q.blend != eng::gfx::BlendMode::Normal)) return true;
    }
    return false;
}

// An opaque camera background covers the whole game area, so nothing beneath needs clearing.
bool FlxGame::opaqueCover() const {
    for (auto& cam : FlxG::cameras.list) {
        if (!drawable(cam.get()) || cam->bgColor.alpha() < 255) continue;
        FlxPoint s = cam->shakeOffset();
        if (cam->x + s.x <= 0 && cam->y + s.y <= 0 && cam->x + s.x + cam->width >= FlxG::width &&
            cam->y + s.y + cam->height >= FlxG::height)
            return true;
    }
    return false;
}

// The cameras' queues drawn with the game area's top-left at (ox, oy) of the current target, each
// clipped to its rectangle: what the composited path shows, without the intermediate pictures.
void FlxGame::drawCameras(eng::gfx::Renderer& r, float ox, float oy) const {
    using eng::gfx::Rect;
    const float gw = float(FlxG::width), gh = float(FlxG::height);
    if (!opaqueCover()) {
        r.setClip(Rect{ox, oy, gw, gh});
        r.clear(0xFF000000u);
    }
    for (auto& cam : FlxG::cameras.list) {
        if (!drawable(cam.get())) continue;
        FlxPoint s = cam->shakeOffset();
        const float dx = ox + float(cam->x + s.x), dy = oy + float(cam->y + s.y);
        const float x0 = std::max(dx, ox), y0 = std::max(dy, oy);
        const float x1 = std::min(dx + float(cam->width), ox + gw), y1 = std::min(dy + float(cam->height), oy + gh);
        if (x1 <= x0 || y1 <= y0) continue;
        r.setClip(Rect{x0, y0, x1 - x0, y1 - y0});
        const FlxColor bg = cam->bgColor;
        Rect area{dx, dy, float(cam->width), float(cam->height)};
        if (bg.alpha() == 255)
            r.clear(uint32_t(bg));
        else if (bg.alpha() > 0)
            r.fillRect(area, uint32_t(bg));
        for (const auto& q : cam->impl().quads) {
            eng::gfx::Quad moved = q;
            for (int k = 0; k < 4; ++k) {
                moved.corners[size_t(k) * 2] += dx;
                moved.corners[size_t(k) * 2 + 1] += dy;
            }
            r.draw(moved);
        }
        auto overlay = [&](FlxColor color, double a) {
            if (a <= 0) return;
            double alpha = (color.alpha() == 0 ? 1.0 : color.alphaFloat()) * std::min(1.0, a);
            r.fillRect(area, uint32_t(color.withAlpha(int(std::lround(alpha * 255)))));
        };
        overlay(cam->flashColorForDraw(), cam->flashAlpha());
        overlay(cam->fadeColorForDraw(), cam->fadeAlpha());
    }
    r.setClip(std::nullopt);
    r.flush();
}

// Draws the directly drawn frame into the game picture (for reading, or when the window needs it
// through a transform after all).
void FlxGame::makePicture() const {
    eng::gfx::Renderer* r = eng::gfx::Renderer::current();
    if (!r || impl_->pictureCurrent) return;
    eng::gfx::RenderTarget* output = outputTarget();
    if (!output) return;
    eng::gfx::RenderTarget* previous = r->target();
    r->setTarget(output);
    r->clear(0xFF000000u);
    drawCameras(*r, 0, 0);
    r->setTarget(previous);
    impl_->pictureCurrent = true;
    impl_->pictureWanted = true;
}

bool FlxGame::drewDirect() const { return impl_->direct; }

eng::gfx::RenderTarget* FlxGame::outputTarget() const {
    const int gw = FlxG::width, gh = FlxG::height;
    if (!impl_->outputTarget)
        impl_->outputTarget = eng::gfx::RenderTarget::create(gw, gh);
    else
        impl_->outputTarget->resize(gw, gh);
    return impl_->outputTarget.get();
}

void FlxGame::drawFrame() {
    FlxG::signals.preDraw.dispatch();
    for (auto& cam : FlxG::cameras.list)
        if (cam) cam->impl().clearQueue();
    FlxG::plugins.draw();
    if (state_) state_->draw();

    eng::gfx::Renderer* r = eng::gfx::Renderer::current();
    impl_->direct = false;
    impl_->pictureCurrent = false;
    if (r) {
        using eng::gfx::Quad;
        int gw = FlxG::width, gh = FlxG::height;
        if (directDraw && !needsPicture()) {
            // The queues stay until the next frame: render() draws them onto the window, readPixels()
            // into the picture. Their textures are held by the queues meanwhile. The intermediate
            // pictures are given back (a software GL driver keeps them in the process's memory); the
            // game picture stays only while every frame is made into it (a window that scales the game).
            impl_->direct = true;
            impl_->drewOnce = true;
            if (!impl_->pictureWanted) impl_->outputTarget.reset();
            impl_->pictureWanted = false;
            impl_->gameTarget.reset();
            for (auto& cam : FlxG::cameras.list)
                if (cam) cam->impl().target.reset();
            openfl::Stage* st = stage();
            if (st) {
                bool covered =
                    visible && zoom_ == 1 && opaqueCover() && st->stageWidth() == gw && st->stageHeight() == gh;
                for (const openfl::DisplayObject* o = this; covered && o && o != st; o = o->parent()) {
                    openfl::Matrix m = o->localMatrix();
                    if (o->alpha != 1 || m.a != 1 || m.b != 0 || m.c != 0 || m.d != 1 || m.tx != 0 || m.ty != 0)
                        covered = false;
                }
                st->coverNextRender(covered);
            }
            FlxG::signals.postDraw.dispatch();
            return;
        }
        if (openfl::Stage* st = stage()) st->coverNextRender(false);
        eng::gfx::RenderTarget* output = outputTarget();
        // The cameras are composited straight into the output picture unless the game's own filters
        // must run over the composite: a picture (and a full-screen pass) fewer.
        const auto gameMatrices = openfl::colorMatrices(filtersEnabled ? filters_.get() : nullptr);
        if (gameMatrices.empty())
            impl_->gameTarget.reset();
        else if (!impl_->gameTarget)
            impl_->gameTarget = eng::gfx::RenderTarget::create(gw, gh);
        else
            impl_->gameTarget->resize(gw, gh);
        eng::gfx::RenderTarget* composite = gameMatrices.empty() ? output : impl_->gameTarget.get();
        eng::gfx::RenderTarget* previous = r->target();

        // Each camera into its own picture.
        for (auto& cam : FlxG::cameras.list) {
            if (!cam || !cam->exists || !cam->visible || cam->width < 1 || cam->height < 1) continue;
            auto& ci = cam->impl();
            if (!ci.target)
                ci.target = eng::gfx::RenderTarget::create(cam->width, cam->height);
            else
                ci.target->resize(cam->width, cam->height);
            if (!ci.target) continue;
            r->setTarget(ci.target.get());
            r->clear(cam->bgColor);
            for (auto& q : ci.quads) r->draw(q);
            eng::gfx::Rect full{0, 0, float(cam->width), float(cam->height)};
            auto overlay = [&](FlxColor color, double a) {
                if (a <= 0) return;
                // A colour written without an alpha byte (0x8E32F9) flashes or fades fully opaque.
                double alpha = (color.alpha() == 0 ? 1.0 : color.alphaFloat()) * std::min(1.0, a);
                r->fillRect(full, uint32_t(color.withAlpha(int(std::lround(alpha * 255)))));
            };
            overlay(cam->flashColorForDraw(), cam->flashAlpha());
            overlay(cam->fadeColorForDraw(), cam->fadeAlpha());
            r->flush();
        }

        // The cameras onto the game picture.
        if (composite && output) {
            r->setTarget(composite);
            r->clear(0xFF000000u);
            for (auto& cam : FlxG::cameras.list) {
                if (!cam || !cam->exists || !cam->visible || !cam->impl().target) continue;
                Quad q;
                q.texture = &cam->impl().target->texture();
                q.place(float(cam->width), float(cam->height), flxdetail::compositeTransform(*cam));
                q.multiplier = {1, 1, 1, float(std::clamp(cam->alpha, 0.0, 1.0))};
                q.smooth = cam->angle != 0;
                const openfl::FilterList* camFilters =
                    cam->filtersEnabled ? openfl::effectiveCameraFilters(cam->filters(), filters_, filtersEnabled)
                                        : nullptr;
                auto matrices = openfl::colorMatrices(camFilters);
                if (matrices.empty())
                    r->draw(q);
                else
                    r->drawFiltered(q, matrices);
            }
            r->flush();

            // The whole picture through the game's filters.
            if (composite == impl_->gameTarget.get()) {
                r->setTarget(output);
                r->clear(0xFF000000u);
                Quad q;
                q.texture = &impl_->gameTarget->texture();
                q.place(float(gw), float(gh), eng::gfx::Affine());
                q.smooth = false;
                r->drawFiltered(q, gameMatrices);
                r->flush();
            }
            impl_->drewOnce = true;
            impl_->pictureCurrent = true;
        }
        r->setTarget(previous);
    }
    for (auto& cam : FlxG::cameras.list)
        if (cam) cam->impl().clearQueue();
    FlxG::signals.postDraw.dispatch();
}

void FlxGame::render(eng::gfx::Renderer& r, const openfl::Matrix& world, double parentAlpha) {
    if (impl_->direct && impl_->drewOnce && visible) {
        eng::gfx::Affine m = world * localMatrix() * eng::gfx::Affine::scaling(float(zoom_), float(zoom_));
        if (alpha * parentAlpha == 1 && m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && whole(m.tx) && whole(m.ty)) {
            drawCameras(r, m.tx, m.ty);
            openfl::Sprite::render(r, world, parentAlpha);
            return;
        }
        makePicture();  // placed through a transform: draw the picture as the composited path does
    }
    if (impl_->outputTarget && impl_->drewOnce && visible) {
        eng::gfx::Quad q;
        q.texture = &impl_->outputTarget->texture();
        eng::gfx::Affine m = world * localMatrix() * eng::gfx::Affine::scaling(float(zoom_), float(zoom_));
        q.place(float(FlxG::width), float(FlxG::height), m);
        q.multiplier = {1, 1, 1, float(alpha * parentAlpha)};
        q.smooth = true;
        r.draw(q);
    }
    openfl::Sprite::render(r, world, parentAlpha);
}

// [SECTION] Reading the picture
std::vector<uint8_t> FlxGame::readPixels() const {
    eng::gfx::Renderer* r = eng::gfx::Renderer::current();
    if (impl_->direct) makePicture();
    if (!r || !impl_->outputTarget) return {};
    eng::gfx::RenderTarget* previous = r->target();
    eng::Image img = r->readPixels(impl_->outputTarget.get());
    r->setTarget(previous);
    return std::move(img.rgba);
}

std::vector<uint8_t> FlxGame::readWindowPixels(int* w, int* h) const {
    eng::gfx::Renderer* r = eng::gfx::Renderer::current();
    lime::Window* win = currentWindow();
    if (!r || !win) return {};
    win->renderFrame();
    eng::Image img = r->readPixels(nullptr);
    if (w) *w = img.width;
    if (h) *h = img.height;
    return std::move(img.rgba);
}

bool FlxGame::savePNG(const std::string& path) const {
    eng::gfx::Renderer* r = eng::gfx::Renderer::current();
    if (impl_->direct) makePicture();
    if (!r || !impl_->outputTarget) return false;
    eng::gfx::RenderTarget* previous = r->target();
    eng::Image img = r->readPixels(impl_->outputTarget.get());
    r->setTarget(previous);
    return eng::gfx::savePNG(img, path);
}

eng::gfx::Renderer* FlxGame::renderer() const { return eng::gfx::Renderer::current(); }

// [SECTION] FlxG's entry points into the game object

namespace {
int drawRate = 60;
}  // namespace

int FlxG::drawFramerate() { return drawRate; }
void FlxG::setDrawFramerate(double fps) {
    if (!std::isfinite(fps) || fps < 1) return;
    drawRate = int(fps);
    if (game) game->setFrameCap(fps);
}

void FlxG::switchState(std::shared_ptr<FlxState> next) {
    ENG_ASSERT_MAIN_THREAD("FlxG.switchState");
    if (!next) return;
    if (!game) {
        TRACE("switchState without a game");
        return;
    }
    auto current = game->currentState();
    if (current && !current->switchTo(next)) return;
    game->requestState(std::move(next));
}

void FlxG::resetState() {
    ENG_ASSERT_MAIN_THREAD("FlxG.resetState");
    if (!game) return;
    auto current = game->currentState();
    if (!current) return;
    const eng::ClassInfo& info = current->classInfo();
    std::shared_ptr<eng::Object> fresh;
    try {
        fresh = info.create();
    } catch (const std::exception& e) {
        TRACE(std::string("resetState: ") + e.what());
        return;
    }
    auto next = std::dynamic_pointer_cast<FlxState>(fresh);
    // A screen class that is not registered would come back as its registered base.
    const FlxState* made = next.get();
    const FlxState& was = *current;
    if (!made || typeid(*made) != typeid(was)) {
        TRACE("resetState: screen class \"" + info.name() + "\" cannot be created by name");
        return;
    }
    switchState(next);
}

void FlxG::resetGame() {
    ENG_ASSERT_MAIN_THREAD("FlxG.resetGame");
    if (game) game->requestReset();
}

// [SECTION] By-name access
ECLASS_REGISTER(
    FlxGame,
    .property("ticks", &FlxGame::ticks, nullptr).field("filtersEnabled", &FlxGame::filtersEnabled).noConstructor())
