#pragma once
// FlxUIGroup: a sprite group with a name, the container every UI panel and compound widget is built on.
// Members are placed relative to the group (FlxSpriteGroup rules). Main thread only.
#include <string>

#include "flixel/FlxSpriteGroup.h"

class FlxUIGroup : public FlxSpriteGroup {
    ECLASS(FlxUIGroup, FlxSpriteGroup)
public:
    explicit FlxUIGroup(double x = 0, double y = 0) : FlxSpriteGroup(x, y) {}

    // The widget's name; UI events carry the sender, and handlers tell widgets apart by it.
    std::string name;
    // When false the widget sends no UI events (its own callbacks still run).
    bool broadcastToFlxUI = true;
};
