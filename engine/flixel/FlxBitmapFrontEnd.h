#pragma once
// The image cache (FlxG::bitmap). Main thread only, like the rest of the scene layer: a worker decodes an
// image and posts the insert to eng::MainThreadQueue. Pixels are uploaded to the GPU when first drawn.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "flixel/FlxColor.h"

class FlxGraphic;
namespace openfl {
class BitmapData;
}

class FlxBitmapFrontEnd {
public:
    // The cached graphic for an asset id, loading it on first use (null with a trace line when the
    // image cannot be read). unique: a fresh copy under a new key.
    std::shared_ptr<FlxGraphic> add(const std::string& assetId, bool unique = false, const std::string& key = "");
    // Caches bitmap data under a key (an existing key returns the cached graphic unless unique).
    std::shared_ptr<FlxGraphic> add(std::shared_ptr<openfl::BitmapData> bitmap, bool unique = false,
                                    const std::string& key = "");
    // A solid rectangle graphic (cached under key, or a key made from the arguments).
    std::shared_ptr<FlxGraphic> create(int width, int height, FlxColor color, bool unique = false,
                                       const std::string& key = "");
    std::shared_ptr<FlxGraphic> get(const std::string& key) const;
    bool checkCache(const std::string& key) const;
    void remove(const std::string& key);
    // Drops every graphic that is neither persistent nor used (the game does this at each switch).
    void clearCache();
    // Drops everything.
    void reset();
    std::size_t count() const;

    // How images are read (default: the asset layer). Tests and tools may replace it.
    std::function<std::shared_ptr<openfl::BitmapData>(const std::string& assetId)> loader;

private:
    // The graphic under key k, made from make() unless cached; a unique one gets a key of its own.
    std::shared_ptr<FlxGraphic> cached(std::string k, bool unique,
                                       const std::function<std::shared_ptr<openfl::BitmapData>()>& make);

    std::map<std::string, std::shared_ptr<FlxGraphic>> cache_;
    int uniqueCounter_ = 0;
};
