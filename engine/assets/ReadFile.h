#pragma once
// Internal to the assets module: whole-file reads without exceptions.
#include <filesystem>
#include <optional>
#include <string>

namespace eng::assets_detail {

// The whole file as bytes; nullopt when it is not a readable regular file.
std::optional<std::string> readFile(const std::filesystem::path& file);

}  // namespace eng::assets_detail
