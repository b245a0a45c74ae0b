// The pack's text data: loading and intro lines, the free-play list, the chart editor's lists and
// settings, the school week's dialogue, Bopeebo's script (with its banner picture), the mod folder and
// the font file the HUD opens by path.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pack {

struct TextFile {
    std::string file;  // path relative to the pack root
    std::string text;  // exact bytes
};

// Every data text file, with its exact contents.
std::vector<TextFile> dataFiles();

// Writes the data files, the Bopeebo script's banner picture, the empty mod folder mods/introMod/ and
// assets/fonts/vcr.ttf.
void writeDataFiles(const std::filesystem::path& packRoot);

// Small inputs for tests, outside every manifest: packRoot/fixtures/...
void writeFixtures(const std::filesystem::path& packRoot);

}  // namespace pack
