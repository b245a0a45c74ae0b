// Fuzzes the hand-over of decoded video frames into a bitmap: any byte count, format and size either
// replaces the pixels (every pixel then reads back with alpha 255 on an opaque bitmap) or is refused
// and leaves the bitmap as it was.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Trace.h"
#include "gfx/BitmapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::TraceCapture quiet;
    quiet.clear();
    if (size < 3) return 0;
    const int w = data[0] % 17, h = data[1] % 17;
    const auto format = static_cast<openfl::BitmapData::PixelFormat>(data[2] % 3);
    const bool premultiplied = data[2] & 4, transparent = data[2] & 8;
    openfl::BitmapData bmp(w, h, transparent, 0xFF102030);
    const bool ok = bmp.setPixelBytes(data + 3, size - 3, format, premultiplied);
    if (ok != (size - 3 == size_t(w) * size_t(h) * 4 && w * h > 0)) std::abort();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = bmp.getPixel32(x, y);
            if (!ok && p != 0xFF102030u) std::abort();
            if (ok && !transparent && (p >> 24) != 0xFF) std::abort();
        }
    return 0;
}
