/*
 * Indexes the files of the enabled mods by mod-relative path and answers identifier lookups from
 * that index. init fills a new index without holding the lock, then swaps the shared pointer under
 * the mutex. Readers copy the pointer and search after releasing the lock. A published index must
 * never be modified: a reader that started before init or clear finishes on the old one.
 */
#include "assets/Polymod.h"

#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "core/Trace.h"

namespace {

struct ModIndex {
    std::vector<std::string> mods;
    // The transparent comparator lets resolve search with a string_view without building a string.
    std::map<std::string, std::filesystem::path, std::less<>> files;  // mod-relative path -> file
};

std::mutex gMutex;
std::shared_ptr<const ModIndex> gIndex;  // null: no mods

std::shared_ptr<const ModIndex> current() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gIndex;
}

bool isPlainFolderName(const std::string& name) {
    // The explicit length 4 keeps the NUL character in the set; built from the bare literal, the
    // view would end after the colon.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos;
}

// Adds every regular file below `dir` to `files`; symbolic links are neither followed nor taken.
size_t scanMod(const std::filesystem::path& dir, std::map<std::string, std::filesystem::path, std::less<>>& files) {
    namespace fs = std::filesystem;
    size_t count = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    // increment(ec) reports an error through ec where ++ would throw; the loop then ends and the
    // entries found so far stay in the index.
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        fs::file_status st = it->symlink_status(sec);
        if (sec || !fs::is_regular_file(st)) continue;
        std::string rel = it->path().lexically_relative(dir).generic_string();
        if (!eng::isSafeRelativePath(rel)) {
            TRACE("Polymod: skipped mod file with unsafe name " + it->path().string());
            continue;
        }
        files[rel] = it->path();
        // Also counts files that replaced an earlier mod's entry, so the per-mod counts can add up
        // to more than the index holds.
        ++count;
    }
    if (ec) TRACE("Polymod: cannot list " + dir.string() + ": " + ec.message());
    return count;
}

}  // namespace

std::vector<std::string> Polymod::init(const std::string& modRoot, const std::vector<std::string>& dirs) {
    namespace fs = std::filesystem;
    auto index = std::make_shared<ModIndex>();
    std::error_code ec;
    if (!fs::is_directory(modRoot, ec)) {
        TRACE("Polymod: mod folder \"" + modRoot + "\" not found; no mods loaded");
    } else {
        for (const std::string& dir : dirs) {
            if (!isPlainFolderName(dir)) {
                TRACE("Polymod: refused mod folder name \"" + dir + "\"");
                continue;
            }
            fs::path path = fs::path(modRoot) / dir;
            if (!fs::is_directory(path, ec)) {
                TRACE("Polymod: mod \"" + dir + "\" not found in \"" + modRoot + "\"");
                continue;
            }
            size_t n = scanMod(path, index->files);  // later mods overwrite earlier ones
            // A folder without usable files still counts as enabled, which leaves the index
            // non-null.
            index->mods.push_back(dir);
            TRACE("Polymod: loaded mod \"" + dir + "\" (" + std::to_string(n) + " files)");
        }
    }
    std::lock_guard<std::mutex> lock(gMutex);
    gIndex = index->mods.empty() ? nullptr : index;
    return index->mods;
}

void Polymod::clear() {
    std::lock_guard<std::mutex> lock(gMutex);
    gIndex = nullptr;
}

std::vector<std::string> Polymod::enabledMods() {
    auto index = current();
    return index ? index->mods : std::vector<std::string>{};
}

std::optional<std::filesystem::path> Polymod::resolve(std::string_view library, std::string_view id) {
    auto index = current();
    if (!index) return std::nullopt;
    constexpr std::string_view kAssets = "assets/";
    if (!id.starts_with(kAssets)) return std::nullopt;
    std::string_view rel = id.substr(kAssets.size());
    if (library != "default") {
        // A named library's files live under assets/<library>/ in the pack and <library>/ in a mod.
        if (!(rel.size() > library.size() && rel.starts_with(library) && rel[library.size()] == '/'))
            return std::nullopt;
    }
    auto it = index->files.find(rel);
    if (it == index->files.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Polymod::files() {
    auto index = current();
    std::vector<std::string> out;
    if (index)
        for (const auto& [rel, path] : index->files) out.push_back(rel);
    return out;
}
