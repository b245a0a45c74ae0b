#pragma once
// A decoded picture in CPU memory: 8-bit RGBA, rows top to bottom, no padding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, R G B A per pixel
};

// Decodes a PNG (or any format SDL_image reads) from memory. Returns nullopt and sets *error
// (when given) for data that is not a readable picture or is larger than 16384 pixels on a
// side. Any thread.
std::optional<Image> decodeImage(const void* data, std::size_t size, std::string* error = nullptr);

// Reads and decodes a picture file. Any thread.
std::optional<Image> loadImageFile(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace eng
