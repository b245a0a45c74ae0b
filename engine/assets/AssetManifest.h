#pragma once
// The manifest of one asset library: which identifiers it holds, of which type, and where each
// file lies. The file format is documented in docs/engine/assets.md. Parsing never throws;
// a broken manifest gives a status and an error text.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetType.h"

namespace lime {

struct AssetManifestEntry {
    std::string id;    // identifier inside the library, e.g. "assets/week1/images/x.png"
    std::string path;  // file relative to the library's base folder (safe relative path)
    eng::AssetType type = eng::AssetType::BINARY;
    std::int64_t size = -1;  // bytes, -1 when the manifest gives none
};

class AssetManifest {
public:
    enum class Status { Ok, Unreadable, Unparsable };

    std::string name;                        // "name" of the file ("" when absent)
    std::string rootPath;                    // "rootPath" of the file: base folder relative to the manifest's folder
    std::filesystem::path basePath;          // folder the entries' paths are relative to
    std::vector<AssetManifestEntry> assets;  // in file order, without rejected entries

    // Parses manifest text. `root` is the folder the manifest's own "rootPath" is taken from
    // (the manifest file's folder). Returns Ok or Unparsable; `error` gets the reason.
    // Single bad entries are dropped with a trace line instead of failing the whole manifest.
    static Status parse(std::string_view text, const std::filesystem::path& root, AssetManifest& out,
                        std::string* error = nullptr);

    // Reads and parses the file at `file`. `root` defaults to the file's folder.
    // Unreadable when the file cannot be read, Unparsable when its text is not a manifest.
    static Status fromFile(const std::filesystem::path& file, AssetManifest& out, std::string* error = nullptr);
    static Status fromFile(const std::filesystem::path& file, const std::filesystem::path& root, AssetManifest& out,
                           std::string* error = nullptr);

    // Writes this manifest as JSON text (entries in order; basePath is not stored).
    std::string serialize() const;
};

}  // namespace lime
