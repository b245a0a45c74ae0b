// Streamed tracks (songs and music are streamed from their Ogg bytes): any bytes either are
// refused when the track is made or play through the stream decoder (start, a seek, the end)
// on the deterministic loopback output, without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "audio/AudioOutput.h"
#include "audio/Channel.h"
#include "audio/SoundData.h"
#include "FuzzSupport.h"
#include "OggMutator.h"

// Mutations stay inside the pages, whose checksums are then made right.
FUZZ_OGG_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    static const bool open = eng::audio::openOutput(eng::audio::OutputKind::Loopback);
    if (!open) std::abort();
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    auto sound = eng::audio::SoundData::fromOgg(bytes, nullptr, true);
    if (!sound) return 0;
    if (!sound->streamed()) std::abort();
    auto ch = eng::audio::createChannel(sound);
    if (!ch) return 0;
    eng::audio::channelPlay(*ch, 0);
    // A few stream buffers' worth of playback, a seek into the middle, more playback.
    for (int i = 0; i < 4 && eng::audio::channelIsPlaying(*ch); ++i) eng::audio::renderMs(250);
    eng::audio::channelSeek(*ch, sound->lengthMs() / 2);
    for (int i = 0; i < 4 && eng::audio::channelIsPlaying(*ch); ++i) eng::audio::renderMs(250);
    eng::audio::channelStop(*ch);
    eng::audio::channelRelease(*ch);
    return 0;
}
