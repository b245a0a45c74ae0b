#pragma once
// One cell of an image (an atlas sub-texture or a grid cell), with the trimming that restores it to
// its original size.
#include <string>

#include "flixel/FlxPoint.h"

class FlxGraphic;

class FlxFrame {
public:
    // Name from the atlas ("" for grid cells).
    std::string name;
    // Area of the cell in the image, in pixels (as stored: for a rotated cell, width and height are
    // those in the image).
    FlxRect frame;
    // Size of the untrimmed picture (frameWidth/frameHeight of the sprite that shows it).
    FlxPoint sourceSize;
    // Where the trimmed cell sits inside the untrimmed picture (the atlas's -frameX, -frameY).
    FlxPoint offset;
    // The cell is stored turned 90 degrees clockwise in the image (drawn turned back).
    bool rotated = false;
    // The image the cell is cut from (owned by the frame collection).
    FlxGraphic* parent = nullptr;
};
