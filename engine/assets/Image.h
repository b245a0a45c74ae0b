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

// Largest side and largest pixel count a picture may have.
inline constexpr std::uint32_t kMaxImageSide = 16384;
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t(1) << 26;  // 64 Mpx: 256 MiB as RGBA

// Decodes a PNG from memory. Only PNG is read: any other format, a damaged or truncated file, a
// picture with no pixels, more than kMaxImageSide pixels on a side or kMaxImagePixels in all,
// or more pixels than its compressed data can hold is refused: nullopt, with the reason in
// *error (when given). Time and memory are bounded by the input's size. On a worker asked to stop
// (eng::Worker::stopRequestedHere()) the decode gives up between rows. Any thread.
std::optional<Image> decodeImage(const void* data, std::size_t size, std::string* error = nullptr);

// Reads and decodes a picture file; errors name the file. Any thread.
std::optional<Image> loadImageFile(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace eng
