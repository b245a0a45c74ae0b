#pragma once
// An ordered list of frames cut from one graphic, with lookup by name.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Object.h"
#include "flixel/FlxFrame.h"

enum class FlxFrameCollectionType { IMAGE, TILES, ATLAS, USER };

class FlxFramesCollection : public eng::Object {
    ECLASS(FlxFramesCollection, eng::Object)

public:
    FlxFramesCollection(std::shared_ptr<FlxGraphic> parent, FlxFrameCollectionType type);
    ~FlxFramesCollection() override;

    std::shared_ptr<FlxGraphic> parent;
    FlxFrameCollectionType type;
    std::vector<FlxFrame> frames;

    int numFrames() const { return int(frames.size()); }
    // Null when out of range / unknown.
    const FlxFrame* getByIndex(int index) const;
    const FlxFrame* getByName(const std::string& name) const;
    int getIndexByName(const std::string& name) const;  // -1 when unknown
    // Appends a frame; a name already present keeps its first index for getByName.
    FlxFrame& addFrame(FlxFrame f);

private:
    std::unordered_map<std::string, int> byName_;
};
