/*
 * Keeps one process-wide registry of asset libraries and routes asset requests to them. A
 * request's identifier is split into library and path, the library is looked up under the registry
 * lock, and the call is then forwarded to it with the lock released. Loading reads a manifest on a
 * worker, then posts the outcome to the main thread, which registers the library and settles the
 * future. Decoded pictures can also pass through a shared cache that sits in front of the lookup.
 */
#include "assets/LimeAssets.h"

#include <atomic>
#include <mutex>

#include "core/MainThreadQueue.h"
#include "core/Trace.h"
#include "core/Worker.h"

namespace lime {

namespace {

// The mutex guards paths, libraries and loaders. It is not recursive, so no code here may call
// getLibrary, libraryPath or registerLibrary while holding it. The pending count is atomic and the
// cache is reached without this lock.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::string> paths;
    std::map<std::string, std::shared_ptr<AssetLibrary>> libraries;
    AssetCache cache;
    std::atomic<int> pending{0};
    // Manifest readers; declared last, so they are joined before the rest goes away.
    std::vector<eng::Worker> loaders;
};

// Built on first use, which C++ makes thread-safe, so callers do not depend on the start-up order
// of static objects.
Registry& registry() {
    static Registry r;
    return r;
}

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

// Fills `path` even when the library is unknown and null is returned. The returned shared pointer
// keeps the library alive for the caller if another thread unregisters it meanwhile.
std::shared_ptr<AssetLibrary> libraryOf(std::string_view id, std::string& path) {
    eng::AssetId parts = eng::splitAssetId(id);
    path = std::move(parts.path);
    return Assets::getLibrary(parts.library);
}

}  // namespace

void Assets::setLibraryPath(const std::string& name, const std::string& manifestPath) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().paths[name] = manifestPath;
}

std::optional<std::string> Assets::libraryPath(const std::string& name) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto it = registry().paths.find(name);
    if (it == registry().paths.end()) return std::nullopt;
    // Returned by value, as a reference into the map could be changed or removed once the lock is
    // released.
    return it->second;
}

std::map<std::string, std::string> Assets::libraryPaths() {
    std::lock_guard<std::mutex> lock(registry().mutex);
    return registry().paths;
}

void Assets::registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    if (library)
        registry().libraries[name] = std::move(library);
    else
        registry().libraries.erase(name);
}

std::shared_ptr<AssetLibrary> Assets::getLibrary(const std::string& name) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto it = registry().libraries.find(name);
    return it == registry().libraries.end() ? nullptr : it->second;
}

bool Assets::hasLibrary(const std::string& name) { return getLibrary(name) != nullptr; }

std::vector<std::string> Assets::libraryNames() {
    std::lock_guard<std::mutex> lock(registry().mutex);
    std::vector<std::string> names;
    for (const auto& [name, lib] : registry().libraries) names.push_back(name);
    return names;
}

// Two calls for one unregistered name each start their own worker. Whichever completion runs first
// registers its library, and the second future then completes with that same library.
Assets::LibraryFuture Assets::loadLibrary(const std::string& name) {
    if (auto lib = getLibrary(name)) return LibraryFuture::withValue(lib);

    std::filesystem::path file;
    std::filesystem::path root;
    if (auto known = libraryPath(name)) {
        file = *known;
        root = file.parent_path();
    } else if (name.ends_with(".bundle")) {
        // For the name "x.bundle" the manifest is "x.bundle/library.json" and the root is
        // "x.bundle".
        root = name;
        file = name + "/library.json";
    } else {
        file = name;
        root = file.parent_path();
    }

    LibraryFuture future;
    // Counted before the worker starts, so its completion can never subtract first and the count
    // cannot drop below zero.
    registry().pending.fetch_add(1);
    // Everything is captured by value because the worker outlives this call; the copied future
    // shares its state with the one returned.
    eng::Worker loader([future, name, file, root] {
        AssetManifest manifest;
        std::string detail;
        std::shared_ptr<AssetLibrary> lib;
        std::string message;
        switch (AssetManifest::fromFile(file, root, manifest, &detail)) {
            case AssetManifest::Status::Unreadable:
                message = "There is no asset library with an ID of " + quotedName(name);
                break;
            case AssetManifest::Status::Unparsable:
                message = "Cannot parse asset manifest for library " + quotedName(name);
                break;
            case AssetManifest::Status::Ok:
                lib = AssetLibrary::fromManifest(manifest, name, &detail);
                if (!lib) message = "Cannot open library " + quotedName(name);
                break;
        }
        eng::MainThreadQueue::instance().post([future, name, lib, message, detail] {
            // Subtracted before the future settles, so a handler that asks for pendingLoads no
            // longer sees this load.
            registry().pending.fetch_sub(1);
            if (!lib) {
                TRACE(message + " (" + detail + ")");
                // The caller gets the fixed message; the detail from the manifest or library code
                // goes to the trace alone.
                future.fail(message);
                return;
            }
            // A library registered meanwhile under the same name stays; the first one wins.
            std::shared_ptr<AssetLibrary> result = Assets::getLibrary(name);
            if (!result) {
                Assets::registerLibrary(name, lib);
                result = lib;
            }
            future.complete(result);
        });
    });
    // Taken only now, since getLibrary and libraryPath above lock the same mutex.
    std::lock_guard<std::mutex> lock(registry().mutex);
    // Drops workers that have finished, so the list does not grow with each load; running ones
    // stay owned by the registry.
    std::erase_if(registry().loaders, [](const eng::Worker& w) { return w.finished(); });
    registry().loaders.push_back(std::move(loader));
    return future;
}

int Assets::pendingLoads() { return registry().pending.load(); }

bool Assets::exists(std::string_view id, eng::AssetType type) {
    std::string path;
    auto lib = libraryOf(id, path);
    return lib && lib->exists(path, type);
}

std::optional<std::filesystem::path> Assets::getPath(std::string_view id) {
    std::string path;
    auto lib = libraryOf(id, path);
    if (!lib) return std::nullopt;
    return lib->getPath(path);
}

std::optional<std::string> Assets::getText(std::string_view id) {
    std::string path;
    auto lib = libraryOf(id, path);
    if (!lib) {
        TRACE("no asset library for \"" + std::string(id) + "\"");
        return std::nullopt;
    }
    return lib->getText(path);
}

std::optional<std::vector<std::uint8_t>> Assets::getBytes(std::string_view id) {
    std::string path;
    auto lib = libraryOf(id, path);
    if (!lib) {
        TRACE("no asset library for \"" + std::string(id) + "\"");
        return std::nullopt;
    }
    return lib->getBytes(path);
}

std::shared_ptr<const eng::Image> Assets::getImage(std::string_view id, bool useCache) {
    AssetCache& c = cache();
    // The key is the whole identifier as given, so "default:a.png" and "a.png" are cached
    // separately although they name the same file.
    const std::string key(id);
    const bool cached = useCache && c.enabled();
    // A cache hit returns before the library lookup, so it needs no registered library.
    if (cached)
        if (auto image = c.getImage(key)) return image;
    std::string path;
    auto lib = libraryOf(id, path);
    if (!lib) {
        TRACE("no asset library for \"" + key + "\"");
        return nullptr;
    }
    auto image = lib->getImage(path);
    // Failed loads are not stored, so the next request asks the library again.
    if (image && cached) c.setImage(key, image);
    return image;
}

std::optional<eng::Image> Assets::decodeImage(std::string_view id,
                                              std::shared_ptr<const std::vector<std::uint8_t>>* encoded) {
    std::string path;
    auto lib = libraryOf(id, path);
    if (!lib) {
        TRACE("no asset library for \"" + std::string(id) + "\"");
        return std::nullopt;
    }
    return lib->decodeImage(path, encoded);
}

std::vector<std::string> Assets::list(const std::string& library) {
    auto lib = getLibrary(library);
    return lib ? lib->list() : std::vector<std::string>{};
}

std::vector<std::string> Assets::list(eng::AssetType type, const std::string& library) {
    auto lib = getLibrary(library);
    return lib ? lib->list(type) : std::vector<std::string>{};
}

AssetCache& Assets::cache() { return registry().cache; }

void Assets::reset() {
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        registry().paths.clear();
        registry().libraries.clear();
    }
    // Done outside the registry lock, which does not cover the cache. The pending count is left
    // alone because each outstanding completion still subtracts its own share.
    registry().cache.clear();
    registry().cache.setEnabled(true);
}

}  // namespace lime
