#pragma once
// FlxUIState: the UI screen base the game's screens derive from; a screen with transitions in and out.
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "flixel/FlxTransitionableState.h"

class FlxUIState : public FlxTransitionableState {
    ECLASS(FlxUIState, FlxTransitionableState)
public:
    explicit FlxUIState(std::shared_ptr<TransitionData> transIn = nullptr,
                        std::shared_ptr<TransitionData> transOut = nullptr)
        : FlxTransitionableState(std::move(transIn), std::move(transOut)) {}

    // UI event hook: the UI widgets (flixel/FlxUI*.h) report clicks and changes here through
    // FlxUI::event, with the event name ("click_check_box", "change_numeric_stepper", ...), the widget
    // that sent it, the event's value and the widget's params. The default ignores every event.
    virtual void getEvent(const std::string& id, eng::Object* sender, const eng::Value& data,
                          const std::vector<eng::Value>& params) {
        (void)id, (void)sender, (void)data, (void)params;
    }
};
