#pragma once
// Helpers of the start-up tests: small asset packs on disk, registered synchronously, and a game
// on a stepped clock.
#include <filesystem>
#include <string>
#include <vector>

namespace startup_test {

// Writes `text` to root/rel, creating folders.
void writeFile(const std::filesystem::path& root, const std::string& rel, const std::string& text);
// Writes manifests for `libraries` of the pack at root (files under assets/) and registers them.
void registerLibraries(const std::filesystem::path& root, const std::vector<std::string>& libraries);
// Registers every library of the generated default pack.
void registerDefaultPack();
// Forgets the registry, the caches and the game's global objects.
void resetEngine();

// Changes the working directory for the lifetime of the object.
class WorkingDir {
public:
    explicit WorkingDir(const std::filesystem::path& dir);
    ~WorkingDir();

private:
    std::filesystem::path old_;
};

}  // namespace startup_test
