// Image assets from outside (PNG bytes as read from a pack): any bytes decode to a picture within
// the size limits, with every pixel present, or are refused with a reason; nothing else is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "assets/Image.h"
#include "gfx/BitmapData.h"
#include "FuzzSupport.h"
#include "PngMutator.h"

// Mutations stay inside the chunks and the inflated rows; lengths and checksums are then made right.
FUZZ_PNG_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    std::string error;
    auto image = eng::decodeImage(data, size, &error);
    if (!image) {
        if (error.empty()) std::abort();
        if (openfl::BitmapData::fromBytes(data, size)) std::abort();  // the same refusal through the bitmap entry
        return 0;
    }
    const std::uint64_t w = std::uint64_t(image->width), h = std::uint64_t(image->height);
    if (w == 0 || h == 0 || w > eng::kMaxImageSide || h > eng::kMaxImageSide || w * h > eng::kMaxImagePixels ||
        image->rgba.size() != w * h * 4)
        std::abort();
    auto bitmap = openfl::BitmapData::fromImage(*image);
    if (!bitmap || std::uint64_t(bitmap->width()) != w || std::uint64_t(bitmap->height()) != h) std::abort();
    return 0;
}
