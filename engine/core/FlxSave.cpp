/*
 * Binds a named slot to a JSON file, holds its values in memory and writes them back through a
 * temporary file and a rename. bind() must succeed before flush() or erase() can do anything. The
 * serialised text of the last known file content is kept in written_, and flushIfChanged()
 * compares against it to skip needless writes. bind(), flush(), erase() and close() each keep that
 * text in step with the file or clear it.
 */
#include "core/FlxSave.h"

#include <chrono>
#include <cstdlib>

#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/Reflection.h"
#include "core/Trace.h"

namespace stdfs = std::filesystem;

std::string FlxSave::defaultFolder = "Tobrin";
std::function<bool(const stdfs::path&)> FlxSave::beforeRenameHook;

namespace {

// Letters, digits, space, '-', '_' and '.' are kept; everything else becomes '-'.
std::string sanitisePart(std::string_view s) {
    std::string out;
    for (char c : s) {
        // Works byte by byte, so a two-byte UTF-8 letter becomes "--" and "my/slot:1" becomes
        // "my-slot-1".
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
                  c == '_' || c == '.';
        out += ok ? c : '-';
    }
    if (out == "." || out == "..") return "";
    return out;
}

// A folder may have several parts separated by '/' or '\\'; each part is sanitised and
// empty, "." and ".." parts are dropped.
stdfs::path sanitiseFolder(std::string_view folder) {
    stdfs::path out;
    size_t start = 0;
    // The <= lets an empty folder or a trailing separator give one last empty part, which is
    // dropped. "/a//../b" splits into "", "a", "", ".." and "b" and yields the relative path a/b.
    // It has to stay relative, because joining an absolute path to the base folder would replace
    // the base.
    while (start <= folder.size()) {
        size_t end = folder.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = folder.size();
        std::string part = sanitisePart(folder.substr(start, end - start));
        if (!part.empty()) out /= part;
        start = end + 1;
    }
    return out;
}

// Resolution is one second, so two calls close together can give the same suffix; bind() adds a
// counter for that.
std::string corruptSuffix() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return ".corrupt-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

stdfs::path FlxSave::baseFolder() {
    // An empty variable counts as unset, and a relative XDG_DATA_HOME is ignored. With none
    // usable, slots go under ./save.
    if (const char* v = std::getenv("VELK_SAVE_DIR"); v && *v) return stdfs::path(v);
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && x[0] == '/') return stdfs::path(x);
    if (const char* h = std::getenv("HOME"); h && *h) return stdfs::path(h) / ".local" / "share";
    return stdfs::path(".") / "save";
}

// On failure out keeps its old value, as it is assigned only once the top level is known to be a
// record.
bool FlxSave::parseSlotText(std::string_view text, eng::Value& out, std::string* error) {
    std::optional<eng::Value> v = eng::parseJson(text, error);
    if (!v) return false;
    if (!v->isRecord()) {
        if (error) *error = std::string("top level is ") + v->typeName() + ", not an object";
        return false;
    }
    out = std::move(*v);
    return true;
}

bool FlxSave::bind(const std::string& slotName, const std::string& folder) {
    // Checked before any member changes, so an unusable name leaves an earlier binding as it was.
    // Past this point the old data is replaced without a flush; call close() first to keep it.
    std::string cleanName = sanitisePart(slotName);
    if (cleanName.empty()) {
        TRACE("save slot name \"" + slotName + "\" is not usable");
        return false;
    }
    stdfs::path cleanFolder = sanitiseFolder(folder.empty() ? defaultFolder : folder);
    bound_ = true;
    // name and path keep the caller's spelling, and only file_ uses the cleaned parts: slot "a:b"
    // has name "a:b" and file "a-b.json".
    name = slotName;
    path = folder.empty() ? defaultFolder : folder;
    file_ = baseFolder() / cleanFolder / (cleanName + ".json");
    data = eng::Value::record();
    written_.reset();

    // No file reads as an empty slot, so an empty slot needs no write.
    if (!eng::fs::exists(file_)) {
        written_ = eng::toJson(data);
        return true;
    }
    std::optional<std::string> text = eng::fs::readText(file_);
    std::string error;
    if (text && parseSlotText(*text, data, &error)) {
        // Holds the re-serialised data and not the text read, so a file that differs only in
        // spacing does not count as changed.
        written_ = eng::toJson(data);
        return true;
    }
    // Unparsable or unreadable: move it aside so the next flush cannot overwrite what it holds.
    if (!text) error = "could not be read";

    // written_ stays unset on this path, so the next flushIfChanged() writes even if data is still
    // empty.
    data = eng::Value::record();
    stdfs::path aside = file_;
    aside += corruptSuffix();
    // Tries ".corrupt-100", then ".corrupt-100-1", ".corrupt-100-2" and so on until a name is
    // free, since a rename would replace an existing file.
    for (int n = 1; eng::fs::exists(aside); ++n) {
        aside = file_;
        aside += corruptSuffix() + "-" + std::to_string(n);
    }
    if (eng::fs::renameFile(file_, aside))
        TRACE("save slot " + file_.string() + " is corrupt (" + error + "); kept as " + aside.filename().string() +
              ", starting empty");
    else
        TRACE("save slot " + file_.string() + " is corrupt (" + error +
              ") and could not be moved aside; starting empty");
    return true;
}

bool FlxSave::flush() {
    if (!bound_) {
        TRACE("flush of an unbound save slot");
        return false;
    }
    if (!data.isRecord()) {
        // Something replaced the record; write nothing rather than a slot that cannot be read back.
        TRACE("save slot data is not a record; not written");
        return false;
    }
    if (!eng::fs::createFolders(file_.parent_path())) {
        TRACE("save folder " + file_.parent_path().string() + " could not be created");
        return false;
    }
    stdfs::path temp = file_;
    temp += ".tmp";
    std::string text = eng::toJson(data);
    // The write and the rename run to their end even when a quit signal arrives meanwhile.
    eng::fs::WriteInProgress writing;
    if (!eng::fs::writeTextSynced(temp, text)) {
        eng::fs::removeFile(temp);
        TRACE("save slot " + file_.string() + " could not be written");
        return false;
    }
    // Returns without a trace and leaves the temporary file in place, as a real crash would;
    // written_ is unchanged.
    if (beforeRenameHook && !beforeRenameHook(temp)) return false;
    if (!eng::fs::renameFile(temp, file_)) {
        eng::fs::removeFile(temp);
        TRACE("save slot " + file_.string() + " could not be replaced");
        return false;
    }
    // Set only after the rename succeeded, so after a failed flush flushIfChanged() still compares
    // with the older text and tries again.
    written_ = std::move(text);
    return true;
}

bool FlxSave::flushIfChanged() {
    // Unbound slots, unknown file content and data that is not a record all fall through to
    // flush(), which does the tracing and gives the result.
    if (bound_ && written_ && data.isRecord() && eng::toJson(data) == *written_) return true;
    return flush();
}

void FlxSave::close() {
    // The slot is unbound whatever flush() returns, so a caller that must know the outcome should
    // call flush() itself first.
    if (bound_) flush();
    bound_ = false;
    name.clear();
    path.clear();
    file_.clear();
    written_.reset();
    data = eng::Value::record();
}

bool FlxSave::erase() {
    if (!bound_) return false;
    data = eng::Value::record();
    eng::fs::removeFile(file_);
    // Tests for the file because removeFile() also returns false for a slot that was never
    // written, which counts as erased here. If the file is still there, written_ is cleared so
    // that the next flushIfChanged() replaces it with the empty record.
    const bool gone = !eng::fs::exists(file_);
    if (gone)
        written_ = eng::toJson(data);
    else
        written_.reset();
    return gone;
}

eng::Value FlxSave::get(std::string_view key) const { return data.get(key); }

bool FlxSave::has(std::string_view key) const { return data.has(key); }

void FlxSave::set(std::string_view key, eng::Value v) {
    // data is a public member and may have been given another kind of value; that value is
    // discarded here.
    if (!data.isRecord()) data = eng::Value::record();
    data.set(key, std::move(v));
}

ECLASS_REGISTER(FlxSave, .field("data", &FlxSave::data)
                             .field("name", &FlxSave::name)
                             .field("path", &FlxSave::path)
                             .method("bind", &FlxSave::bind, {eng::Value("")})
                             .method("flush", &FlxSave::flush)
                             .method("close", &FlxSave::close)
                             .method("erase", &FlxSave::erase))
