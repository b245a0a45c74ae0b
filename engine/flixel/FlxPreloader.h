#pragma once
// FlxPreloader: the display the window shows while the asset libraries load, before the game
// exists. It sits on the stage above the display root and draws a framed bar that fills with the
// loading progress; once loading has finished the bar is drawn full in white (completion), and on
// the frame after the one that showed it the display leaves the stage and runs onComplete once
// (nothing is gained by keeping a player waiting; a caller may ask for minimum times). The vector
// drawing is rebuilt only when the progress, the completion or the stage size changed, so an
// unchanged bar is not rasterised again. Main thread only; driven by update(nowMs) once per frame.
#include <functional>
#include <limits>

#include "gfx/DisplayObject.h"

class FlxPreloader : public openfl::Sprite {
    ECLASS(FlxPreloader, openfl::Sprite)
public:
    explicit FlxPreloader(double minDisplayTime = 0) : minDisplayTime(minDisplayTime) {}

    // Seconds the display stays up at least, counted from its first frame (0: no minimum).
    double minDisplayTime;
    // Seconds the full bar of the completion stays up before the display leaves (0: one frame).
    double completionTime = 0;
    std::function<void()> onComplete;

    // Loading progress: `loaded` of `total` items (total 0 counts as nothing left to load).
    void onUpdate(int loaded, int total);
    // Loading has finished.
    void onLoaded();
    // One frame: redraws for the stage's size and, when due, completes.
    void update(double nowMs);

    double percent() const { return percent_; }
    bool loaded() const { return loaded_; }
    bool completed() const { return completed_; }

    // The bar's frame in stage coordinates for a stage of the given size.
    struct Bar {
        double x, y, width, height;
    };
    static Bar barFor(int stageWidth, int stageHeight);

private:
    void redraw(int stageWidth, int stageHeight);

    static constexpr double kNever = std::numeric_limits<double>::quiet_NaN();
    double percent_ = 0;
    bool loaded_ = false, completed_ = false;
    double shownAt_ = kNever, loadedSeenAt_ = kNever;
    // What the vector drawing shows now (percent -1: nothing drawn yet).
    double drawnPercent_ = -1;
    bool drawnLoaded_ = false;
    int drawnWidth_ = 0, drawnHeight_ = 0;
};
