#pragma once
// FlxUIState: the UI screen base the game's screens derive from; a screen with transitions in and out.
#include <memory>

#include "flixel/FlxTransitionableState.h"

class FlxUIState : public FlxTransitionableState {
    ECLASS(FlxUIState, FlxTransitionableState)
public:
    explicit FlxUIState(std::shared_ptr<TransitionData> transIn = nullptr,
                        std::shared_ptr<TransitionData> transOut = nullptr)
        : FlxTransitionableState(std::move(transIn), std::move(transOut)) {}
};
