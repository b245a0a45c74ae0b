#pragma once
// Asset types of the asset libraries and the pure path rules shared by the registry,
// the manifest writer and the mod overlay. No file-system access here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Order and names are fixed: manifests store the names.
enum class AssetType { TEXT, IMAGE, SOUND, MUSIC, BINARY, FONT };

// "TEXT", "IMAGE", "SOUND", "MUSIC", "BINARY", "FONT".
const char* assetTypeName(AssetType type);
// Exact, case-sensitive inverse of assetTypeName; nullopt for anything else.
std::optional<AssetType> assetTypeFromName(std::string_view name);

// Whether an asset stored as `stored` answers an existence query for `requested`:
// BINARY accepts every stored type; SOUND and MUSIC accept each other; every other type
// accepts only itself.
bool assetTypeMatches(AssetType requested, AssetType stored);

// "songs", "shared", "tutorial", "week1" ... "week6", "default": the ten libraries of the game, in the
// order their manifest paths are registered. The engine, the game and the pack generator all use this list.
const std::vector<std::string>& standardLibraryNames();

// Library of a file given by its path relative to the pack root: "assets/<lib>/..." belongs to the named
// library <lib> (one of the list above, "default" excepted); every other path belongs to "default".
std::string libraryOfPath(std::string_view path);

// Type of a file from its path relative to the pack root ("assets/...") or to a mod folder (the same
// layout without "assets/"): .png IMAGE; .ttf/.otf FONT; .txt/.json/.xml/.lua TEXT; .ogg MUSIC for a file
// of the "songs" library or under the "music/" folder of a library (where the game's song and music paths
// point), else SOUND, so "assets/week1/songs/x.ogg" is a sound; anything else BINARY. Extensions compare
// case-insensitively. The engine's mod overlay and the manifest writer both type files with it.
AssetType assetTypeForPath(std::string_view path);

// An asset identifier split at its first ":". "week1:assets/week1/x.png" gives
// {"week1", "assets/week1/x.png"}; an identifier without ":" names the default library.
struct AssetId {
    std::string library;  // "default" when the identifier has no ":"
    std::string path;     // identifier inside the library
};
AssetId splitAssetId(std::string_view id);

// True when `path` is a relative path that stays inside its base folder: not empty, no
// leading "/" or "\\", no drive letter or other ":", no "\\", no NUL, and no "." or ".."
// component and no empty component ("a//b").
bool isSafeRelativePath(std::string_view path);

}  // namespace eng
