#pragma once
// Builds small asset packs on disk for the asset tests.
#include <filesystem>
#include <string>
#include <vector>

namespace assets_test {

// Writes `text` to root/rel, creating folders.
void writeFile(const std::filesystem::path& root, const std::string& rel, const std::string& text);
// Writes a w x h PNG whose pixel (x, y) is (x*10, y*10, 7, 255) to root/rel.
void writePng(const std::filesystem::path& root, const std::string& rel, int w, int h);

// A pack with the libraries default, shared, week1 and songs, their manifests written by
// eng::writeManifest, plus one file on disk that no manifest lists (assets/data/unlisted.txt is
// written after the manifests).
std::filesystem::path makePack(const std::string& name);

// Registers every manifest of `pack` synchronously (no worker thread).
void registerPack(const std::filesystem::path& pack, const std::vector<std::string>& libraries);

}  // namespace assets_test
