/*
 * Steps a position through a list of frame numbers as time is fed to update(), forwards or
 * reversed, looping or ending once. Position changes made by play() and setCurFrame() are reported
 * to the parent controller, as is reaching the end, while finish() and reset() move the position
 * silently. A new animation is finished and paused, so update() does nothing until play() clears
 * both flags.
 */
#include "flixel/FlxAnimation.h"

#include <cmath>

#include "core/Reflection.h"
#include "flixel/FlxAnimationController.h"

FlxAnimation::FlxAnimation(FlxAnimationController* parent, std::string n, std::vector<int> f, double fps, bool loop,
                           bool fx, bool fy)
    : name(std::move(n)), frames(std::move(f)), looped(loop), flipX(fx), flipY(fy), parent_(parent) {
    setFrameRate(fps);
}

FlxAnimation::~FlxAnimation() = default;

void FlxAnimation::setFrameRate(double fps) {
    // A zero delay_ marks an animation that never advances; play() and update() both test for it.
    // It also avoids dividing by zero.
    if (!std::isfinite(fps) || fps <= 0) {
        frameRate_ = 0;
        delay_ = 0;
    } else {
        frameRate_ = fps;
        delay_ = 1.0 / fps;
    }
}

int FlxAnimation::curIndex() const {
    if (frames.empty()) return -1;
    return frames[size_t(curFrame_)];
}

void FlxAnimation::setCurFrame(int frame) {
    int last = numFrames() - 1;
    if (last < 0) {
        curFrame_ = 0;
        return;
    }
    bool finishedNow = false;
    if (frame < 0) {
        frame = 0;
    } else if (frame > last) {
        if (looped) {
            // With 4 frames and loopPoint 2, setting 9 lands on 2; a loopPoint outside the list
            // falls back to 0.
            frame = loopPoint >= 0 && loopPoint <= last ? loopPoint : 0;
        } else {
            frame = last;
            // Only the step that newly finishes the animation reports it, so setting a position
            // past the end again stays quiet.
            if (!finished) finishedNow = true;
            finished = true;
        }
    }
    bool changed = frame != curFrame_;
    curFrame_ = frame;
    if (parent_ && changed) parent_->fireCallback();
    // Sent last, when position and flags already hold their final values.
    if (parent_ && finishedNow) parent_->fireFinishCallback(name);
}

void FlxAnimation::play(bool force, bool rev, int frame) {
    // An unfinished animation asked to play in the same direction just resumes where it is: frame
    // is ignored and no callback fires.
    if (!force && !finished && rev == reversed) {
        paused = false;
        return;
    }
    reversed = rev;
    paused = false;
    frameTimer_ = 0;
    // An animation that never advances is finished as soon as it shows its frame.
    finished = delay_ == 0;
    int last = numFrames() - 1;
    if (frame < 0) frame = 0;
    if (frame > last) frame = last < 0 ? 0 : last;
    // A reversed start counts from the end: with 5 frames, frame 1 becomes position 3.
    if (reversed && last >= 0) frame = last - frame;
    curFrame_ = frame;
    if (parent_) parent_->fireCallback();
    if (finished && parent_) parent_->fireFinishCallback(name);
}

void FlxAnimation::restart() { play(true, reversed); }

void FlxAnimation::stop() {
    finished = true;
    paused = true;
}

void FlxAnimation::pause() { paused = true; }
void FlxAnimation::resume() { paused = false; }

void FlxAnimation::finish() {
    stop();
    int last = numFrames() - 1;
    if (last >= 0) curFrame_ = reversed ? 0 : last;
}

void FlxAnimation::reset() {
    stop();
    curFrame_ = reversed && numFrames() > 0 ? numFrames() - 1 : 0;
}

void FlxAnimation::update(double elapsed) {
    if (delay_ == 0 || finished || paused || frames.empty()) return;
    if (!std::isfinite(elapsed) || elapsed <= 0) return;
    frameTimer_ += elapsed;
    int last = numFrames() - 1;
    // One long update can take several steps: at 8 frames per second the delay is 0.125, so 0.3
    // seconds steps twice and leaves 0.05 for the next call.
    while (frameTimer_ > delay_ && !finished) {
        frameTimer_ -= delay_;
        if (reversed) {
            // Reversed loops turn round at the loop point: 6 frames with loopPoint 2 run 5, 4, 3,
            // 2, 5.
            if (looped && curFrame_ == (loopPoint >= 0 && loopPoint <= last ? loopPoint : 0)) {
                setCurFrame(last);
            } else if (curFrame_ == 0) {
                // Reaching the start of a reversed non-looping animation finishes it.
                finished = true;
                if (parent_) parent_->fireFinishCallback(name);
            } else {
                setCurFrame(curFrame_ - 1);
            }
        } else {
            // When not looping, the step past the last frame is left to setCurFrame(), which
            // clamps and finishes, so the last frame gets its full delay first.
            if (looped && curFrame_ == last)
                setCurFrame(loopPoint >= 0 && loopPoint <= last ? loopPoint : 0);
            else
                setCurFrame(curFrame_ + 1);
        }
    }
}

ECLASS_REGISTER(FlxAnimation,
                .field("name", &FlxAnimation::name)
                    .field("frames", &FlxAnimation::frames)
                    .field("looped", &FlxAnimation::looped)
                    .field("flipX", &FlxAnimation::flipX)
                    .field("flipY", &FlxAnimation::flipY)
                    .field("paused", &FlxAnimation::paused)
                    .field("finished", &FlxAnimation::finished)
                    .field("reversed", &FlxAnimation::reversed)
                    .property("frameRate", &FlxAnimation::frameRate, &FlxAnimation::setFrameRate)
                    .property("curFrame", &FlxAnimation::curFrame, &FlxAnimation::setCurFrame)
                    .property("numFrames", &FlxAnimation::numFrames, nullptr)
                    .method("play", &FlxAnimation::play, {eng::Value(false), eng::Value(false), eng::Value(int64_t(0))})
                    .method("stop", &FlxAnimation::stop)
                    .method("pause", &FlxAnimation::pause)
                    .method("resume", &FlxAnimation::resume)
                    .method("finish", &FlxAnimation::finish)
                    .method("reset", &FlxAnimation::reset)
                    .empty([] { return std::make_shared<FlxAnimation>(nullptr, "", std::vector<int>{}); })
                    .construct([](std::vector<eng::Value>&) {
                        // Built without a controller, hence the null checks on parent_ above.
                        return std::make_shared<FlxAnimation>(nullptr, "", std::vector<int>{});
                    }))
