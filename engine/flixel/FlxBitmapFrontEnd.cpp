#include "flixel/FlxBitmapFrontEnd.h"

#include <cstdio>

#include "assets/Image.h"
#include "assets/OpenFLAssets.h"
#include "core/MainThreadQueue.h"
#include "core/Trace.h"
#include "flixel/FlxGraphic.h"
#include "gfx/BitmapData.h"

namespace {
// The graphic cache holds what it loads, so the asset registry's image cache is bypassed: a cached
// decoded copy would hold every picture twice and outlive the graphics dropped at a screen switch.
// The bitmap keeps the file's bytes and drops its pixels once uploaded: the texture is the one
// decoded copy of the picture. It is uploaded at once (when there is a GL context), so a screen that
// loads many pictures holds one decoded picture at a time, not all of them until its first draw.
std::shared_ptr<openfl::BitmapData> loadFromAssets(const std::string& id) {
    std::shared_ptr<const std::vector<std::uint8_t>> encoded;
    auto img = openfl::Assets::decodeImage(id, &encoded);
    if (!img) return nullptr;
    auto bitmap = openfl::BitmapData::fromImage(std::move(*img));
    bitmap->keepEncoded(std::move(encoded));
    bitmap->texture();
    return bitmap;
}
}  // namespace

std::shared_ptr<FlxGraphic> FlxBitmapFrontEnd::add(const std::string& assetId, bool unique, const std::string& key) {
    ENG_ASSERT_MAIN_THREAD("FlxG.bitmap");
    std::string k = key.empty() ? assetId : key;
    if (!unique) {
        auto it = cache_.find(k);
        if (it != cache_.end()) return it->second;
    }
    auto bmp = loader ? loader(assetId) : loadFromAssets(assetId);
    if (!bmp) {
        TRACE("image \"" + assetId + "\" could not be loaded");
        return nullptr;
    }
    if (unique) k += "#" + std::to_string(++uniqueCounter_);
    auto g = std::make_shared<FlxGraphic>(k, std::move(bmp));
    cache_[k] = g;
    return g;
}

std::shared_ptr<FlxGraphic> FlxBitmapFrontEnd::add(std::shared_ptr<openfl::BitmapData> bitmap, bool unique,
                                                   const std::string& key) {
    if (!bitmap) return nullptr;
    ENG_ASSERT_MAIN_THREAD("FlxG.bitmap");
    std::string k = key;
    if (k.empty()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "bitmap:%p", static_cast<void*>(bitmap.get()));
        k = buf;
    }
    return cached(std::move(k), unique, [&] { return std::move(bitmap); });
}

std::shared_ptr<FlxGraphic> FlxBitmapFrontEnd::cached(
    std::string k, bool unique, const std::function<std::shared_ptr<openfl::BitmapData>()>& make) {
    if (!unique) {
        auto it = cache_.find(k);
        if (it != cache_.end()) return it->second;
    } else {
        k += "#" + std::to_string(++uniqueCounter_);
    }
    auto g = std::make_shared<FlxGraphic>(k, make());
    cache_[k] = g;
    return g;
}

std::shared_ptr<FlxGraphic> FlxBitmapFrontEnd::create(int width, int height, FlxColor color, bool unique,
                                                      const std::string& key) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        TRACE("solid graphic of " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return nullptr;
    }
    ENG_ASSERT_MAIN_THREAD("FlxG.bitmap");
    std::string k = key;
    if (k.empty()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%dx%d:%08X", width, height, unsigned(uint32_t(color)));
        k = buf;
    }
    return cached(std::move(k), unique,
                  [&] { return std::make_shared<openfl::BitmapData>(width, height, true, uint32_t(color)); });
}

std::shared_ptr<FlxGraphic> FlxBitmapFrontEnd::get(const std::string& key) const {
    ENG_ASSERT_MAIN_THREAD("FlxG.bitmap");
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : it->second;
}

bool FlxBitmapFrontEnd::checkCache(const std::string& key) const { return get(key) != nullptr; }

void FlxBitmapFrontEnd::remove(const std::string& key) {
    ENG_ASSERT_MAIN_THREAD("FlxG.bitmap");
    auto it = cache_.find(key);
    if (it == cache_.end()) return;
    bool used = it->second->inUse();
    auto g = it->second;
    cache_.erase(it);
    if (!used) g->destroy();
}

void FlxBitmapFrontEnd::clearCache() {
    ENG_ASSERT_MAIN_THREAD("FlxG.bitmap");
    for (auto it = cache_.begin(); it != cache_.end();) {
        auto& g = it->second;
        if (!g->persist && g->destroyOnNoUse && !g->inUse()) {
            g->destroy();
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void FlxBitmapFrontEnd::reset() {
    ENG_ASSERT_MAIN_THREAD("FlxG.bitmap");
    cache_.clear();
}

std::size_t FlxBitmapFrontEnd::count() const {
    ENG_ASSERT_MAIN_THREAD("FlxG.bitmap");
    return cache_.size();
}
