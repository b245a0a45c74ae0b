// Every sound effect ("sounds/<key>.ogg") and menu/screen music ("music/<key>.ogg") of the pack.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pack {

struct SoundAsset {
    std::string file;   // path relative to the pack root, e.g. "assets/sounds/scrollMenu.ogg"
    double minSeconds;  // the least length a screen relies on (0 = any)
};

// The table of effects and music written by addSoundTasks, with their placement.
const std::vector<SoundAsset>& soundAssets();

// Appends one task per file, each rendering and writing it under packRoot.
void addSoundTasks(const std::filesystem::path& packRoot, std::vector<std::function<void()>>& tasks);

}  // namespace pack
