// Packer atlas descriptions ("name = x y width height" lines) from outside: any bytes must parse
// without fault, and every frame must lie inside the image with a positive size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Trace.h"
#include "flixel/FlxAtlasFrames.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<FlxFrame> frames;
    std::string error;
    FlxAtlasFrames::parsePacker(text, 256, 256, frames, error);
    for (const FlxFrame& f : frames) {
        if (!(f.frame.width > 0 && f.frame.height > 0 && f.frame.x >= 0 && f.frame.y >= 0 && f.frame.right() <= 256 &&
              f.frame.bottom() <= 256))
            std::abort();
    }
    return 0;
}
