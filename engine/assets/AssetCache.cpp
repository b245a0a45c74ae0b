/*
 * Implements the locking and bookkeeping behind a store of decoded images and loaded sounds. Each
 * member function holds the one mutex for its whole body, while the two template helpers take no
 * lock and rely on their caller holding it. The enabled flag is only kept here: storing and
 * finding entries does not consult it.
 */
#include "assets/AssetCache.h"

namespace lime {

namespace {
template <class Map>
std::vector<std::string> keysOf(const Map& map) {
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& [k, v] : map) keys.push_back(k);
    return keys;
}

// The map is sorted, so ids sharing a prefix sit side by side. With "a:1", "b:1", "b:2" and "c:1",
// the prefix "b:" starts at "b:1", erases two entries and stops at "c:1". An empty prefix matches
// everything.
template <class Map>
void erasePrefix(Map& map, std::string_view prefix) {
    for (auto it = map.lower_bound(std::string(prefix)); it != map.end() && it->first.starts_with(prefix);)
        it = map.erase(it);
}
}  // namespace

bool AssetCache::enabled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return enabled_;
}

void AssetCache::setEnabled(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = on;
}

// A null image erases the entry, so a stored image is never null and hasImage agrees with
// getImage.
void AssetCache::setImage(const std::string& id, std::shared_ptr<const eng::Image> image) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (image)
        images_[id] = std::move(image);
    else
        images_.erase(id);
}

std::shared_ptr<const eng::Image> AssetCache::getImage(const std::string& id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = images_.find(id);
    return it == images_.end() ? nullptr : it->second;
}

bool AssetCache::hasImage(const std::string& id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return images_.count(id) != 0;
}

void AssetCache::removeImage(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    images_.erase(id);
}

bool AssetCache::hasAudio(const std::string& id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return audio_.count(id) != 0;
}

void AssetCache::removeAudio(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    audio_.erase(id);
}

std::vector<std::string> AssetCache::imageIds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keysOf(images_);
}

std::vector<std::string> AssetCache::audioIds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keysOf(audio_);
}

void AssetCache::clear(std::string_view prefix) {
    std::lock_guard<std::mutex> lock(mutex_);
    erasePrefix(images_, prefix);
    erasePrefix(audio_, prefix);
}

}  // namespace lime
