#pragma once
// The application layer's asset cache: decoded images and loaded sounds by asset identifier.
// The image side holds what the registry decoded with caching on; the engine's own image cache
// (FlxG.bitmap) decides what it keeps at a screen switch and removes entries here through
// removeImage. The audio side is owned by the audio module, which stores its own buffer type;
// a lookup with another type answers null. Sounds stay until removed or cleared.
// Every member is safe to call from any thread.
#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "assets/Image.h"

namespace lime {

class AssetCache {
public:
    // When false, the registry neither reads from nor writes to the cache.
    bool enabled() const;
    void setEnabled(bool on);

    void setImage(const std::string& id, std::shared_ptr<const eng::Image> image);
    std::shared_ptr<const eng::Image> getImage(const std::string& id) const;
    bool hasImage(const std::string& id) const;
    void removeImage(const std::string& id);

    template <class T>
    void setAudio(const std::string& id, std::shared_ptr<T> sound) {
        std::lock_guard<std::mutex> lock(mutex_);
        audio_[id] = std::any(std::move(sound));
    }
    template <class T>
    std::shared_ptr<T> getAudio(const std::string& id) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = audio_.find(id);
        if (it == audio_.end()) return nullptr;
        if (auto* p = std::any_cast<std::shared_ptr<T>>(&it->second)) return *p;
        return nullptr;
    }
    bool hasAudio(const std::string& id) const;
    void removeAudio(const std::string& id);

    // Identifiers currently cached, sorted.
    std::vector<std::string> imageIds() const;
    std::vector<std::string> audioIds() const;

    // Removes every image and sound whose identifier starts with `prefix` ("" = everything).
    void clear(std::string_view prefix = {});

private:
    mutable std::mutex mutex_;
    bool enabled_ = true;
    std::map<std::string, std::shared_ptr<const eng::Image>> images_;
    std::map<std::string, std::any> audio_;
};

}  // namespace lime
