// The ten library manifests: manifest/<lib>.json lists every file of a library with its kind.
// Files under assets/<lib>/ belong to the named library <lib>; every other file under assets/
// belongs to the default library.
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace pack {

inline constexpr std::array<const char*, 10> kLibraries = {
    "default", "shared", "songs", "tutorial", "week1", "week2", "week3", "week4", "week5", "week6"};

// Library of a file given by its path relative to the pack root ("assets/week3/sounds/x.ogg" ->
// "week3"; "assets/images/x.png" -> "default").
std::string libraryOf(const std::string& relPath);

// Asset kind of a file by its extension and folder: IMAGE (.png), SOUND (.ogg under sounds/),
// MUSIC (.ogg under music/ or songs/), TEXT (.xml .txt .json .lua), FONT (.ttf .otf), BINARY (rest).
std::string assetKind(const std::string& relPath);

// Walks packRoot/assets and writes packRoot/manifest/<lib>.json for each of the ten libraries
// (an empty asset list where a library has no files). Entries are sorted by id.
void writeManifests(const std::filesystem::path& packRoot);

}  // namespace pack
