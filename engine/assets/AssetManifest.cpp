/*
 * Turns manifest JSON into checked entries and writes them back as JSON. Both fromFile overloads
 * end in parse, which separates two kinds of trouble: a fault in the document's frame fails the
 * whole parse with a reason, while a bad entry is traced and skipped so that the others still
 * load. Entries keep their order in the array.
 */
#include "assets/AssetManifest.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>

#include "assets/ReadFile.h"
#include "core/Trace.h"

namespace lime {

namespace {
using nlohmann::json;

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The manifest's base folder may climb out of the manifest's folder with "..", but must stay a
// relative path: no leading "/", no "\\", ":" or NUL.
bool isSafeRootPath(const std::string& root) {
    if (!root.empty() && root.front() == '/') return false;
    // The explicit length 3 keeps the NUL in the search set; without it the literal would end
    // before that character.
    return root.find_first_of(std::string_view("\\:\0", 3)) == std::string::npos;
}

std::string describe(const std::string& manifest, size_t index) {
    return "asset manifest" + (manifest.empty() ? std::string() : " \"" + manifest + "\"") + ": entry " +
           std::to_string(index);
}
}  // namespace

// `out` is reset first, so nothing from an earlier parse survives. On failure it may already hold
// the name, but no assets. A document whose entries were all dropped still returns Ok.
AssetManifest::Status AssetManifest::parse(std::string_view text, const std::filesystem::path& root, AssetManifest& out,
                                           std::string* error) {
    out = AssetManifest{};
    // With exceptions off, bad input yields a discarded value, which is tested next.
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        setError(error, "not valid JSON");
        return Status::Unparsable;
    }
    if (!doc.is_object()) {
        setError(error, "top level is not an object");
        return Status::Unparsable;
    }
    auto assets = doc.find("assets");
    if (assets == doc.end() || !assets->is_array()) {
        setError(error, "no \"assets\" array");
        return Status::Unparsable;
    }
    if (auto name = doc.find("name"); name != doc.end()) {
        if (!name->is_string()) {
            setError(error, "\"name\" is not text");
            return Status::Unparsable;
        }
        out.name = name->get<std::string>();
    }
    if (auto rp = doc.find("rootPath"); rp != doc.end()) {
        if (!rp->is_string() || !isSafeRootPath(rp->get<std::string>())) {
            setError(error, "\"rootPath\" is not a relative path");
            return Status::Unparsable;
        }
        out.rootPath = rp->get<std::string>();
    }
    // An empty root means the current folder. With root "mods" and rootPath "../assets", the
    // joined "mods/../assets" normalizes to "assets"; this works on the text alone, without
    // touching the disk.
    std::filesystem::path base = root.empty() ? std::filesystem::path(".") : root;
    out.basePath = (base / out.rootPath).lexically_normal();

    std::set<std::string, std::less<>> seen;
    size_t index = 0;
    for (const json& item : *assets) {
        // Counted before any `continue`, so the traced number is the entry's position in the
        // array, from 0, dropped entries included.
        const size_t i = index++;
        if (!item.is_object()) {
            TRACE(describe(out.name, i) + " dropped: not an object");
            continue;
        }
        auto id = item.find("id");
        if (id == item.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) {
            TRACE(describe(out.name, i) + " dropped: no \"id\" text");
            continue;
        }
        AssetManifestEntry entry;
        entry.id = id->get<std::string>();
        auto type = item.find("type");
        std::optional<eng::AssetType> parsedType;
        if (type != item.end() && type->is_string())
            parsedType = eng::assetTypeFromName(type->get_ref<const std::string&>());
        if (!parsedType) {
            TRACE(describe(out.name, i) + " (\"" + entry.id + "\") dropped: missing or unknown \"type\"");
            continue;
        }
        entry.type = *parsedType;
        // The id doubles as the path when none is given, so it then has to pass the relative-path
        // check below as well.
        entry.path = entry.id;
        if (auto path = item.find("path"); path != item.end()) {
            if (!path->is_string()) {
                TRACE(describe(out.name, i) + " (\"" + entry.id + "\") dropped: \"path\" is not text");
                continue;
            }
            entry.path = path->get<std::string>();
        }
        if (!eng::isSafeRelativePath(entry.path)) {
            TRACE(describe(out.name, i) + " (\"" + entry.id + "\") dropped: unsafe path \"" + entry.path + "\"");
            continue;
        }
        // A bad size costs the entry only its size, not its place. Values above the signed 64-bit
        // maximum fail the first test and turn negative in the second: 2^63 reads as -2^63, so it
        // is ignored like a plain -5.
        if (auto size = item.find("size"); size != item.end()) {
            if (size->is_number_unsigned() &&
                size->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
                entry.size = std::int64_t(size->get<std::uint64_t>());
            else if (size->is_number_integer() && size->get<std::int64_t>() >= 0)
                entry.size = size->get<std::int64_t>();
            else
                TRACE(describe(out.name, i) + " (\"" + entry.id + "\"): \"size\" ignored, not a byte count");
        }
        // Checked last, so only accepted entries claim an id: if the first "a" is dropped for an
        // unknown type, a later valid "a" is still taken.
        if (!seen.insert(entry.id).second) {
            TRACE(describe(out.name, i) + " dropped: duplicate id \"" + entry.id + "\"");
            continue;
        }
        out.assets.push_back(std::move(entry));
    }
    return Status::Ok;
}

// Uses the manifest's own folder as root. A bare file name has an empty parent, which parse treats
// as the current folder.
AssetManifest::Status AssetManifest::fromFile(const std::filesystem::path& file, AssetManifest& out,
                                              std::string* error) {
    return fromFile(file, file.parent_path(), out, error);
}

AssetManifest::Status AssetManifest::fromFile(const std::filesystem::path& file, const std::filesystem::path& root,
                                              AssetManifest& out, std::string* error) {
    // Cleared here too, because an unreadable file returns before parse can do it.
    out = AssetManifest{};
    auto text = eng::assets_detail::readFile(file);
    if (!text) {
        setError(error, "cannot read " + file.string());
        return Status::Unreadable;
    }
    // The reason is collected locally so that the file name can be put in front of it.
    std::string reason;
    Status status = parse(*text, root, out, &reason);
    if (status != Status::Ok) setError(error, file.string() + ": " + reason);
    return status;
}

// Writes rootPath but not basePath, which parse works out again from the root it is given.
std::string AssetManifest::serialize() const {
    json doc = json::object();
    doc["name"] = name;
    doc["rootPath"] = rootPath;
    json list = json::array();
    for (const auto& e : assets) {
        json item = {{"id", e.id}, {"path", e.path}, {"type", eng::assetTypeName(e.type)}};
        // A negative size means unknown and is left out.
        if (e.size >= 0) item["size"] = e.size;
        list.push_back(std::move(item));
    }
    doc["assets"] = std::move(list);
    // Indents with one tab per level. The replace handler substitutes invalid UTF-8 in an id or
    // path, where the default handler would throw.
    return doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

}  // namespace lime
