#pragma once
// FlxSave: the engine's persistent save slot.
//
// A slot is bound by name under a folder; its `data` is a Record of named values that tells a
// missing member from a null one and an integer from a real, and holds string-keyed maps as nested
// records. flush() writes at once.
//
// Storage: <base>/<folder>/<name>.json, where <base> is $VELK_SAVE_DIR when set (tests), else
// $XDG_DATA_HOME, else $HOME/.local/share. A flush writes "<name>.json.tmp", syncs it and renames it
// over the old file, so a crash never leaves a broken slot; the quit watchdog lets a flush that has
// begun finish (eng::fs::WriteInProgress). A slot file that cannot be read or parsed (or
// whose top level is not an object) is moved aside to "<name>.json.corrupt-<time>", reported with a
// trace line, and the slot starts empty; the kept-aside file is never overwritten.
// Names and folders are sanitised: characters outside letters, digits, " ", "-", "_", "." become
// "-", and folder parts "." and ".." are dropped, so a slot never leaves the base folder.
//
// Main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Object.h"
#include "core/Value.h"

class FlxSave : public eng::Object {
    ECLASS(FlxSave, eng::Object)
public:
    // The slot's values (always a Record; empty while unbound).
    eng::Value data = eng::Value::record();
    // The bound name and folder (empty while unbound).
    std::string name;
    std::string path;

    // Folder used when bind() gets none.
    static std::string defaultFolder;

    // Binds the slot, reading its file when there is one. Returns false only when the name is empty
    // after sanitising; an unreadable or corrupt file still gives a bound, empty slot.
    bool bind(const std::string& name, const std::string& folder = "");
    // Writes the data now. False (with a trace line) when unbound or the write failed; the old
    // file is then untouched and the data stays in memory.
    bool flush();
    // Writes the data only when its text differs from what this slot last wrote, or read at bind
    // (so writes by any screen count; a missing file counts as an empty slot). True when the file
    // holds the data afterwards.
    bool flushIfChanged();
    // Flushes, then unbinds (data becomes an empty record).
    void close();
    // Deletes the slot file and empties the data; the slot stays bound. False when unbound.
    bool erase();
    bool isBound() const { return bound_; }
    // The file of the bound slot (empty path while unbound).
    std::filesystem::path filePath() const { return file_; }

    // Read and write by key on data.
    eng::Value get(std::string_view key) const;
    bool has(std::string_view key) const;
    void set(std::string_view key, eng::Value v);

    // The base folder for slots ($VELK_SAVE_DIR, $XDG_DATA_HOME or ~/.local/share).
    static std::filesystem::path baseFolder();
    // Test hook: called after the temporary file is written and before the rename; returning false
    // abandons the flush there, as a crash at that point would.
    static std::function<bool(const std::filesystem::path& tempFile)> beforeRenameHook;

    // Parses slot file text into a record; false when it is not a JSON object (used by the loader
    // and the fuzz target).
    static bool parseSlotText(std::string_view text, eng::Value& out, std::string* error = nullptr);

private:
    bool bound_ = false;
    std::filesystem::path file_;
    // The text of the data as last written or read ("{}" for no file); none while the file's
    // content is unknown.
    std::optional<std::string> written_;
};
