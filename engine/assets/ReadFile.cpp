/*
 * Reads a file into memory in one go; an empty file yields an empty string, not nullopt.
 */
#include "assets/ReadFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace eng::assets_detail {

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    // Binary mode prevents newline translation on Windows, so the bytes arrive unchanged.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace eng::assets_detail
