#pragma once
// A screen: a group of members that the game creates, updates, draws and destroys, with an
// optional sub-state (overlay) on top.
#include <memory>

#include "flixel/FlxColor.h"
#include "flixel/FlxGroup.h"

class FlxSubState;

class FlxState : public FlxGroup {
    ECLASS(FlxState, FlxGroup)

public:
    explicit FlxState(int maxSize = 0);
    ~FlxState() override;

    // Keep updating / drawing this screen while a sub-state is open.
    bool persistentUpdate = false;
    bool persistentDraw = true;
    // Destroy a sub-state when it closes (otherwise it can be opened again).
    bool destroySubStates = true;

    // Called once when the game installs the screen.
    virtual void create();
    // Asked by FlxG::switchState before a switch away from this screen is requested: false refuses.
    virtual bool switchTo(const std::shared_ptr<FlxState>& nextState);
    virtual void onFocus() {}
    virtual void onFocusLost() {}
    virtual void onResize(int width, int height) {}

    // Requests an overlay; it opens at the start of this screen's next update (closing the current
    // one first).
    virtual void openSubState(std::shared_ptr<FlxSubState> subState);
    // Requests closing the open overlay.
    virtual void closeSubState();
    // Applies an open/close request now (the game does this during tryUpdate).
    void resetSubState();
    std::shared_ptr<FlxSubState> subState;

    // Background colour of the default cameras.
    FlxColor bgColor() const;
    void setBgColor(FlxColor c);

    // Frame loop entry: update (when no sub-state or persistentUpdate), apply a sub-state request,
    // update the sub-state.
    void tryUpdate(double elapsed);
    void draw() override;
    void destroy() override;

    bool created() const { return created_; }

private:
    friend class FlxGame;
    friend class FlxSubState;
    bool created_ = false;
    std::shared_ptr<FlxSubState> requestedSubState_;
    bool requestSubStateReset_ = false;
};
