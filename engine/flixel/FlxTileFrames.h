#pragma once
// A graphic cut into equal cells, numbered row by row from the top-left.
#include <memory>

#include "flixel/FlxFramesCollection.h"

class FlxTileFrames : public FlxFramesCollection {
    ECLASS(FlxTileFrames, FlxFramesCollection)

public:
    explicit FlxTileFrames(std::shared_ptr<FlxGraphic> parent);

    // Cells of frameWidth x frameHeight; columns = image width / frameWidth, rows = height / frameHeight
    // (whole cells only). A cell size below 1 gives no frames.
    static std::shared_ptr<FlxTileFrames> fromGraphic(std::shared_ptr<FlxGraphic> graphic, int frameWidth,
                                                      int frameHeight);
    int columns = 0;
    int rows = 0;
};
