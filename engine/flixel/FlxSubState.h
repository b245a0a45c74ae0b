#pragma once
// An overlay screen opened on top of a screen (pause, game over, results). It draws on the last
// camera of the camera list at the time it opens, unless it was given cameras of its own.
#include <functional>
#include <memory>

#include "flixel/FlxState.h"

class FlxSubState : public FlxState {
    ECLASS(FlxSubState, FlxState)

public:
    explicit FlxSubState(FlxColor bgColor = FlxColor::TRANSPARENT);
    ~FlxSubState() override;

    // Called after the overlay opened (after create) and when it closes.
    std::function<void()> openCallback;
    std::function<void()> closeCallback;

    // Asks the parent screen to close this overlay.
    void close();
    // The screen this overlay is open on (null when closed).
    FlxState* parentState() const { return parent_; }

    FlxColor subBgColor() const { return bg_; }
    void setSubBgColor(FlxColor c) { bg_ = c; }

    void draw() override;
    void destroy() override;

private:
    friend class FlxState;
    FlxState* parent_ = nullptr;
    FlxColor bg_;
};
