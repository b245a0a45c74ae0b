/*
 * Works out an asset's type and library purely from the text of its path. The type and library
 * rules share one reading of the layout: an optional leading "assets/", then a folder that counts
 * as a library if it is in the standard list. Splitting an identifier and checking a path for
 * safety stand apart from that and keep no state. The one shared object is the list of library
 * names, which is built once and never changed.
 */
#include "assets/AssetType.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace eng {

namespace {
// Indexed by the numeric value of AssetType, so the order must match the enum; both name
// conversions rely on it.
constexpr std::array<const char*, 6> kTypeNames = {"TEXT", "IMAGE", "SOUND", "MUSIC", "BINARY", "FONT"};

// The dot is sought only after the last slash, so "a.b/readme" has no extension. "x." gives an
// empty one and ".PNG" gives "png".
std::string lowerExtension(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(file.substr(dot + 1));
    // tolower is undefined for negative values, hence the unsigned char parameter for non-ASCII
    // bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// The path with its leading "assets/" (pack layout) removed; mod folders have none.
std::string_view withinAssets(std::string_view path) {
    constexpr std::string_view kAssets = "assets/";
    return path.substr(0, kAssets.size()) == kAssets ? path.substr(kAssets.size()) : path;
}

// A bare file name has no folder: "music/a.ogg" gives "music", "a.ogg" gives an empty view.
std::string_view firstFolder(std::string_view path) {
    size_t slash = path.find('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

bool isNamedLibrary(std::string_view name) {
    if (name.empty() || name == "default") return false;
    const auto& libs = standardLibraryNames();
    return std::find(libs.begin(), libs.end(), name) != libs.end();
}
}  // namespace

const char* assetTypeName(AssetType type) {
    auto i = static_cast<size_t>(type);
    return i < kTypeNames.size() ? kTypeNames[i] : "BINARY";
}

std::optional<AssetType> assetTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kTypeNames.size(); ++i)
        if (name == kTypeNames[i]) return static_cast<AssetType>(i);
    return std::nullopt;
}

bool assetTypeMatches(AssetType requested, AssetType stored) {
    if (requested == AssetType::BINARY || requested == stored) return true;
    auto audio = [](AssetType t) { return t == AssetType::SOUND || t == AssetType::MUSIC; };
    return audio(requested) && audio(stored);
}

const std::vector<std::string>& standardLibraryNames() {
    static const std::vector<std::string> names = {"songs", "shared", "tutorial", "week1", "week2",
                                                   "week3", "week4",  "week5",    "week6", "default"};
    return names;
}

std::string libraryOfPath(std::string_view path) {
    constexpr std::string_view kAssets = "assets/";
    if (path.substr(0, kAssets.size()) != kAssets) return "default";
    std::string_view first = firstFolder(path.substr(kAssets.size()));
    return isNamedLibrary(first) ? std::string(first) : std::string("default");
}

AssetType assetTypeForPath(std::string_view path) {
    std::string ext = lowerExtension(path);
    if (ext == "png") return AssetType::IMAGE;
    if (ext == "ogg") {
        std::string_view inAssets = withinAssets(path);
        std::string_view lib = firstFolder(inAssets);
        if (lib == "songs") return AssetType::MUSIC;
        // Skips the library folder and its slash. "assets/week1/music/a.ogg" becomes
        // "week1/music/a.ogg", then "music/a.ogg", which is MUSIC. Without a library folder,
        // "assets/music/a.ogg" reaches the same test as "music/a.ogg".
        std::string_view inLib = isNamedLibrary(lib) ? inAssets.substr(lib.size() + 1) : inAssets;
        return firstFolder(inLib) == "music" ? AssetType::MUSIC : AssetType::SOUND;
    }
    if (ext == "ttf" || ext == "otf") return AssetType::FONT;
    if (ext == "txt" || ext == "json" || ext == "xml" || ext == "lua") return AssetType::TEXT;
    return AssetType::BINARY;
}

AssetId splitAssetId(std::string_view id) {
    // Later colons stay in the path: "a:b:c" gives {"a", "b:c"}.
    size_t colon = id.find(':');
    if (colon == std::string_view::npos) return {"default", std::string(id)};
    return {std::string(id.substr(0, colon)), std::string(id.substr(colon + 1))};
}

bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // The explicit length 3 keeps the NUL in the searched set; a plain literal would end before
    // it.
    if (path.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    size_t start = 0;
    // With <= a trailing slash is still examined: for "a/" start becomes 2, the size, and the
    // empty last part is refused.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string_view::npos ? path.size() : slash;
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace eng
