/*
 * Blinks objects by giving each one a repeating timer, with the running flickers kept in one map
 * keyed by object address. flicker() sets up an instance, starts its timer and stores it; the
 * timer then calls tick(), which toggles the object until the last loop. tick() and stop() both
 * finish through release(), which takes the entry out of the map.
 */
#include "flixel/FlxFlicker.h"

#include <cmath>
#include <unordered_map>

#include "flixel/FlxTimer.h"

namespace {
// The running flickers, by object. Held strongly: a flicker lives until it ends or is stopped.
std::unordered_map<const FlxBasic*, std::shared_ptr<FlxFlicker>>& running() {
    static std::unordered_map<const FlxBasic*, std::shared_ptr<FlxFlicker>> map;
    return map;
}
}  // namespace

std::shared_ptr<FlxFlicker> FlxFlicker::flicker(const std::shared_ptr<FlxBasic>& object, double duration,
                                                double interval, bool endVisibility, bool forceRestart,
                                                Callback completionCallback, Callback progressCallback) {
    if (!object) return nullptr;
    auto& map = running();
    // Drop flickers whose timer went with a screen switch or whose object is gone.
    std::erase_if(map, [](const auto& entry) { return !entry.second->live(); });
    if (auto it = map.find(object.get()); it != map.end()) {
        if (!forceRestart) return it->second;
        // stop() applies the old flicker's end visibility, skips its completion callback and
        // erases its entry, so `it` must not be used after this.
        it->second->stop();
    }
    auto f = std::shared_ptr<FlxFlicker>(new FlxFlicker());
    f->object_ = object;
    f->key_ = object.get();
    // A non-finite duration becomes 0 and so flickers endlessly. As an example, 1.1 s at 0.15 s
    // gives int(7.33) = 7 loops, and a positive duration shorter than the interval still gets one.
    f->duration = std::isfinite(duration) ? duration : 0;
    f->interval = std::isfinite(interval) && interval > 0 ? interval : 0.04;
    f->endVisibility = endVisibility;
    f->completionCallback = std::move(completionCallback);
    f->progressCallback = std::move(progressCallback);
    // Loops: the number of toggles that fit the duration (0 = endless).
    const int loops = f->duration > 0 ? std::max(1, int(f->duration / f->interval)) : 0;
    f->timer_ = std::make_shared<FlxTimer>();
    // The flicker owns the timer and the timer holds this callback, so a strong capture would be a
    // cycle that keeps both alive.
    std::weak_ptr<FlxFlicker> weak = f;
    f->timer_->start(
        f->interval,
        [weak](FlxTimer& t) {
            if (auto self = weak.lock()) self->tick(t);
        },
        loops);
    map[f->key_] = f;
    return f;
}

bool FlxFlicker::live() const {
    auto obj = object_.lock();
    return obj && !obj->isDestroyed() && timer_ && !timer_->finished && timer_->manager() &&
           timer_->manager()->contains(*timer_);
}

bool FlxFlicker::isFlickering(const FlxBasic& object) {
    auto& map = running();
    auto it = map.find(&object);
    // The key is a bare address that a new object may reuse after the old one dies, so the weak
    // pointer must also still lead to this very object.
    return it != map.end() && it->second->live() && it->second->object_.lock().get() == &object;
}

void FlxFlicker::stopFlickering(const FlxBasic& object) {
    auto& map = running();
    if (auto it = map.find(&object); it != map.end()) it->second->stop();
}

void FlxFlicker::tick(FlxTimer& timer) {
    auto obj = object_.lock();
    if (!obj || obj->isDestroyed()) {
        timer.cancel();
        release();
        return;
    }
    obj->visible = !obj->visible;
    if (progressCallback) {
        // Running a copy lets the callback replace or clear progressCallback without destroying
        // the function being executed.
        auto cb = progressCallback;
        cb(*this);
    }
    if (timer.finished) {
        // The toggles alone may end on either state (7 toggles hide an object that began visible),
        // so the end visibility is set explicitly. Releasing before the completion callback lets
        // that callback start a new flicker on the same object.
        obj->visible = endVisibility;
        release();
        if (completionCallback) {
            auto cb = completionCallback;
            cb(*this);
        }
    }
}

void FlxFlicker::stop() {
    if (timer_) timer_->cancel();
    if (auto obj = object_.lock(); obj && !obj->isDestroyed()) obj->visible = endVisibility;
    release();
}

void FlxFlicker::release() {
    auto& map = running();
    // The identity check keeps an older flicker from removing a newer one stored under the same
    // key.
    if (auto it = map.find(key_); it != map.end() && it->second.get() == this) {
        auto keep = it->second;  // this flicker outlives the erase
        map.erase(it);
    }
}

FlxFlicker::~FlxFlicker() = default;
