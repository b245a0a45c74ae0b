#pragma once
// Frames described by an atlas text: Sparrow XML (<SubTexture> elements with trimming) or the
// sprite-sheet packer's lines ("name = x y width height").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flixel/FlxFramesCollection.h"

class FlxAtlasFrames : public FlxFramesCollection {
    ECLASS(FlxAtlasFrames, FlxFramesCollection)

public:
    explicit FlxAtlasFrames(std::shared_ptr<FlxGraphic> parent);

    // Parse results without any graphic: used by the loaders below and by the fuzz targets.
    // Frames whose area lies outside imageWidth x imageHeight (when both are > 0) or whose size is not
    // positive are skipped with a trace line. Returns false (and an error text) when the text cannot be
    // read at all; the frames parsed before the fault are kept in `out`.
    static bool parseSparrow(std::string_view xml, int imageWidth, int imageHeight, std::vector<FlxFrame>& out,
                             std::string& error);
    static bool parsePacker(std::string_view text, int imageWidth, int imageHeight, std::vector<FlxFrame>& out,
                            std::string& error);

    // Builds the frames over the graphic. A broken description gives a trace line and the frames that
    // could be read (possibly none); never null when the graphic is not null.
    static std::shared_ptr<FlxAtlasFrames> fromSparrow(std::shared_ptr<FlxGraphic> graphic, std::string_view xml);
    static std::shared_ptr<FlxAtlasFrames> fromSpriteSheetPacker(std::shared_ptr<FlxGraphic> graphic,
                                                                 std::string_view text);
    // Convenience: image asset id + description asset id, read through the asset layer and FlxG::bitmap.
    // Null (with a trace line) when the image cannot be loaded.
    static std::shared_ptr<FlxAtlasFrames> fromSparrowAssets(const std::string& imageId, const std::string& xmlId);
    static std::shared_ptr<FlxAtlasFrames> fromPackerAssets(const std::string& imageId, const std::string& txtId);
};
