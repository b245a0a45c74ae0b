// Ogg Vorbis output through libvorbisenc. Output is deterministic for a given buffer and serial.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "audio/Synth.h"

namespace pack {

// Fills out[channel][0..n) with frames first..first+n of the sound, as floats in -1..1.
using OggFill = std::function<void(float* const* out, std::size_t first, std::size_t n)>;

// The one Ogg Vorbis encoder of the repository (the generator, and the tests' fixtures through
// tests/support): `frames` frames of `channels` channels at `rate` Hz, pulled in chunks from `fill`,
// encoded at VBR quality `quality` (-0.1 .. 1.0). Empty when the encoder refuses the settings.
std::vector<std::uint8_t> encodeOgg(int channels, int rate, std::size_t frames, float quality, std::uint32_t serial,
                                    const OggFill& fill);

// Encodes the buffer (44.1 kHz stereo, clamped to -1..1) at VBR quality `quality` into Ogg bytes.
// Throws std::runtime_error when the encoder refuses the settings.
std::vector<std::uint8_t> encodeOgg(const Stereo& audio, float quality, std::uint32_t serial);

// Encodes and writes the file (parents created). Throws std::runtime_error on failure.
void writeOgg(const std::filesystem::path& path, const Stereo& audio, float quality = 0.3f);

}  // namespace pack
