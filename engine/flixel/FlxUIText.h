#pragma once
// FlxUIText: a FlxText with a widget name (labels on UI panels).
#include <string>

#include "flixel/FlxText.h"

class FlxUIText : public FlxText {
    ECLASS(FlxUIText, FlxText)
public:
    FlxUIText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", int size = 8)
        : FlxText(x, y, fieldWidth, text, size) {}

    std::string name;
};
