// Sparrow atlas descriptions from outside: any bytes must parse or fail cleanly, and every frame
// that comes out must lie inside the image with a positive size.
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
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    std::vector<FlxFrame> frames;
    std::string error;
    FlxAtlasFrames::parseSparrow(xml, 512, 512, frames, error);
    for (const FlxFrame& f : frames) {
        if (!(f.frame.width > 0 && f.frame.height > 0 && f.frame.x >= 0 && f.frame.y >= 0 && f.frame.right() <= 512 &&
              f.frame.bottom() <= 512 && f.sourceSize.x > 0 && f.sourceSize.y > 0))
            std::abort();
    }
    return 0;
}
