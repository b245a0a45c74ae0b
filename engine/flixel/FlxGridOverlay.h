#pragma once
// Checkerboard sprites and bitmaps (the chart editor's grid).
#include <cstdint>
#include <memory>

#include "flixel/FlxColor.h"

class FlxSprite;
namespace openfl {
class BitmapData;
}

struct FlxGridOverlay {
    static constexpr uint32_t DEFAULT_COLOR1 = 0xFFE7E6E6u;
    static constexpr uint32_t DEFAULT_COLOR2 = 0xFFD9D5D5u;

    // A sprite at (0, 0) showing a checkerboard of cellWidth x cellHeight cells over width x height
    // pixels (width/height 0 or below: FlxG::width / FlxG::height). The top-left cell is color1;
    // alternate: colours alternate along rows and columns (a true checkerboard), otherwise along
    // columns only (stripes). A cell size below 1 makes one cell of the whole area (trace line).
    // The last row/column is cut where the area ends.
    static std::shared_ptr<FlxSprite> create(int cellWidth, int cellHeight, int width = -1, int height = -1,
                                             bool alternate = true, FlxColor color1 = DEFAULT_COLOR1,
                                             FlxColor color2 = DEFAULT_COLOR2);
    // The same picture as bitmap data.
    static std::shared_ptr<openfl::BitmapData> createGrid(int cellWidth, int cellHeight, int width, int height,
                                                          bool alternate = true, FlxColor color1 = DEFAULT_COLOR1,
                                                          FlxColor color2 = DEFAULT_COLOR2);
};
