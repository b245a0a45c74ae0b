// Helpers the benchmark programs share: the process's memory figures and the pack's libraries.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/AssetLibrary.h"
#include "assets/AssetManifest.h"
#include "assets/AssetType.h"
#include "assets/LimeAssets.h"

namespace bench_support {

// A "kB" field of /proc/self/status ("VmRSS:", "VmHWM:"), 0 when it is missing.
inline long procKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    size_t n = std::string(field).size();
    while (std::getline(f, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return 0;
}

// Starts the peak resident size (VmHWM) again from the current size.
inline void resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

// Registers every standard library of the pack in the working directory; false when one cannot be read.
inline bool registerPack() {
    for (const std::string& lib : eng::standardLibraryNames()) {
        if (lime::Assets::hasLibrary(lib)) continue;
        lime::AssetManifest manifest;
        std::string error;
        if (lime::AssetManifest::fromFile(std::filesystem::path("manifest") / (lib + ".json"), manifest, &error) !=
            lime::AssetManifest::Status::Ok)
            return false;
        auto library = lime::AssetLibrary::fromManifest(manifest, lib, &error);
        if (!library) return false;
        lime::Assets::registerLibrary(lib, library);
    }
    return true;
}

}  // namespace bench_support
