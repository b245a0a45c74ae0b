#pragma once
// Helpers shared by every test program.
#include <filesystem>
#include <string>

namespace testing_support {

// Root of the generated default asset pack (manifest/, assets/, mods/).
std::filesystem::path packDir();
// Folder where tests leave artefacts for review (PNG shots and the like).
std::filesystem::path outputDir();
// The repository's source tree (for small committed fixtures).
std::filesystem::path sourceDir();
// A fresh, empty folder unique to this process and name; removed at exit.
std::filesystem::path tempDir(const std::string& name);

}  // namespace testing_support
