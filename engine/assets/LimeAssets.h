#pragma once
// The application layer's asset registry: libraries by name, manifest paths by library name,
// background loading of a library, and the identifier rule:
//   "lib:assets/lib/file" names the file "assets/lib/file" of the library "lib";
//   an identifier without ":" names a file of the library "default".
// Registry members may be called from any thread (a mutex guards the registry); the completion
// of loadLibrary always runs on the main thread, from eng::MainThreadQueue.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetCache.h"
#include "assets/AssetLibrary.h"
#include "assets/AssetType.h"
#include "assets/Future.h"
#include "assets/Image.h"

namespace lime {

class Assets {
public:
    using LibraryFuture = Future<std::shared_ptr<AssetLibrary>>;

    // Library name -> manifest file path (the start-up code fills it: rootPath + "manifest/<lib>.json").
    // Write it on the main thread before loading; readers take a copy under the registry lock.
    static void setLibraryPath(const std::string& name, const std::string& manifestPath);
    static std::optional<std::string> libraryPath(const std::string& name);
    static std::map<std::string, std::string> libraryPaths();

    // Registers (or, with null, unregisters) a library under `name`.
    static void registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library);
    static std::shared_ptr<AssetLibrary> getLibrary(const std::string& name);  // null when none
    static bool hasLibrary(const std::string& name);
    static std::vector<std::string> libraryNames();  // sorted

    // Loads the library `name` in the background. Already registered: the future is complete at
    // once. Otherwise the manifest is read and parsed on a worker thread and the library is
    // registered and the future settled on the main thread. Failures settle it with:
    //   "There is no asset library with an ID of \"<name>\""   (manifest file unreadable)
    //   "Cannot parse asset manifest for library \"<name>\""   (text is not a manifest)
    //   "Cannot open library \"<name>\""                       (manifest's base folder missing)
    // Manifest path: libraryPath(name) when known, root = its folder; otherwise the name itself
    // is the path ("<name>/library.json" with root "<name>" when it ends in ".bundle").
    static LibraryFuture loadLibrary(const std::string& name);
    // Number of background loads not yet settled.
    static int pendingLoads();

    // Existence test: library = text before the first ":" (none: "default"); false for an
    // unregistered library.
    static bool exists(std::string_view id, eng::AssetType type);
    static std::optional<std::filesystem::path> getPath(std::string_view id);  // resolve: physical file
    static std::optional<std::string> getText(std::string_view id);
    static std::optional<std::vector<std::uint8_t>> getBytes(std::string_view id);
    // Decoded picture; with useCache (and the cache enabled) it is taken from and stored in cache().
    static std::shared_ptr<const eng::Image> getImage(std::string_view id, bool useCache = true);
    // Decoded picture outside the cache, with the file's bytes in `encoded` when given.
    static std::optional<eng::Image> decodeImage(std::string_view id,
                                                 std::shared_ptr<const std::vector<std::uint8_t>>* encoded = nullptr);
    // Identifiers of one library (default: "default"), sorted; empty when not registered.
    static std::vector<std::string> list(const std::string& library = "default");
    static std::vector<std::string> list(eng::AssetType type, const std::string& library = "default");

    static AssetCache& cache();

    // Forgets every library, manifest path and cached asset (tests, shutdown).
    static void reset();
};

}  // namespace lime
