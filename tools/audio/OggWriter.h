// Ogg Vorbis output through libvorbisenc. Output is deterministic for a given buffer and serial.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "audio/Synth.h"

namespace pack {

// Encodes the buffer (44.1 kHz stereo) at VBR quality `quality` (-0.1 .. 1.0) into Ogg bytes.
std::vector<std::uint8_t> encodeOgg(const Stereo& audio, float quality, std::uint32_t serial);

// Encodes and writes the file (parents created). Throws std::runtime_error on failure.
void writeOgg(const std::filesystem::path& path, const Stereo& audio, float quality = 0.3f);

}  // namespace pack
