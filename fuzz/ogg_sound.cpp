// Fuzz target: sound files as read from the asset libraries (Ogg Vorbis probe, whole decode, sound data).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "OggMutator.h"
#include "audio/SoundData.h"

// Mutations stay inside the pages, whose checksums are then made right.
FUZZ_OGG_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    int ch = 0, rate = 0;
    int64_t frames = 0;
    if (!eng::audio::probeOgg(*bytes, &ch, &rate, &frames)) return 0;
    if (frames > 44100 * 60) return 0;  // keep runs short: a huge claimed length is the decoder's own limit
    auto pcm = eng::audio::decodeOgg(*bytes);
    auto sd = eng::audio::SoundData::fromOgg(bytes);  // no output open: never touches a device
    (void)pcm;
    (void)sd;
    return 0;
}
