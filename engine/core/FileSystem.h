#pragma once
// Small filesystem helpers: results instead of exceptions.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng::fs {

struct Listing {
    bool ok = false;                 // false: the folder could not be listed (see error)
    std::vector<std::string> names;  // entry names (files and folders), sorted by name (byte order)
    std::string error;
};

Listing listFolder(const std::filesystem::path& folder);
bool exists(const std::filesystem::path& p);
bool isFile(const std::filesystem::path& p);
bool isFolder(const std::filesystem::path& p);
// Creates the folder and its parents; true when it exists afterwards.
bool createFolders(const std::filesystem::path& folder);
std::optional<std::string> readText(const std::filesystem::path& file);  // whole file, bytes as is
// Writes the text, replacing the file. Not atomic; see writeTextAtomic.
bool writeText(const std::filesystem::path& file, std::string_view text);
// Writes "<file>.tmp", syncs it to disk, then renames it over the file: a crash leaves either the
// old or the new file complete. The folder must exist.
bool writeTextAtomic(const std::filesystem::path& file, std::string_view text);
bool removeFile(const std::filesystem::path& file);
// The two steps of writeTextAtomic: write the whole text and sync it; rename over the target.
bool writeTextSynced(const std::filesystem::path& file, std::string_view text);
bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Marks a write that an early end of the process should let finish (the temporary file and its
// rename): while one is open on any thread the quit watchdog (gfx/Window.h) waits, within its bound,
// before it ends the process. writeTextAtomic and FlxSave's flush hold one.
class WriteInProgress {
public:
    WriteInProgress();
    ~WriteInProgress();
    WriteInProgress(const WriteInProgress&) = delete;
    WriteInProgress& operator=(const WriteInProgress&) = delete;
    // Whether a write is open now (any thread; lock-free).
    static bool any();
};

}  // namespace eng::fs
