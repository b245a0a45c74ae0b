#pragma once
// FlxFlicker: makes an object blink (toggle `visible`) for a while, then leaves it with a chosen
// visibility and calls back.
//
//   FlxFlicker::flicker(magenta, 1.1, 0.15, false);
//   FlxFlicker::flicker(item, 1, 0.06, false, true, [](FlxFlicker&) { goToState(); });
//
// The flicker runs on a timer of the global timer manager, so it belongs to the screen that
// started it. The object is held weakly: once it is gone or destroyed the flicker stops without
// touching it or calling back. One object flickers at most once at a time. Main thread only.
#include <functional>
#include <memory>

#include "flixel/FlxBasic.h"

class FlxTimer;

class FlxFlicker {
public:
    using Callback = std::function<void(FlxFlicker&)>;

    // Starts (or, with forceRestart, restarts) a flicker of `duration` seconds that toggles every
    // `interval` seconds; duration 0 or less flickers until stopped. Returns the flicker (null for a
    // null object). Without forceRestart an object that already flickers keeps its flicker.
    static std::shared_ptr<FlxFlicker> flicker(const std::shared_ptr<FlxBasic>& object, double duration = 1,
                                               double interval = 0.04, bool endVisibility = true,
                                               bool forceRestart = true, Callback completionCallback = {},
                                               Callback progressCallback = {});
    static bool isFlickering(const FlxBasic& object);
    // Stops at once, leaving the object visible as its end visibility says; no callback.
    static void stopFlickering(const FlxBasic& object);

    std::shared_ptr<FlxBasic> object() const { return object_.lock(); }
    double duration = 0;
    double interval = 0;
    bool endVisibility = true;
    Callback completionCallback;
    Callback progressCallback;

    void stop();
    ~FlxFlicker();

private:
    FlxFlicker() = default;
    void tick(FlxTimer& timer);
    bool live() const;
    void release();

    std::weak_ptr<FlxBasic> object_;
    const FlxBasic* key_ = nullptr;
    std::shared_ptr<FlxTimer> timer_;
};
