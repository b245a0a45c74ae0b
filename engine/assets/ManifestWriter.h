#pragma once
// Writes library manifests for an asset pack laid out as <packRoot>/assets/... :
// the library L (not "default") holds assets/L/**, the library "default" holds everything else
// under assets/ except the folders of the other standard libraries. The manifest goes to
// <packRoot>/manifest/<L>.json with "rootPath": "../" and every entry's path equal to its id.
#include <filesystem>
#include <string>
#include <vector>

#include "assets/AssetType.h"

namespace eng {

// Files of library `library` under packRoot, as sorted paths relative to packRoot
// ("assets/week1/images/x.png"). Regular files only; symbolic links are not followed.
std::vector<std::string> scanLibraryFiles(const std::filesystem::path& packRoot, const std::string& library);

// Writes <packRoot>/manifest/<library>.json for `files` (paths relative to packRoot; types from
// eng::assetTypeForPath, sizes from the files). Returns false and sets *error on failure.
bool writeManifest(const std::filesystem::path& packRoot, const std::string& library,
                   const std::vector<std::string>& files, std::string* error = nullptr);
// Scans with scanLibraryFiles and writes.
bool writeManifest(const std::filesystem::path& packRoot, const std::string& library, std::string* error = nullptr);
// Writes the manifests of all ten standard libraries (an empty asset list where a library has no files);
// the pack generator's last step. Stops at the first failure.
bool writeManifests(const std::filesystem::path& packRoot, std::string* error = nullptr);

}  // namespace eng
