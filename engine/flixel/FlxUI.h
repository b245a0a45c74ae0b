#pragma once
// FlxUI: a named UI panel (a FlxUIGroup), e.g. one page of a FlxUITabMenu, and the UI event bus.
//
//   auto tab = std::make_shared<FlxUI>();
//   tab->name = "Song";                 // the tab it belongs to
//   tab->add(stepper);
//   box->addGroup(tab);
//
// FlxUI::event delivers a widget event to the UI hook (FlxUIState::getEvent) of the running screen:
// the deepest open sub-state that is a FlxUIState, else FlxG::state when it is one; otherwise it is
// dropped. Main thread only.
#include <string>
#include <vector>

#include "core/Value.h"
#include "flixel/FlxUIGroup.h"

class FlxUIState;

class FlxUI : public FlxUIGroup {
    ECLASS(FlxUI, FlxUIGroup)
public:
    explicit FlxUI(double x = 0, double y = 0) : FlxUIGroup(x, y) {}

    // Sends a widget event to the running screen's UI hook (see above).
    static void event(const std::string& name, eng::Object* sender, const eng::Value& data,
                      const std::vector<eng::Value>& params = {});
    // The screen that receives UI events now (null when none is a FlxUIState).
    static FlxUIState* eventTarget();
};
