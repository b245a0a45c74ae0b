#pragma once
// Internal: libvorbisfile reading from bytes in memory.
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng::audio {

struct OggMemory {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    size_t pos = 0;
    static size_t read(void* dst, size_t size, size_t count, void* self);
    static int seek(void* self, ogg_int64_t offset, int whence);
    static long tell(void* self);
    /// Opens `vf` over the bytes; mono or stereo only.
    bool open(OggVorbis_File* vf, std::string* error);
};

}  // namespace eng::audio
