#pragma once
// FlxTransitionableState: a screen that plays a transition when it opens (transIn) and before it is
// left (transOut). Leaving is asked through FlxG::switchState: the first request starts the
// out-transition and is refused; when the transition has covered the screen, the switch is
// requested again and then allowed.
//
// Statics: defaultTransIn / defaultTransOut are taken by screens built without transitions of
// their own; skipNextTransIn / skipNextTransOut skip the next transition once.
#include <functional>
#include <memory>

#include "flixel/FlxState.h"
#include "flixel/TransitionData.h"

class FlxTransitionableState : public FlxState {
    ECLASS(FlxTransitionableState, FlxState)
public:
    static std::shared_ptr<TransitionData> defaultTransIn;
    static std::shared_ptr<TransitionData> defaultTransOut;
    static bool skipNextTransIn;
    static bool skipNextTransOut;

    // Null transitions take the defaults at construction.
    explicit FlxTransitionableState(std::shared_ptr<TransitionData> transIn = nullptr,
                                    std::shared_ptr<TransitionData> transOut = nullptr);
    ~FlxTransitionableState() override;

    std::shared_ptr<TransitionData> transIn;
    std::shared_ptr<TransitionData> transOut;
    bool hasTransIn() const { return transIn && transIn->type != TransitionType::NONE; }
    bool hasTransOut() const { return transOut && transOut->type != TransitionType::NONE; }

    // Runs the base create, then the in-transition.
    void create() override;
    bool switchTo(const std::shared_ptr<FlxState>& nextState) override;

    // Plays the in-transition now (create does this).
    void transitionIn();
    // Plays the out-transition, then calls onExit (at once without an out-transition).
    void transitionOut(std::function<void()> onExit = {});
    bool transOutFinished() const { return transOutFinished_; }

    void destroy() override;

private:
    void finishTransIn();
    void finishTransOut();

    std::function<void()> onExit_;
    bool exiting_ = false;
    bool transOutFinished_ = false;
    std::shared_ptr<Transition> current_;
};
