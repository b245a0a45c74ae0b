/*
 * Answers queries about one library by trying the mod overlay and the manifest's entry map, then
 * reads and decodes the file found. The lookups build on each other: decodeImage calls exists and
 * getBytes, getBytes calls getText, and getText calls getPath. Nothing read is kept, so each call
 * goes back to the file.
 */
#include "assets/AssetLibrary.h"

#include <system_error>

#include "assets/Polymod.h"
#include "assets/ReadFile.h"
#include "core/Trace.h"

namespace lime {

namespace {
// Names an asset for trace lines: "a.png" in the library "default", but "shared:a.png" in a
// library called "shared".
std::string quoted(std::string_view library, std::string_view id) {
    return "\"" + (library == "default" ? std::string(id) : std::string(library) + ":" + std::string(id)) + "\"";
}
}  // namespace

std::shared_ptr<AssetLibrary> AssetLibrary::fromManifest(const AssetManifest& manifest, const std::string& name,
                                                         std::string* error) {
    // With an error code, a failed folder check counts as "not found" instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(manifest.basePath, ec)) {
        if (error) *error = "base folder " + manifest.basePath.string() + " not found";
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<AssetLibrary> lib(new AssetLibrary());
    lib->name_ = name;
    lib->base_ = manifest.basePath;
    for (const auto& e : manifest.assets) lib->entries_.emplace(e.id, e);  // first of equal ids wins
    return lib;
}

const AssetManifestEntry* AssetLibrary::entry(std::string_view id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::filesystem::path> AssetLibrary::modFile(std::string_view id) const {
    return Polymod::resolve(name_, id);
}

// The manifest is asked first here, the reverse of getPath, and the type is guessed from the id's
// path only for files that a mod adds.
std::optional<eng::AssetType> AssetLibrary::typeOf(std::string_view id) const {
    const AssetManifestEntry* e = entry(id);
    if (e) return e->type;  // a mod file that replaces an asset keeps the asset's type
    if (modFile(id)) return eng::assetTypeForPath(id);
    return std::nullopt;
}

bool AssetLibrary::exists(std::string_view id, eng::AssetType type) const {
    auto stored = typeOf(id);
    return stored && eng::assetTypeMatches(type, *stored);
}

// For a manifest entry this only joins base folder and path; whether the file is on disk shows
// when it is read.
std::optional<std::filesystem::path> AssetLibrary::getPath(std::string_view id) const {
    if (auto mod = modFile(id)) return mod;
    if (const AssetManifestEntry* e = entry(id)) return base_ / e->path;
    return std::nullopt;
}

std::optional<std::string> AssetLibrary::getText(std::string_view id) const {
    auto path = getPath(id);
    if (!path) {
        TRACE("no asset " + quoted(name_, id));
        return std::nullopt;
    }
    auto text = eng::assets_detail::readFile(*path);
    if (!text) TRACE("cannot read asset " + quoted(name_, id) + " from " + path->string());
    return text;
}

std::optional<std::vector<std::uint8_t>> AssetLibrary::getBytes(std::string_view id) const {
    auto text = getText(id);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::shared_ptr<const eng::Image> AssetLibrary::getImage(std::string_view id) const {
    auto image = decodeImage(id);
    if (!image) return nullptr;
    return std::make_shared<const eng::Image>(std::move(*image));
}

// `encoded` is written only on success, so after a nullopt the caller's pointer is unchanged.
std::optional<eng::Image> AssetLibrary::decodeImage(std::string_view id,
                                                    std::shared_ptr<const std::vector<std::uint8_t>>* encoded) const {
    if (!exists(id, eng::AssetType::IMAGE)) {
        TRACE("no image asset " + quoted(name_, id));
        return std::nullopt;
    }
    auto bytes = getBytes(id);
    // No trace here, because getText has already reported the failure.
    if (!bytes) return std::nullopt;
    std::string error;
    auto image = eng::decodeImage(bytes->data(), bytes->size(), &error);
    if (!image) {
        TRACE("cannot decode image asset " + quoted(name_, id) + ": " + error);
        return std::nullopt;
    }
    // The bytes may be moved out only now, since decoding above still needed them.
    if (encoded) *encoded = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    return image;
}

std::vector<std::string> AssetLibrary::list() const {
    std::vector<std::string> ids;
    ids.reserve(entries_.size());
    for (const auto& [id, e] : entries_) ids.push_back(id);
    return ids;
}

// Filters by the manifest's own types, so files that only a mod supplies are not listed.
std::vector<std::string> AssetLibrary::list(eng::AssetType type) const {
    std::vector<std::string> ids;
    for (const auto& [id, e] : entries_)
        if (eng::assetTypeMatches(type, e.type)) ids.push_back(id);
    return ids;
}

}  // namespace lime
