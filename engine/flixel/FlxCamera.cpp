#include "flixel/FlxCamera.h"

#include <cmath>

#include "core/Reflection.h"
#include "flixel/FlxCameraImpl.h"
#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"

double FlxCamera::defaultZoom = 1;

FlxCamera::FlxCamera(double px, double py, int w, int h, double z)
    : x(px), y(py), width(w > 0 ? w : FlxG::width), height(h > 0 ? h : FlxG::height), impl_(std::make_unique<Impl>()) {
    setZoom(z);
}

FlxCamera::~FlxCamera() = default;

void FlxCamera::setZoom(double z) { zoom_ = (std::isfinite(z) && z > 0) ? z : defaultZoom; }

void FlxCamera::follow(std::shared_ptr<FlxObject> t, FlxCameraFollowStyle s, double lerp) {
    target = t;
    style = s;
    followLerp = std::isnan(lerp) ? 60.0 / FlxG::updateFramerate() : lerp;
}

void FlxCamera::focusOn(const FlxPoint& p) { scroll.set(p.x - width * 0.5, p.y - height * 0.5); }

FlxPoint FlxCamera::viewCenter() const { return {scroll.x + width * 0.5, scroll.y + height * 0.5}; }

void FlxCamera::updateFollow(double) {
    auto t = target.lock();
    if (!t || t->isDestroyed()) return;
    FlxPoint mid = t->getMidpoint();
    FlxPoint want(mid.x + targetOffset.x - width * 0.5, mid.y + targetOffset.y - height * 0.5);
    // A lerp below 0 would push the view away from the target without end: it holds still instead.
    if (followLerp < 0) return;
    double rate = FlxG::updateFramerate();
    if (!(followLerp < 60.0 / rate)) {
        scroll = want;
    } else {
        double k = followLerp * rate / 60.0;
        scroll.x += (want.x - scroll.x) * k;
        scroll.y += (want.y - scroll.y) * k;
    }
}

void FlxCamera::flash(FlxColor c, double duration, std::function<void()> onComplete, bool force) {
    if (!force && flashAlpha_ > 0) return;
    flashColor_ = c;
    flashDuration_ = duration > 0 ? duration : 0.000001;
    flashComplete_ = std::move(onComplete);
    flashAlpha_ = 1;
}

void FlxCamera::setFlashAlpha(double a) {
    if (flashAlpha_ <= 0) return;
    // 0 (or NaN) leaves a trace of the flash so the next update ends it and calls its onComplete.
    flashAlpha_ = a > 1 ? 1 : (a > 1e-9 ? a : 1e-9);
}

void FlxCamera::fade(FlxColor c, double duration, bool fadeIn, std::function<void()> onComplete, bool force) {
    if (!force && fadeActive_) return;
    fadeColor_ = c;
    fadeDuration_ = duration > 0 ? duration : 0.000001;
    fadeIn_ = fadeIn;
    fadeComplete_ = std::move(onComplete);
    fadeAlpha_ = fadeIn ? 0.999999 : 0.000001;
    fadeActive_ = true;
}

void FlxCamera::shake(double intensity, double duration, std::function<void()> onComplete, bool force,
                      FlxShakeAxes axes) {
    if (!force && shakeDuration_ > 0) return;
    shakeIntensity_ = intensity;
    shakeDuration_ = duration;
    shakeComplete_ = std::move(onComplete);
    shakeAxes_ = axes;
}

void FlxCamera::stopFX() {
    flashAlpha_ = 0;
    fadeAlpha_ = 0;
    fadeActive_ = false;
    shakeDuration_ = 0;
    shakeOffset_.set(0, 0);
}

void FlxCamera::updateFX(double elapsed) {
    if (flashAlpha_ > 0) {
        flashAlpha_ -= elapsed / flashDuration_;
        if (flashAlpha_ <= 0) {
            flashAlpha_ = 0;
            if (auto cb = std::move(flashComplete_)) cb();
        }
    }
    if (fadeActive_) {
        fadeAlpha_ += (fadeIn_ ? -1 : 1) * elapsed / fadeDuration_;
        bool done = fadeIn_ ? fadeAlpha_ <= 0 : fadeAlpha_ >= 1;
        if (done) {
            fadeAlpha_ = fadeIn_ ? 0 : 1;
            fadeActive_ = false;
            if (auto cb = std::move(fadeComplete_)) cb();
        }
    }
    shakeOffset_.set(0, 0);
    if (shakeDuration_ > 0) {
        shakeDuration_ -= elapsed;
        if (shakeDuration_ <= 0) {
            shakeDuration_ = 0;
            if (auto cb = std::move(shakeComplete_)) cb();
        } else {
            // A small deterministic generator: shakes need no shared random state.
            auto next = [this] {
                shakeSeed_ = shakeSeed_ * 1103515245u + 12345u;
                return double((shakeSeed_ >> 8) & 0xFFFF) / 65535.0 * 2.0 - 1.0;
            };
            double z = zoom_;
            if (shakeAxes_ != FlxShakeAxes::Y) shakeOffset_.x = next() * shakeIntensity_ * width * z;
            if (shakeAxes_ != FlxShakeAxes::X) shakeOffset_.y = next() * shakeIntensity_ * height * z;
        }
    }
}

void FlxCamera::update(double elapsed) {
    updateFollow(elapsed);
    updateFX(elapsed);
}

void FlxCamera::setFilters(std::shared_ptr<FlxFilterList> f) { filters_ = std::move(f); }

FlxPoint FlxCamera::gameToView(const FlxPoint& g) const {
    auto inv = (flxdetail::compositeTransform(*this) * flxdetail::viewTransform(*this)).inverse();
    if (!inv) return g;
    auto p = inv->apply(float(g.x), float(g.y));
    return {p[0], p[1]};
}

FlxPoint FlxCamera::gameToWorld(const FlxPoint& g) const {
    FlxPoint v = gameToView(g);
    return {v.x + scroll.x, v.y + scroll.y};
}

FlxPoint FlxCamera::viewToGame(const FlxPoint& v) const {
    auto p = (flxdetail::compositeTransform(*this) * flxdetail::viewTransform(*this)).apply(float(v.x), float(v.y));
    return {p[0], p[1]};
}

void FlxCamera::clearQueue() { impl_->clearQueue(); }

void FlxCamera::destroy() {
    target.reset();
    filters_.reset();
    impl_->clearQueue();
    impl_->target.reset();
    FlxBasic::destroy();
}

ECLASS_REGISTER(FlxCamera,
                .field("x", &FlxCamera::x)
                    .field("y", &FlxCamera::y)
                    .field("width", &FlxCamera::width)
                    .field("height", &FlxCamera::height)
                    .field("angle", &FlxCamera::angle)
                    .field("alpha", &FlxCamera::alpha)
                    .property("zoom", &FlxCamera::zoom, &FlxCamera::setZoom)
                    .field("followLerp", &FlxCamera::followLerp)
                    .propertyFn(
                        "bgColor", [](FlxCamera& c) { return eng::Value(int64_t(uint32_t(c.bgColor))); },
                        [](FlxCamera& c, const eng::Value& v) { c.bgColor = FlxColor(uint32_t(v.asInt(0))); })
                    .method("focusOn",
                            [](FlxCamera& c, std::vector<eng::Value>& a) {
                                c.focusOn(
                                    FlxPoint(a.size() > 0 ? a[0].asFloat() : 0, a.size() > 1 ? a[1].asFloat() : 0));
                                return eng::Value();
                            })
                    .method("shake",
                            [](FlxCamera& c, std::vector<eng::Value>& a) {
                                c.shake(a.size() > 0 && !a[0].isNull() ? a[0].asFloat() : 0.05,
                                        a.size() > 1 && !a[1].isNull() ? a[1].asFloat() : 0.5);
                                return eng::Value();
                            })
                    .constructor<double, double, int, int, double>())
