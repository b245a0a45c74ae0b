/*
 * Generates the JSON manifests of a pack, one for each standard library, from the files found on
 * disk. A scan lists a library's files relative to the pack root, and the writer turns that list
 * into typed, sized entries and saves them under "manifest". The overloads build on each other,
 * from all libraries down to one library with a given file list.
 */
#include "assets/ManifestWriter.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "assets/AssetManifest.h"
#include "assets/AssetType.h"

namespace eng {

namespace fs = std::filesystem;

std::vector<std::string> scanLibraryFiles(const fs::path& packRoot, const std::string& library) {
    const bool isDefault = library == "default";
    const fs::path top = isDefault ? packRoot / "assets" : packRoot / "assets" / library;
    std::vector<std::string> files;
    std::error_code ec;
    // A missing folder sets ec, so the loop does not run and the library simply gets an empty
    // list.
    fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, ec);
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        // Looks at the link itself rather than its target, so symbolic links fail the regular-file
        // test below and are left out.
        fs::file_status st = it->symlink_status(sec);
        if (sec) continue;
        if (isDefault && it.depth() == 0 && fs::is_directory(st)) {
            // The other libraries' folders are not part of the default library.
            const std::string name = it->path().filename().string();
            const auto& libs = standardLibraryNames();
            if (name != "default" && std::find(libs.begin(), libs.end(), name) != libs.end()) {
                // Cancels the descent that the next increment would make into this folder.
                it.disable_recursion_pending();
                continue;
            }
        }
        if (!fs::is_regular_file(st)) continue;
        files.push_back(it->path().lexically_relative(packRoot).generic_string());
    }
    // Directory order is unspecified; sorting gives the same manifest for the same files.
    std::sort(files.begin(), files.end());
    return files;
}

bool writeManifest(const fs::path& packRoot, const std::string& library, const std::vector<std::string>& files,
                   std::string* error) {
    lime::AssetManifest manifest;
    manifest.name = library;
    // The manifest lies in packRoot/manifest, so one step up leads back to the pack root that the
    // entry paths start from.
    manifest.rootPath = "../";
    for (const std::string& rel : files) {
        // Checked before the output is opened, so a refused path leaves an existing manifest
        // untouched.
        if (!isSafeRelativePath(rel)) {
            if (error) *error = "unsafe asset path \"" + rel + "\"";
            return false;
        }
        std::error_code ec;
        auto size = fs::file_size(packRoot / rel, ec);
        manifest.assets.push_back({rel, rel, assetTypeForPath(rel), ec ? -1 : std::int64_t(size)});
    }
    std::error_code ec;
    // The result is not examined here: if the folder cannot be made, opening the file below fails
    // and reports it.
    fs::create_directories(packRoot / "manifest", ec);
    const fs::path out = packRoot / "manifest" / (library + ".json");
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (!file) {
        if (error) *error = "cannot write " + out.string();
        return false;
    }
    file << manifest.serialize();
    // Closing flushes buffered text, so a late write error shows up in the check that follows.
    file.close();
    if (!file) {
        if (error) *error = "cannot write " + out.string();
        return false;
    }
    return true;
}

bool writeManifest(const fs::path& packRoot, const std::string& library, std::string* error) {
    return writeManifest(packRoot, library, scanLibraryFiles(packRoot, library), error);
}

bool writeManifests(const fs::path& packRoot, std::string* error) {
    // Stops at the first failure; manifests written before it remain on disk.
    for (const std::string& library : standardLibraryNames())
        if (!writeManifest(packRoot, library, error)) return false;
    return true;
}

}  // namespace eng
