#pragma once
// Mod overlay over the asset libraries. Files of an enabled mod folder take the place of the
// asset with the same identifier. Mapping: drop the leading "assets/" of the identifier inside
// its library and look under <modRoot>/<mod>/:
//   assets/data/introText.txt               (default library) <- mods/introMod/data/introText.txt
//   shared:assets/shared/images/x.png       (library shared)  <- mods/introMod/shared/images/x.png
// A mod file that no manifest lists exists too: in the default library for any identifier
// "assets/<path>", in a library L only for identifiers "assets/L/<path>"; its type comes from
// eng::assetTypeForPath. When several enabled mods hold the same file, the one listed last wins.
// init scans the enabled folders once (symbolic links are not followed, unsafe names skipped),
// so later lookups never touch the file system. Any thread may query; init on the main thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetType.h"

class Polymod {
public:
    // Enables the mod folders `dirs` (plain folder names) under `modRoot`. Replaces the previous
    // set. A missing root or folder, or an unsafe folder name, is skipped with a trace line.
    // Returns the folders that were enabled, in order.
    static std::vector<std::string> init(const std::string& modRoot, const std::vector<std::string>& dirs);
    // Disables every mod.
    static void clear();

    static std::vector<std::string> enabledMods();
    // The mod file that replaces the identifier `id` of library `library`, if any.
    static std::optional<std::filesystem::path> resolve(std::string_view library, std::string_view id);
    // Mod-relative paths of every overlaid file (sorted), for listing.
    static std::vector<std::string> files();
};
