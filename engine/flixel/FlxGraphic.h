#pragma once
// An image known to the image cache (FlxG::bitmap): its pixels, key and lifetime flags.
#include <memory>
#include <string>

#include "core/Object.h"

namespace openfl {
class BitmapData;
}

class FlxGraphic : public eng::Object {
    ECLASS(FlxGraphic, eng::Object)

public:
    FlxGraphic(std::string key, std::shared_ptr<openfl::BitmapData> bitmap, bool persist = false);
    ~FlxGraphic() override;

    // Cache key (asset id for loaded images).
    std::string key;
    // A persistent graphic stays in the cache across screen switches.
    bool persist = false;
    // When false the cache keeps the graphic even when nothing uses it.
    bool destroyOnNoUse = true;

    const std::shared_ptr<openfl::BitmapData>& bitmap() const { return bitmap_; }
    int width() const;
    int height() const;
    // Something besides the cache holds this graphic (a sprite, a frame collection).
    bool inUse() const;
    // Frame collections made from this graphic (held weakly), reused by loadGraphic and the atlas loaders.
    std::shared_ptr<class FlxFramesCollection> imageFrame();
    std::shared_ptr<class FlxFramesCollection> cachedFrames(const std::string& kind) const;
    void cacheFrames(const std::string& kind, std::shared_ptr<class FlxFramesCollection> frames);
    void destroy();

private:
    std::shared_ptr<openfl::BitmapData> bitmap_;
    struct FramesCache;
    std::unique_ptr<FramesCache> frames_;
};
