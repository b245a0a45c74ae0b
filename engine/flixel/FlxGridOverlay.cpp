/*
 * Paints a two-colour grid into a new bitmap and can wrap it in a sprite. create() settles the
 * size, createGrid() fills the cells, and the sprite then loads the result as a unique graphic.
 */
#include "flixel/FlxGridOverlay.h"

#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "gfx/BitmapData.h"

std::shared_ptr<openfl::BitmapData> FlxGridOverlay::createGrid(int cellWidth, int cellHeight, int width, int height,
                                                               bool alternate, FlxColor color1, FlxColor color2) {
    auto bmp = std::make_shared<openfl::BitmapData>(width, height, true, 0);
    // The bitmap clamps odd sizes; draw over what it really holds.
    int w = bmp->width(), h = bmp->height();
    // A zero cell size would also keep the loops below from ending, since row * 0 stays under h.
    if (cellWidth < 1 || cellHeight < 1) {
        TRACE("FlxGridOverlay: cell size " + std::to_string(cellWidth) + "x" + std::to_string(cellHeight) +
              " below 1; one cell over the whole grid");
        cellWidth = w > 0 ? w : 1;
        cellHeight = h > 0 ? h : 1;
    }
    // The product is 64-bit so the bound test can't overflow int. With w = 100 and cellWidth = 30
    // the columns start at 0, 30, 60 and 90, the last rectangle reaching past the edge to 120.
    for (int row = 0; row * int64_t(cellHeight) < h; ++row) {
        for (int col = 0; col * int64_t(cellWidth) < w; ++col) {
            // Row 1, column 2 sums to 3, so a checkerboard gives it color2; without alternate only
            // the column counts, which makes vertical stripes.
            bool first = alternate ? ((row + col) % 2 == 0) : (col % 2 == 0);
            bmp->fillRect(openfl::Rectangle{double(col) * cellWidth, double(row) * cellHeight, double(cellWidth),
                                            double(cellHeight)},
                          first ? uint32_t(color1) : uint32_t(color2));
        }
    }
    return bmp;
}

std::shared_ptr<FlxSprite> FlxGridOverlay::create(int cellWidth, int cellHeight, int width, int height, bool alternate,
                                                  FlxColor color1, FlxColor color2) {
    // Read at call time; a later change of game size doesn't resize the grid.
    if (width <= 0) width = FlxG::width;
    if (height <= 0) height = FlxG::height;
    auto sprite = std::make_shared<FlxSprite>();
    // Unique: each grid is its own picture, never shared through the cache by key.
    sprite->loadGraphic(createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2), false, 0, 0, true);
    return sprite;
}
