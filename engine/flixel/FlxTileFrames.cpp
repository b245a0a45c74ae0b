/*
 * Cuts a graphic into a grid of frames and stores the result on that graphic under a key made from
 * the cell size, so asking for the same size again returns the same shared object.
 */
#include "flixel/FlxTileFrames.h"

#include "core/Reflection.h"
#include "flixel/FlxGraphic.h"

FlxTileFrames::FlxTileFrames(std::shared_ptr<FlxGraphic> p)
    : FlxFramesCollection(std::move(p), FlxFrameCollectionType::TILES) {}

std::shared_ptr<FlxTileFrames> FlxTileFrames::fromGraphic(std::shared_ptr<FlxGraphic> graphic, int fw, int fh) {
    if (!graphic) return nullptr;
    std::string kind = "tiles:" + std::to_string(fw) + "x" + std::to_string(fh);
    if (auto cached = std::dynamic_pointer_cast<FlxTileFrames>(graphic->cachedFrames(kind))) return cached;
    auto fc = std::make_shared<FlxTileFrames>(graphic);
    if (fw >= 1 && fh >= 1) {
        // Integer division drops partial cells: a 100x50 image with 32x16 cells gives 3 columns
        // and 3 rows.
        fc->columns = graphic->width() / fw;
        fc->rows = graphic->height() / fh;
        for (int r = 0; r < fc->rows; ++r) {
            for (int c = 0; c < fc->columns; ++c) {
                FlxFrame f;
                f.frame = FlxRect(c * fw, r * fh, fw, fh);
                f.sourceSize = FlxPoint(fw, fh);
                fc->addFrame(std::move(f));
            }
        }
    }
    // Collections left empty by a cell size below 1 are cached too.
    graphic->cacheFrames(kind, fc);
    return fc;
}

ECLASS_REGISTER(FlxTileFrames,
                .empty([] { return std::make_shared<FlxTileFrames>(nullptr); }).construct([](std::vector<eng::Value>&) {
                    return std::make_shared<FlxTileFrames>(nullptr);
                }))
