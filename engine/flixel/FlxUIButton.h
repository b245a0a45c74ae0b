#pragma once
// FlxUIButton: a FlxButton with a widget name and params that also reports each click as the UI event
// "click_button" (data: null, params: `params`).
#include <string>
#include <vector>

#include "core/Value.h"
#include "flixel/FlxButton.h"

class FlxUIButton : public FlxButton {
    ECLASS(FlxUIButton, FlxButton)
public:
    static constexpr const char* CLICK_EVENT = "click_button";

    FlxUIButton(double x = 0, double y = 0, const std::string& text = "", std::function<void()> onClick = {})
        : FlxButton(x, y, text, std::move(onClick)) {}

    std::string name;
    std::vector<eng::Value> params;
    bool broadcastToFlxUI = true;

protected:
    void onClicked() override;
};
