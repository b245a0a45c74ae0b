/*
 * Wraps one bitmap and hands out frame collections built on it, remembered by kind. A lookup locks
 * the weak entry, so a collection that has died comes back as null and imageFrame() builds a new
 * one. Weak entries also keep the reference count that inUse() reads free of a cycle between
 * graphic and collection.
 */
#include "flixel/FlxGraphic.h"

#include <map>

#include "core/Reflection.h"
#include "flixel/FlxFramesCollection.h"
#include "gfx/BitmapData.h"

struct FlxGraphic::FramesCache {
    std::map<std::string, std::weak_ptr<FlxFramesCollection>> byKind;
};

FlxGraphic::FlxGraphic(std::string k, std::shared_ptr<openfl::BitmapData> bmp, bool p)
    : key(std::move(k)), persist(p), bitmap_(std::move(bmp)), frames_(std::make_unique<FramesCache>()) {}

// Defined here because unique_ptr needs the complete FramesCache to delete it.
FlxGraphic::~FlxGraphic() = default;

int FlxGraphic::width() const { return bitmap_ ? bitmap_->width() : 0; }
int FlxGraphic::height() const { return bitmap_ ? bitmap_->height() : 0; }

// With the cache and one sprite holding it the count is 2, so this is true. A caller's own
// shared_ptr copy counts too.
bool FlxGraphic::inUse() const {
    // Frame collections are cached weakly, so every other owner is a sprite, a collection in use or
    // game code. The cache holds one reference.
    return weak_from_this().use_count() > 1;
}

std::shared_ptr<FlxFramesCollection> FlxGraphic::cachedFrames(const std::string& kind) const {
    auto it = frames_->byKind.find(kind);
    return it == frames_->byKind.end() ? nullptr : it->second.lock();
}

void FlxGraphic::cacheFrames(const std::string& kind, std::shared_ptr<FlxFramesCollection> frames) {
    frames_->byKind[kind] = std::move(frames);
}

std::shared_ptr<FlxFramesCollection> FlxGraphic::imageFrame() {
    if (auto f = cachedFrames("image")) return f;
    // Throws bad_weak_ptr unless a shared_ptr already owns this graphic.
    auto self = std::static_pointer_cast<FlxGraphic>(shared_from_this());
    auto fc = std::make_shared<FlxFramesCollection>(self, FlxFrameCollectionType::IMAGE);
    FlxFrame f;
    f.frame = FlxRect(0, 0, width(), height());
    f.sourceSize = FlxPoint(width(), height());
    fc->addFrame(f);
    cacheFrames("image", fc);
    return fc;
}

// Collections held elsewhere survive this; width() and height() return 0 from here on.
void FlxGraphic::destroy() {
    frames_->byKind.clear();
    bitmap_.reset();
}

ECLASS_REGISTER(FlxGraphic,
                .field("key", &FlxGraphic::key)
                    .field("persist", &FlxGraphic::persist)
                    .field("destroyOnNoUse", &FlxGraphic::destroyOnNoUse)
                    .property("width", &FlxGraphic::width, nullptr)
                    .property("height", &FlxGraphic::height, nullptr)
                    .empty([] { return std::make_shared<FlxGraphic>("", nullptr); })
                    .construct([](std::vector<eng::Value>&) { return std::make_shared<FlxGraphic>("", nullptr); }))
