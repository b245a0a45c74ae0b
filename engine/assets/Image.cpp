#include "assets/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

namespace eng {

namespace {
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Largest side accepted; also the texture limit of the GL drivers we run on. Checked from the PNG
// header before decoding, so a forged header cannot make the decoder allocate gigabytes.
constexpr std::uint32_t kMaxSide = 16384;

bool pngTooLarge(const std::uint8_t* p, std::size_t size) {
    static const std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || std::memcmp(p, kSig, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const std::uint8_t* b) {
        return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
    };
    return be32(p + 16) > kMaxSide || be32(p + 20) > kMaxSide;
}
}  // namespace

std::optional<Image> decodeImage(const void* data, std::size_t size, std::string* error) {
    if (!data || size == 0) {
        setError(error, "empty image data");
        return std::nullopt;
    }
    if (size > size_t(INT_MAX)) {
        setError(error, "image data too large");
        return std::nullopt;
    }
    if (pngTooLarge(static_cast<const std::uint8_t*>(data), size)) {
        setError(error, "image too large (more than 16384 pixels on a side)");
        return std::nullopt;
    }
    // SDL_image loads its format back-ends lazily; do it once before threads race on it.
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { IMG_Init(IMG_INIT_PNG); });

    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) {
        setError(error, SDL_GetError());
        return std::nullopt;
    }
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        setError(error, std::string("cannot decode image: ") + IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        setError(error, std::string("cannot convert image: ") + SDL_GetError());
        return std::nullopt;
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t row = size_t(rgba->w) * 4;
    image.rgba.resize(row * size_t(rgba->h));
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) std::memcpy(image.rgba.data() + row * size_t(y), src + size_t(rgba->pitch) * size_t(y), row);
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::optional<Image> loadImageFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        setError(error, "cannot open " + file.string());
        return std::nullopt;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeImage(bytes.data(), bytes.size(), error);
}

}  // namespace eng
