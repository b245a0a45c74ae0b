#pragma once
// Sound fixtures for tests and benchmarks: a sine tone as PCM, and PCM encoded as Ogg Vorbis with the
// generator's encoder (tools/audio/OggWriter), the repository's only one.
#include <cstdint>
#include <vector>

#include "audio/SoundData.h"

namespace eng::audio {

/// Encodes PCM as Ogg Vorbis (quality 0..1).
std::vector<uint8_t> encodeOgg(const Pcm& pcm, float quality = 0.6f);

/// A stereo sine tone; `leftOnly` leaves the right channel silent.
Pcm makeTone(double seconds, double frequency, double amplitude = 0.5, int rate = 44100, bool leftOnly = false);

}  // namespace eng::audio
