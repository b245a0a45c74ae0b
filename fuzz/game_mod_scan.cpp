// Fuzzes the mod scan over a mod folder made from the input (files, folders, links; see
// fuzz_support::makeTree) and a list of mod names (the input's lines that start with "+"): only
// plain folder names are enabled, and every overlaid file is a regular file (no link) of an enabled
// mod, under a safe relative name, that the asset lookups then find.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "assets/AssetType.h"
#include "assets/Polymod.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    fuzz_support::silenceTraces();
    static const fs::path root = fuzz_support::processFolder("fuzz-mod-scan");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string tree;
    std::vector<std::string> wanted;
    for (size_t at = 0; at < text.size();) {
        const size_t nl = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, nl - at);
        if (!line.empty() && line[0] == '+')
            wanted.emplace_back(line.substr(1));
        else
            tree.append(line).push_back('\n');
        at = nl + 1;
    }
    const fs::path mods = root / "mods";
    fuzz_support::makeTree(mods, tree);

    const std::vector<std::string> enabled = Polymod::init(mods.string(), wanted);
    if (enabled != Polymod::enabledMods()) std::abort();
    std::error_code ec;
    for (const std::string& mod : enabled) {
        if (mod.empty() || mod == "." || mod == ".." ||
            mod.find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos)
            std::abort();
        if (!fs::is_directory(mods / mod, ec)) std::abort();
    }
    for (const std::string& rel : Polymod::files()) {
        if (!eng::isSafeRelativePath(rel)) std::abort();
        const auto found = Polymod::resolve("default", "assets/" + rel);
        if (!found || !fs::is_regular_file(fs::symlink_status(*found, ec))) std::abort();
        bool inMod = false;
        for (const std::string& mod : enabled) inMod = inMod || *found == mods / mod / rel;
        if (!inMod) std::abort();
    }
    Polymod::clear();
    return 0;
}
