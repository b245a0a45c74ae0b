/*
 * Forwards to lime::Assets and keeps no state of its own; cache() hands out that class's cache by
 * reference. The work done here is limited to adapting an absent type and turning a path into a
 * string.
 */
#include "assets/OpenFLAssets.h"

namespace openfl {

bool Assets::exists(std::string_view id, std::optional<eng::AssetType> type) {
    return lime::Assets::exists(id, type.value_or(eng::AssetType::BINARY));
}

bool Assets::isLocal(std::string_view id, std::optional<eng::AssetType> type) { return exists(id, type); }

std::optional<std::string> Assets::getText(std::string_view id) { return lime::Assets::getText(id); }

std::optional<std::vector<std::uint8_t>> Assets::getBytes(std::string_view id) { return lime::Assets::getBytes(id); }

std::shared_ptr<const eng::Image> Assets::getImage(std::string_view id, bool useCache) {
    return lime::Assets::getImage(id, useCache);
}

std::optional<eng::Image> Assets::decodeImage(std::string_view id,
                                              std::shared_ptr<const std::vector<std::uint8_t>>* encoded) {
    return lime::Assets::decodeImage(id, encoded);
}

std::optional<std::string> Assets::getPath(std::string_view id) {
    auto path = lime::Assets::getPath(id);
    if (!path) return std::nullopt;
    // Gives forward slashes on every platform, so a Windows path such as mods\a\x.png comes back
    // as mods/a/x.png.
    return path->generic_string();
}

std::vector<std::string> Assets::list(std::optional<eng::AssetType> type) {
    // Unlike exists, which substitutes BINARY for a missing type, this picks the overload without
    // a filter, so the two defaults are independent.
    return type ? lime::Assets::list(*type) : lime::Assets::list();
}

bool Assets::hasLibrary(const std::string& name) { return lime::Assets::hasLibrary(name); }

std::shared_ptr<lime::AssetLibrary> Assets::getLibrary(const std::string& name) {
    return lime::Assets::getLibrary(name);
}

lime::Assets::LibraryFuture Assets::loadLibrary(const std::string& name) { return lime::Assets::loadLibrary(name); }

lime::AssetCache& Assets::cache() { return lime::Assets::cache(); }

}  // namespace openfl
