#pragma once
// One asset library built from its manifest. The manifest answers every existence query, so a
// name it does not hold never reaches the file system. The mod overlay (Polymod) comes first:
// a file of an enabled mod takes the place of the asset with the same identifier, and a mod file
// that the manifest lacks exists too (see Polymod.h for the mapping).
// A library is immutable after construction; any thread may query it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetManifest.h"
#include "assets/AssetType.h"
#include "assets/Image.h"

namespace lime {

class AssetLibrary {
public:
    // Builds the library `name` from a parsed manifest. Returns null (and sets *error) when
    // the manifest's base folder does not exist.
    static std::shared_ptr<AssetLibrary> fromManifest(const AssetManifest& manifest, const std::string& name,
                                                      std::string* error = nullptr);

    const std::string& name() const { return name_; }
    const std::filesystem::path& basePath() const { return base_; }

    // Existence test of `id` (identifier inside this library) for `type` (see
    // eng::assetTypeMatches): mod overlay first, then the manifest.
    bool exists(std::string_view id, eng::AssetType type) const;
    // Type of `id`, nullopt when neither a mod nor the manifest holds it.
    std::optional<eng::AssetType> typeOf(std::string_view id) const;

    // The file that holds `id`: the mod's file when a mod replaces it, else base + manifest path.
    std::optional<std::filesystem::path> getPath(std::string_view id) const;

    // Whole contents; nullopt (with a trace line) when the asset is unknown or unreadable.
    std::optional<std::string> getText(std::string_view id) const;
    std::optional<std::vector<std::uint8_t>> getBytes(std::string_view id) const;
    // Decoded picture of an IMAGE asset; null (with a trace line) when unknown or undecodable.
    std::shared_ptr<const eng::Image> getImage(std::string_view id) const;
    // The same, uncached and movable, handing back the file's bytes in `encoded` when given (for
    // pictures that drop their pixels once on the GPU and decode them again when read).
    std::optional<eng::Image> decodeImage(std::string_view id,
                                          std::shared_ptr<const std::vector<std::uint8_t>>* encoded = nullptr) const;

    // Identifiers of the manifest (sorted), all types or one type (matching as in exists).
    std::vector<std::string> list() const;
    std::vector<std::string> list(eng::AssetType type) const;
    // Number of assets in the manifest.
    std::size_t size() const { return entries_.size(); }

private:
    AssetLibrary() = default;
    const AssetManifestEntry* entry(std::string_view id) const;
    std::optional<std::filesystem::path> modFile(std::string_view id) const;

    std::string name_;
    std::filesystem::path base_;
    std::map<std::string, AssetManifestEntry, std::less<>> entries_;
};

}  // namespace lime
