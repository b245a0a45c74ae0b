#include "assets/Image.h"

#include <spng.h>

#include <cstring>
#include <memory>

#include "assets/ReadFile.h"
#include "core/Worker.h"

namespace eng {

namespace {
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// A deflate stream expands at most 1032 times; a picture needing more raw bytes than that from
// the whole file cannot be complete, so it is refused before its pixels are allocated.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// Ancillary chunks kept in memory (text, colour profile, ...) and their count.
constexpr std::size_t kChunkCacheLimit = std::size_t(8) << 20;
constexpr int kChunkCountLimit = 256;

struct CtxFree {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};

std::string reason(int code) { return std::string("cannot decode image: ") + spng_strerror(code); }

int channelsOf(std::uint8_t colourType) {
    switch (colourType) {
        case SPNG_COLOR_TYPE_GRAYSCALE: return 1;
        case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
        case SPNG_COLOR_TYPE_INDEXED: return 1;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
        default: return 4;
    }
}
}  // namespace

std::optional<Image> decodeImage(const void* data, std::size_t size, std::string* error) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size == 0) {
        setError(error, "empty image data");
        return std::nullopt;
    }
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        setError(error, "cannot decode image: not a PNG file");
        return std::nullopt;
    }
    std::unique_ptr<spng_ctx, CtxFree> ctx(spng_ctx_new(0));
    if (!ctx) {
        setError(error, "cannot decode image: out of memory");
        return std::nullopt;
    }
    spng_ctx* c = ctx.get();
    // No chunk can be longer than the file that holds it.
    spng_set_image_limits(c, kMaxImageSide, kMaxImageSide);
    spng_set_chunk_limits(c, size, kChunkCacheLimit);
    spng_set_option(c, SPNG_CHUNK_COUNT_LIMIT, kChunkCountLimit);
    spng_set_png_buffer(c, data, size);

    spng_ihdr ihdr{};
    if (int r = spng_get_ihdr(c, &ihdr)) {
        if (r == SPNG_EUSER_WIDTH || r == SPNG_EUSER_HEIGHT) {
            setError(error, "image too large (more than " + std::to_string(kMaxImageSide) + " pixels on a side)");
        } else {
            setError(error, reason(r));
        }
        return std::nullopt;
    }
    const std::uint64_t w = ihdr.width, h = ihdr.height;
    const std::string sizeText = std::to_string(w) + "x" + std::to_string(h);
    if (w == 0 || h == 0) {  // the decoder refuses these already; kept so no caller can see one
        setError(error, "cannot decode image: no pixels (" + sizeText + ")");
        return std::nullopt;
    }
    if (w * h > kMaxImagePixels) {
        setError(error, "image too large (" + sizeText + ", more than " + std::to_string(kMaxImagePixels) + " pixels)");
        return std::nullopt;
    }
    const std::uint64_t rowBytes = (w * std::uint64_t(channelsOf(ihdr.color_type)) * ihdr.bit_depth + 7) / 8 + 1;
    if (rowBytes * h > std::uint64_t(size) * kMaxInflateRatio) {
        setError(error, "cannot decode image: truncated (" + std::to_string(size) + " bytes cannot hold " + sizeText +
                            " pixels)");
        return std::nullopt;
    }

    std::size_t outSize = 0;
    if (int r = spng_decoded_image_size(c, SPNG_FMT_RGBA8, &outSize)) {
        setError(error, reason(r));
        return std::nullopt;
    }
    const std::size_t rowOut = std::size_t(w) * 4;
    if (outSize != rowOut * std::size_t(h)) {
        setError(error, "cannot decode image: unexpected decoded size");
        return std::nullopt;
    }
    if (int r = spng_decode_image(c, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE)) {
        setError(error, reason(r));
        return std::nullopt;
    }
    Image image;
    image.width = int(w);
    image.height = int(h);
    // Row by row: a worker asked to stop gives up between rows instead of finishing a large
    // picture. A plain picture's buffer grows with its rows (so clearing it is spread between the
    // checks too); an interlaced one's passes fill rows all over it, so it is made whole first.
    const bool interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
    if (interlaced)
        image.rgba.assign(outSize, 0);
    else
        image.rgba.reserve(outSize);
    int r = 0;
    for (;;) {
        if (Worker::stopRequestedHere()) {
            setError(error, "image decode stopped");
            return std::nullopt;
        }
        spng_row_info row{};
        if ((r = spng_get_row_info(c, &row)) != 0) break;
        if (row.row_num >= h || (!interlaced && rowOut * row.row_num != image.rgba.size())) {
            r = SPNG_EINTERNAL;
            break;
        }
        if (!interlaced) image.rgba.resize(image.rgba.size() + rowOut);
        r = spng_decode_row(c, image.rgba.data() + rowOut * row.row_num, rowOut);
        if (r != 0) break;
    }
    if (r != SPNG_EOI) {
        setError(error, reason(r));
        return std::nullopt;
    }
    if (image.rgba.size() != outSize) {
        setError(error, "cannot decode image: rows missing");
        return std::nullopt;
    }
    return image;
}

std::optional<Image> loadImageFile(const std::filesystem::path& file, std::string* error) {
    auto bytes = assets_detail::readFile(file);
    if (!bytes) {
        setError(error, "cannot open " + file.string());
        return std::nullopt;
    }
    std::string why;
    auto image = decodeImage(bytes->data(), bytes->size(), &why);
    if (!image) setError(error, file.string() + ": " + why);
    return image;
}

}  // namespace eng
