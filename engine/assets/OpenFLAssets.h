#pragma once
// The display-list framework's asset facade over lime::Assets, with the calls the game makes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/LimeAssets.h"

namespace openfl {

class Assets {
public:
    // Existence test; without a type any asset of the identifier counts (as BINARY).
    static bool exists(std::string_view id, std::optional<eng::AssetType> type = std::nullopt);
    // Every asset here is local: the same answer as exists.
    static bool isLocal(std::string_view id, std::optional<eng::AssetType> type = std::nullopt);
    static std::optional<std::string> getText(std::string_view id);
    static std::optional<std::vector<std::uint8_t>> getBytes(std::string_view id);
    static std::shared_ptr<const eng::Image> getImage(std::string_view id, bool useCache = true);
    static std::optional<eng::Image> decodeImage(std::string_view id,
                                                 std::shared_ptr<const std::vector<std::uint8_t>>* encoded = nullptr);
    static std::optional<std::string> getPath(std::string_view id);
    static std::vector<std::string> list(std::optional<eng::AssetType> type = std::nullopt);

    static bool hasLibrary(const std::string& name);
    static std::shared_ptr<lime::AssetLibrary> getLibrary(const std::string& name);
    static lime::Assets::LibraryFuture loadLibrary(const std::string& name);

    static lime::AssetCache& cache();
};

}  // namespace openfl
