#pragma once
// Where the asset libraries' manifests lie, the built-in fonts, and which libraries the
// preloader receives as objects (already registered) or loads by name.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

namespace lime {
class AssetLibrary;
}

class ManifestResources : public eng::Object {
    ECLASS(ManifestResources, eng::Object)
public:
    static std::optional<std::string> rootPath;
    static std::vector<std::shared_ptr<lime::AssetLibrary>> preloadLibraries;
    static std::vector<std::string> preloadLibraryNames;

    // The libraries in registration order, with their manifest paths (after rootPath).
    struct LibraryEntry {
        std::string name;
        std::string manifest;
    };
    static const std::vector<LibraryEntry>& libraries();

    // config: a record or null; its "rootPath" field (when not null) replaces "./".
    static void init(const eng::Value& config = eng::Value());
};
