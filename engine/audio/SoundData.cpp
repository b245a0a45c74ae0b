// Ogg Vorbis decoding and encoding, sound data and the sound cache.
//
// [SECTION] Memory callbacks
// [SECTION] Decode / encode
// [SECTION] SoundData
// [SECTION] Byte reader and cache
#include "audio/SoundData.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>
#include <AL/al.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <numbers>
#include <random>

#include "assets/OpenFLAssets.h"
#include "audio/AudioOutput.h"
#include "audio/OggMemory.h"
#include "core/Worker.h"
#include "core/Trace.h"

namespace eng::audio {

int outputGeneration();  // AudioOutput.cpp

// [SECTION] Memory callbacks -------------------------------------------------------------------------------

size_t OggMemory::read(void* dst, size_t size, size_t count, void* self) {
    auto* m = static_cast<OggMemory*>(self);
    if (size == 0 || count == 0) return 0;
    size_t left = m->bytes->size() - m->pos;
    size_t n = std::min(count, left / size);
    if (n) std::memcpy(dst, m->bytes->data() + m->pos, n * size);
    m->pos += n * size;
    return n;
}
int OggMemory::seek(void* self, ogg_int64_t offset, int whence) {
    auto* m = static_cast<OggMemory*>(self);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(m->pos)
                                        : static_cast<int64_t>(m->bytes->size());
    int64_t p = base + offset;
    if (p < 0 || p > static_cast<int64_t>(m->bytes->size())) return -1;
    m->pos = static_cast<size_t>(p);
    return 0;
}
long OggMemory::tell(void* self) { return static_cast<long>(static_cast<OggMemory*>(self)->pos); }

namespace {

// libvorbis checks a codebook's code lengths only when the decoder is set up. When they make no
// whole code tree, that set-up fails but leaves the codebook cleared in place, and the next set-up
// (after a seek, as every stream does when it starts) takes it as built: the first audio packet then
// divides by its dimension, now 0, and the process ends with SIGFPE. Such a stream can never be
// decoded, so the setup headers are checked before libvorbis sees them and the stream is refused.

uint32_t oggPageCrc(const uint8_t* page, size_t n) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = (i >= 22 && i < 26) ? 0 : page[i];  // the checksum field counts as zero
        crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
    }
    return crc;
}

// Vorbis bit packing: least significant bit first.
struct BitReader {
    const uint8_t* p;
    size_t bits;
    size_t at = 0;
    bool ok = true;
    uint32_t read(int n) {
        if (!ok || bits - at < size_t(n)) {
            ok = false;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++at) v |= uint32_t((p[at >> 3] >> (at & 7)) & 1) << i;
        return v;
    }
    void skip(uint64_t n) {
        if (!ok || bits - at < n)
            ok = false;
        else
            at += size_t(n);
    }
};

int ilog(uint32_t v) {
    int n = 0;
    for (; v; v >>= 1) ++n;
    return n;
}

// The largest r with r^dim <= entries (the value count of a lookup of type 1).
uint64_t latticeValues(uint32_t entries, uint32_t dim) {
    auto fits = [&](uint64_t r) {
        uint64_t acc = 1;
        for (uint32_t i = 0; i < dim; ++i)
            if ((acc *= r) > entries) return false;
        return true;
    };
    uint64_t lo = 0, hi = entries;  // fits(lo) holds; r = entries fits only for dim 1
    while (lo < hi) {
        const uint64_t mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Whether a setup header (packet type 5) holds a codebook whose code lengths make no whole tree
// (more or fewer codes than the lengths leave room for; a book of one used entry is whole), among
// the codebooks libvorbis would read before refusing the packet. Reads them as libvorbis does.
bool setupHasBrokenCodebook(const uint8_t* packet, size_t size) {
    BitReader b{packet + 7, (size - 7) * 8};
    const uint32_t count = b.read(8) + 1;
    for (uint32_t c = 0; c < count && b.ok; ++c) {
        if (b.read(24) != 0x564342) return false;
        const uint32_t dim = b.read(16), entries = b.read(24);
        if (!b.ok || ilog(dim) + ilog(entries) > 24) return false;
        // The code space the lengths take, in units of 2^-32 (a whole tree takes 2^32).
        uint64_t space = 0, used = 0;
        if (b.read(1) == 0) {  // lengths entry by entry, some entries unused when sparse
            const bool sparse = b.read(1);
            if (!sparse && uint64_t(entries) * 5 > b.bits - b.at) return false;
            for (uint32_t i = 0; i < entries && b.ok; ++i)
                if (!sparse || b.read(1)) {
                    space += uint64_t(1) << (32 - (b.read(5) + 1));
                    ++used;
                }
        } else {  // ordered: runs of entries of one length each, lengths rising
            uint32_t length = b.read(5) + 1;
            for (uint32_t i = 0; i < entries && b.ok; ++length) {
                const uint32_t run = b.read(ilog(entries - i));
                if (!b.ok || length > 32 || run > entries - i || (run > 0 && ((run - 1) >> (length - 1)) > 1))
                    return false;
                i += run;
                space += uint64_t(run) << (32 - length);
                used += run;
            }
        }
        if (!b.ok) return false;
        if (used > 1 && space != uint64_t(1) << 32) return true;
        const uint32_t lookup = b.read(4);
        if (lookup == 1 || lookup == 2) {
            b.read(32);
            b.read(32);
            const uint32_t valueBits = b.read(4) + 1;
            b.read(1);
            const uint64_t values = lookup == 1 ? latticeValues(entries, dim) : uint64_t(entries) * dim;
            b.skip(values * valueBits);
        } else if (lookup != 0) {
            return false;
        }
    }
    return false;
}

// Walks the pages as libogg takes them (resyncing on "OggS", skipping pages whose checksum is wrong
// or whose version is not 0) and joins the page bodies of each logical stream in file order. However
// libogg then cuts them into packets (it drops partial packets at a gap), a setup header is a run of
// these bytes that starts with 05 "vorbis"; audio packets start with an even byte, so every such run
// is checked. Reading on past a setup header's end only happens where libvorbis refuses the header.
bool hasBrokenCodebook(const std::vector<uint8_t>& bytes) {
    std::map<uint32_t, std::vector<uint8_t>> streams;
    const uint8_t* d = bytes.data();
    const size_t n = bytes.size();
    size_t at = 0;
    while (n - at >= 27) {
        if (std::memcmp(d + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segs = d[at + 26];
        size_t body = 0;
        if (n - at - 27 >= segs)
            for (size_t s = 0; s < segs; ++s) body += d[at + 27 + s];
        const size_t pageSize = 27 + segs + body;
        const uint32_t stored = n - at >= pageSize ? uint32_t(d[at + 22]) | uint32_t(d[at + 23]) << 8 |
                                                         uint32_t(d[at + 24]) << 16 | uint32_t(d[at + 25]) << 24
                                                   : 0;
        if (n - at < pageSize || oggPageCrc(d + at, pageSize) != stored) {
            ++at;
            continue;
        }
        if (d[at + 4] == 0) {
            const uint32_t serial = uint32_t(d[at + 14]) | uint32_t(d[at + 15]) << 8 | uint32_t(d[at + 16]) << 16 |
                                    uint32_t(d[at + 17]) << 24;
            std::vector<uint8_t>& joined = streams[serial];
            joined.insert(joined.end(), d + at + 27 + segs, d + at + pageSize);
        }
        at += pageSize;
    }
    static constexpr uint8_t kSetup[7] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    for (const auto& [serial, joined] : streams)
        for (auto it = joined.begin();
             (it = std::search(it, joined.end(), std::begin(kSetup), std::end(kSetup))) != joined.end(); ++it)
            if (setupHasBrokenCodebook(&*it, size_t(joined.end() - it))) return true;
    return false;
}

}  // namespace

bool OggMemory::open(OggVorbis_File* vf, std::string* error) {
    if (hasBrokenCodebook(*bytes)) {
        if (error) *error = "corrupt Ogg Vorbis setup (a codebook's code lengths make no whole code tree)";
        return false;
    }
    ov_callbacks cb{&OggMemory::read, &OggMemory::seek, nullptr, &OggMemory::tell};
    int rc = ov_open_callbacks(this, vf, nullptr, 0, cb);
    if (rc != 0) {
        if (error) *error = "not an Ogg Vorbis stream (error " + std::to_string(rc) + ")";
        return false;
    }
    vorbis_info* info = ov_info(vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 192000) {
        if (error) *error = "unsupported Ogg Vorbis format (only mono or stereo)";
        ov_clear(vf);
        return false;
    }
    return true;
}

// [SECTION] Decode / encode ----------------------------------------------------------------------------------

bool probeOgg(const std::vector<uint8_t>& bytes, int* channels, int* rate, int64_t* frames, std::string* error) {
    auto shared = std::shared_ptr<const std::vector<uint8_t>>(&bytes, [](const std::vector<uint8_t>*) {});
    OggMemory mem{shared, 0};
    OggVorbis_File vf;
    if (!mem.open(&vf, error)) return false;
    vorbis_info* info = ov_info(&vf, -1);
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (channels) *channels = info->channels;
    if (rate) *rate = static_cast<int>(info->rate);
    if (frames) *frames = total < 0 ? 0 : total;
    ov_clear(&vf);
    return true;
}

std::optional<Pcm> decodeOgg(const std::vector<uint8_t>& bytes, std::string* error) {
    auto shared = std::shared_ptr<const std::vector<uint8_t>>(&bytes, [](const std::vector<uint8_t>*) {});
    OggMemory mem{shared, 0};
    OggVorbis_File vf;
    if (!mem.open(&vf, error)) return std::nullopt;
    vorbis_info* info = ov_info(&vf, -1);
    Pcm pcm;
    pcm.channels = info->channels;
    pcm.rate = static_cast<int>(info->rate);
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    // A corrupt header can claim any length: reserve only what the file could plausibly hold.
    if (total > 0 && total < static_cast<ogg_int64_t>(bytes.size()) * 64)
        pcm.samples.reserve(static_cast<size_t>(total) * pcm.channels);
    char buf[16384];
    int section = 0;
    for (;;) {
        if (eng::Worker::stopRequestedHere()) {  // a worker asked to stop gives up between chunks
            if (error) *error = "decode stopped";
            ov_clear(&vf);
            return std::nullopt;
        }
        long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) {
            if (n == OV_HOLE) continue;  // a gap in the data: carry on with what follows
            if (error) *error = "corrupt Ogg Vorbis data (error " + std::to_string(n) + ")";
            ov_clear(&vf);
            return std::nullopt;
        }
        vorbis_info* cur = ov_info(&vf, section);
        if (!cur || cur->channels != pcm.channels) {  // chained streams of another layout are not supported
            if (error) *error = "Ogg Vorbis stream changes its channel count";
            ov_clear(&vf);
            return std::nullopt;
        }
        size_t old = pcm.samples.size();
        pcm.samples.resize(old + static_cast<size_t>(n) / 2);
        std::memcpy(pcm.samples.data() + old, buf, static_cast<size_t>(n) / 2 * 2);
    }
    ov_clear(&vf);
    return pcm;
}

// [SECTION] SoundData ----------------------------------------------------------------------------------------

std::shared_ptr<SoundData> SoundData::fromOgg(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string* error,
                                              bool forceStream) {
    if (!bytes) {
        if (error) *error = "no data";
        return nullptr;
    }
    std::shared_ptr<SoundData> d(new SoundData());
    if (!probeOgg(*bytes, &d->channels_, &d->rate_, &d->frames_, error)) return nullptr;
    d->bytes_ = std::move(bytes);
    d->streamed_ = forceStream || static_cast<double>(d->frames_) / d->rate_ > kStreamThresholdSeconds;
    if (!d->streamed_) {
        // Decode now (this may be a worker thread): playback then only uploads.
        auto pcm = decodeOgg(*d->bytes_, error);
        if (!pcm) return nullptr;
        d->frames_ = pcm->frames();
        d->pcm_ = std::move(pcm);
    }
    return d;
}

std::shared_ptr<SoundData> SoundData::fromPcm(Pcm pcm) {
    std::shared_ptr<SoundData> d(new SoundData());
    d->channels_ = pcm.channels;
    d->rate_ = pcm.rate;
    d->frames_ = pcm.frames();
    d->pcm_ = std::move(pcm);
    return d;
}

SoundData::~SoundData() {
    if (buffer_ && bufferGen_ == outputGeneration()) alDeleteBuffers(1, &buffer_);
}

unsigned SoundData::alBuffer() {
    std::lock_guard<std::mutex> lock(mu_);
    if (streamed_ || !isOpen()) return 0;
    if (buffer_ && bufferGen_ == outputGeneration()) return buffer_;
    buffer_ = 0;
    if (!pcm_ && bytes_) {  // a new output since the last upload: decode again from the kept bytes
        auto pcm = decodeOgg(*bytes_);
        if (!pcm) return 0;
        pcm_ = std::move(pcm);
    }
    if (!pcm_ || pcm_->channels < 1 || pcm_->channels > 2) return 0;
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(b, pcm_->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_->samples.data(),
                 static_cast<ALsizei>(pcm_->samples.size() * sizeof(int16_t)), pcm_->rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    buffer_ = b;
    bufferGen_ = outputGeneration();
    if (bytes_) pcm_.reset();  // the buffer is the one decoded copy; re-decodable from the bytes
    return buffer_;
}

// [SECTION] Byte reader and cache ----------------------------------------------------------------------------

namespace {

std::vector<uint8_t> defaultReader(const std::string& id, bool* ok) {
    if (auto b = openfl::Assets::getBytes(id)) {
        *ok = true;
        return std::move(*b);
    }
    // Not in a manifest: accept a plain file path (tools, tests, mods resolved elsewhere).
    std::ifstream f(id, std::ios::binary);
    if (f) {
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        *ok = true;
        return data;
    }
    *ok = false;
    return {};
}

std::mutex gCacheMutex;
std::map<std::string, std::shared_ptr<SoundData>> gCache;
ByteReader gReader = &defaultReader;

}  // namespace

void setByteReader(ByteReader reader) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gReader = reader ? reader : &defaultReader;
}

std::shared_ptr<SoundData> loadSound(const std::string& id, bool cacheIt, std::string* error) {
    ByteReader reader;
    {
        std::lock_guard<std::mutex> lock(gCacheMutex);
        auto it = gCache.find(id);
        if (it != gCache.end()) return it->second;
        reader = gReader;
    }
    bool ok = false;
    auto bytes = std::make_shared<const std::vector<uint8_t>>(reader(id, &ok));
    std::string err;
    std::shared_ptr<SoundData> data;
    if (!ok) {
        err = "sound not found";
    } else {
        data = SoundData::fromOgg(bytes, &err);
    }
    if (!data) {
        TRACE("could not load sound \"" + id + "\": " + err);
        if (error) *error = err;
        return nullptr;
    }
    if (cacheIt) {
        std::lock_guard<std::mutex> lock(gCacheMutex);
        auto [it, inserted] = gCache.emplace(id, data);
        return it->second;  // another thread may have cached it first: share that one
    }
    return data;
}

bool isCached(const std::string& id) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    return gCache.count(id) != 0;
}
void uncache(const std::string& id) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gCache.erase(id);
}
void clearCache() {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gCache.clear();
}
void putInCache(const std::string& id, std::shared_ptr<SoundData> data) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gCache[id] = std::move(data);
}

}  // namespace eng::audio
