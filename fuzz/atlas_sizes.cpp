// Atlas descriptions (Sparrow XML and packer text) parsed against the sizes decoded images really
// have, and 0 (no picture: the parsers then keep every frame unclipped): every frame has a positive
// size and, when the picture has one, lies inside it.
// Input: one byte choosing the picture size, then the description.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/Image.h"
#include "flixel/FlxAtlasFrames.h"
#include "FuzzSupport.h"

namespace {
struct Size {
    int w, h;
};
// No picture, degenerate ones, sizes of the pack's atlases, the largest side accepted.
const Size kSizes[] = {{0, 0},
                       {0, 512},
                       {512, 0},
                       {1, 1},
                       {2, 2048},
                       {1024, 1024},
                       {3326, 3650},
                       {4034, 4528},
                       {16384, 1},
                       {16384, 4096},
                       {int(eng::kMaxImageSide), 16}};

bool inside(const FlxFrame& f, const Size& s) {
    if (!(f.frame.width > 0 && f.frame.height > 0)) return false;
    if (s.w <= 0 || s.h <= 0) return true;
    return f.frame.x >= 0 && f.frame.y >= 0 && f.frame.right() <= s.w && f.frame.bottom() <= s.h;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    if (size < 1) return 0;
    const Size s = kSizes[data[0] % (sizeof kSizes / sizeof kSizes[0])];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<FlxFrame> frames;
    std::string error;
    FlxAtlasFrames::parseSparrow(text, s.w, s.h, frames, error);
    for (const FlxFrame& f : frames)
        if (!inside(f, s) || f.sourceSize.x <= 0 || f.sourceSize.y <= 0) std::abort();
    frames.clear();
    FlxAtlasFrames::parsePacker(text, s.w, s.h, frames, error);
    for (const FlxFrame& f : frames)
        if (!inside(f, s)) std::abort();
    return 0;
}
