/*
 * Keeps frames in insertion order beside a map from name to index, which addFrame() fills; a frame
 * pushed straight into the public vector is not found by name. The lookups return pointers into
 * that vector, so adding a frame can invalidate them.
 */
#include "flixel/FlxFramesCollection.h"

#include "core/Reflection.h"
#include "flixel/FlxGraphic.h"

FlxFramesCollection::FlxFramesCollection(std::shared_ptr<FlxGraphic> p, FlxFrameCollectionType t)
    : parent(std::move(p)), type(t) {}

FlxFramesCollection::~FlxFramesCollection() = default;

const FlxFrame* FlxFramesCollection::getByIndex(int index) const {
    if (index < 0 || index >= int(frames.size())) return nullptr;
    return &frames[size_t(index)];
}

const FlxFrame* FlxFramesCollection::getByName(const std::string& name) const {
    int i = getIndexByName(name);
    return i < 0 ? nullptr : &frames[size_t(i)];
}

int FlxFramesCollection::getIndexByName(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

FlxFrame& FlxFramesCollection::addFrame(FlxFrame f) {
    f.parent = parent.get();
    frames.push_back(std::move(f));
    // emplace leaves an existing key alone: adding "a", "b", "a" maps "a" to 0 and "b" to 1, while
    // the third frame is reachable by index only.
    byName_.emplace(frames.back().name, int(frames.size()) - 1);
    return frames.back();
}

ECLASS_REGISTER(FlxFramesCollection,
                .property("numFrames", &FlxFramesCollection::numFrames, nullptr)
                    .empty([] { return std::make_shared<FlxFramesCollection>(nullptr, FlxFrameCollectionType::USER); })
                    .construct([](std::vector<eng::Value>&) {
                        return std::make_shared<FlxFramesCollection>(nullptr, FlxFrameCollectionType::USER);
                    }))
