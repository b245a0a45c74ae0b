/*
 * init settles the root path, registers the fonts, tells the asset registry where each library's
 * manifest lies and then sorts the libraries into two lists: those the registry already holds as
 * objects and those still to be loaded by name. libraries() supplies the fixed list that both
 * passes walk. All results are static, so a new init replaces the state of the previous one. The
 * registration at the end opens the same state to access by name, translating library objects to
 * names and back.
 */
#include "ManifestResources.h"

#include "EmbeddedAssets.h"
#include "assets/AssetType.h"
#include "assets/LimeAssets.h"
#include "core/Reflection.h"
#include "gfx/Text.h"

std::optional<std::string> ManifestResources::rootPath;
std::vector<std::shared_ptr<lime::AssetLibrary>> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid and the order is that of eng::standardLibraryNames.
const std::vector<ManifestResources::LibraryEntry>& ManifestResources::libraries() {
    // The engine's ten libraries, each with its manifest at "manifest/<name>.json".
    static const std::vector<LibraryEntry> list = [] {
        std::vector<LibraryEntry> l;
        for (const std::string& name : eng::standardLibraryNames()) l.push_back({name, "manifest/" + name + ".json"});
        return l;
    }();
    return list;
}

// Clears everything first, so neither a root path nor list entries of an earlier call survive.
// Calling it again is therefore a full restart of this state, not an addition to it.
void ManifestResources::init(const eng::Value& config) {
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rootPath.reset();
    // A config that is no record, lacks the field or holds null there leaves rootPath unset, and
    // the default below applies.
    if (config.isRecord() && config.has("rootPath") && !config.get("rootPath").isNull())
        rootPath = config.get("rootPath").toString();
    if (!rootPath) rootPath = "./";

    // The game's fonts first, then the engine's own two.
    embedded::registerGameFonts();
    eng::gfx::registerEngineFonts();

    // The root and the manifest path are joined without a separator, so rootPath must end in a
    // slash: "data/" gives "data/manifest/<name>.json", while "data" would give
    // "datamanifest/<name>.json". This pass covers all libraries before the next one looks any of
    // them up.
    for (const LibraryEntry& lib : libraries()) lime::Assets::setLibraryPath(lib.name, *rootPath + lib.manifest);
    for (const LibraryEntry& lib : libraries()) {
        // Each library lands in exactly one of the two lists, as an object if the registry has it
        // and as a name if not.
        if (auto registered = lime::Assets::getLibrary(lib.name))
            preloadLibraries.push_back(registered);
        else
            preloadLibraryNames.push_back(lib.name);
    }
}

ECLASS_REGISTER(ManifestResources, .noConstructor()
                                       .staticMethod("init",
                                                     [](std::vector<eng::Value>& a) {
                                                         // A call by name without arguments passes null,
                                                         // which leads to the default root.
                                                         ManifestResources::init(a.empty() ? eng::Value() : a[0]);
                                                         return eng::Value();
                                                     })
                                       .staticProperty(
                                           "rootPath",
                                           [] {
                                               // An unset path reads as null, and writing null
                                               // unsets it. Writing here does not move library
                                               // paths already handed to the registry; init does
                                               // that, and it resets this value first.
                                               return ManifestResources::rootPath
                                                          ? eng::Value(*ManifestResources::rootPath)
                                                          : eng::Value();
                                           },
                                           [](const eng::Value& v) {
                                               if (v.isNull())
                                                   ManifestResources::rootPath.reset();
                                               else
                                                   ManifestResources::rootPath = v.toString();
                                           })
                                       // The asset libraries are not script objects: by name they read and write as the
                                       // names under which the registry holds them.
                                       .staticProperty(
                                           "preloadLibraries",
                                           [] {
                                               eng::List out;
                                               // Looks each library up by identity among the
                                               // registered names. The break keeps one name per
                                               // library even if it is registered under several,
                                               // and a library the registry no longer holds is left
                                               // out.
                                               for (auto& lib : ManifestResources::preloadLibraries)
                                                   for (auto& name : lime::Assets::libraryNames())
                                                       if (lime::Assets::getLibrary(name) == lib) {
                                                           out.push_back(eng::Value(name));
                                                           break;
                                                       }
                                               return eng::Value::list(std::move(out));
                                           },
                                           [](const eng::Value& v) {
                                               // The old list is dropped before the value is looked
                                               // at, so assigning something other than a list
                                               // empties it. Names the registry does not know are
                                               // skipped.
                                               ManifestResources::preloadLibraries.clear();
                                               if (const eng::List* l = v.asList())
                                                   for (const eng::Value& e : *l)
                                                       if (auto lib = lime::Assets::getLibrary(e.toString()))
                                                           ManifestResources::preloadLibraries.push_back(lib);
                                           })
                                       .staticField("preloadLibraryNames", &ManifestResources::preloadLibraryNames))
