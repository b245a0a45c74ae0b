/*
 * Turns loading counts into a fraction, paints it as a bar and takes the display off the stage
 * when loading is done. onUpdate() and onLoaded() only record state; the drawing and the timing
 * happen in update(), which must keep being called until completion.
 */
#include "flixel/FlxPreloader.h"

#include <algorithm>
#include <cmath>

#include "core/Reflection.h"
#include "gfx/Stage.h"

namespace {
constexpr uint32_t kFrameColour = 0xFFFFFF;
constexpr uint32_t kProgressColour = 0x3FA9F5;
constexpr uint32_t kCompleteColour = 0xFFFFFF;
}  // namespace

FlxPreloader::Bar FlxPreloader::barFor(int stageWidth, int stageHeight) {
    // The bar takes half the stage width but at least 40 pixels. A 1280 x 720 stage gives x = 320,
    // y = 540, width 640.
    const double w = std::max(40.0, stageWidth * 0.5);
    const double h = 18;
    return {std::round((stageWidth - w) / 2), std::round(stageHeight * 0.75), std::round(w), h};
}

void FlxPreloader::onUpdate(int loaded, int total) {
    // The casts avoid integer division, so 3 of 4 gives 0.75, and the clamp keeps the bar within
    // its frame if the counts overshoot.
    percent_ = total <= 0 ? 1.0 : std::clamp(double(loaded) / double(total), 0.0, 1.0);
}

void FlxPreloader::onLoaded() {
    loaded_ = true;
    percent_ = 1.0;
}

void FlxPreloader::redraw(int stageWidth, int stageHeight) {
    if (percent_ == drawnPercent_ && loaded_ == drawnLoaded_ && stageWidth == drawnWidth_ &&
        stageHeight == drawnHeight_)
        return;
    drawnPercent_ = percent_;
    drawnLoaded_ = loaded_;
    drawnWidth_ = stageWidth;
    drawnHeight_ = stageHeight;
    const Bar b = barFor(stageWidth, stageHeight);
    graphics.clear();
    // A white 2-pixel frame, 2 pixels of black, then the bar.
    graphics.beginFill(kFrameColour, 1.0);
    // The rectangles are painted from the outside in, each covering the middle of the one before,
    // so their order matters.
    graphics.drawRect(b.x - 4, b.y - 4, b.width + 8, b.height + 8);
    graphics.endFill();
    graphics.beginFill(0x000000, 1.0);
    graphics.drawRect(b.x - 2, b.y - 2, b.width + 4, b.height + 4);
    graphics.endFill();
    // Rounded down to whole pixels; while this is 0, no bar is drawn inside the frame.
    const double fill = std::floor(b.width * percent_);
    if (fill > 0) {
        graphics.beginFill(loaded_ ? kCompleteColour : kProgressColour, 1.0);
        graphics.drawRect(b.x, b.y, fill, b.height);
        graphics.endFill();
    }
}

void FlxPreloader::update(double nowMs) {
    if (completed_) return;
    openfl::Stage* s = stage();
    redraw(s ? s->stageWidth() : 1280, s ? s->stageHeight() : 720);
    // NaN marks a time not taken yet, because 0 could be a real clock value.
    if (std::isnan(shownAt_)) shownAt_ = nowMs;
    if (!loaded_) return;
    // The first frame drawn after loading shows the completion; the display leaves on a later one.
    if (std::isnan(loadedSeenAt_)) {
        loadedSeenAt_ = nowMs;
        return;
    }
    // Both waits must have passed. The times are in seconds and nowMs in milliseconds, hence the
    // factor 1000.
    if (nowMs - loadedSeenAt_ < completionTime * 1000 || nowMs - shownAt_ < minDisplayTime * 1000) return;
    // Set before the callback runs, so an update() call made from inside it returns at once.
    completed_ = true;
    if (auto* p = parent()) p->removeChild(this);
    // Moved into a local first, so the running function does not depend on the member any more.
    if (auto done = std::move(onComplete)) done();
}

ECLASS_REGISTER(FlxPreloader,
                .construct([](std::vector<eng::Value>& a) {
                    return std::make_shared<FlxPreloader>(a.empty() || a[0].isNull() ? 0.0 : a[0].asFloat(0.0));
                })
                    .field("minDisplayTime", &FlxPreloader::minDisplayTime)
                    .field("completionTime", &FlxPreloader::completionTime)
                    .method("onUpdate", &FlxPreloader::onUpdate)
                    .method("onLoaded", &FlxPreloader::onLoaded)
                    .method("update", &FlxPreloader::update))
