#pragma once
// A libFuzzer mutator for PNG files: mutating raw bytes breaks a chunk checksum (or the zlib
// stream), so the decoder refuses nearly every input before it looks at the pixels. This one
// mutates inside the file (one chunk's data, the inflated pixel rows, a chunk's type, the chunk
// order), then deflates the rows again and writes every chunk's length and checksum anew.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz_support {

struct PngChunk {
    std::array<uint8_t, 4> type{};
    std::vector<uint8_t> data;
};

inline constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Pixel rows are mutated inflated only up to this size: larger pictures get their chunks mutated.
inline constexpr size_t kMaxInflatedRows = size_t(1) << 20;

// The chunks of `data`, or nothing when it is not a signature and a whole sequence of chunks.
inline std::vector<PngChunk> parsePng(const uint8_t* data, size_t size) {
    if (size < 8 || std::memcmp(data, kPngSignature, 8) != 0) return {};
    std::vector<PngChunk> chunks;
    size_t at = 8;
    while (at < size) {
        if (size - at < 12) return {};
        const size_t len =
            size_t(data[at]) << 24 | size_t(data[at + 1]) << 16 | size_t(data[at + 2]) << 8 | data[at + 3];
        if (size - at - 12 < len) return {};
        PngChunk c;
        std::memcpy(c.type.data(), data + at + 4, 4);
        c.data.assign(data + at + 8, data + at + 8 + len);
        chunks.push_back(std::move(c));
        at += 12 + len;
    }
    return chunks;
}

inline std::vector<uint8_t> writePng(const std::vector<PngChunk>& chunks) {
    std::vector<uint8_t> out(kPngSignature, kPngSignature + 8);
    for (const PngChunk& c : chunks) {
        const uint32_t len = uint32_t(c.data.size());
        for (int i = 3; i >= 0; --i) out.push_back(uint8_t(len >> (8 * i)));
        out.insert(out.end(), c.type.begin(), c.type.end());
        out.insert(out.end(), c.data.begin(), c.data.end());
        uLong crc = crc32(0, c.type.data(), 4);
        if (!c.data.empty()) crc = crc32(crc, c.data.data(), uInt(c.data.size()));  // a null buffer restarts it
        for (int i = 3; i >= 0; --i) out.push_back(uint8_t(crc >> (8 * i)));
    }
    return out;
}

inline bool isIdat(const PngChunk& c) { return std::memcmp(c.type.data(), "IDAT", 4) == 0; }

// The pixel rows of every IDAT chunk, inflated; false when they do not inflate within the limit.
inline bool inflateRows(const std::vector<PngChunk>& chunks, std::vector<uint8_t>& rows) {
    std::vector<uint8_t> packed;
    for (const PngChunk& c : chunks)
        if (isIdat(c)) packed.insert(packed.end(), c.data.begin(), c.data.end());
    if (packed.empty()) return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    rows.resize(kMaxInflatedRows);
    z.next_in = packed.data();
    z.avail_in = uInt(packed.size());
    z.next_out = rows.data();
    z.avail_out = uInt(rows.size());
    const int r = inflate(&z, Z_FINISH);
    rows.resize(z.total_out);
    inflateEnd(&z);
    return r == Z_STREAM_END;
}

inline size_t mutatePng(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::vector<PngChunk> chunks = parsePng(data, size);
    if (chunks.empty()) return LLVMFuzzerMutate(data, size, maxSize);
    std::minstd_rand rng(seed);
    auto pick = [&rng](size_t n) { return size_t(rng() % n); };
    const unsigned what = rng() % 10;
    std::vector<uint8_t> rows;
    if (what < 4 && inflateRows(chunks, rows)) {
        // The inflated rows (filter bytes and pixels), deflated again into one IDAT where the first was.
        const size_t len = rows.size();
        rows.resize(std::min(kMaxInflatedRows, len + 64 + len / 4));
        if (len == 0) rows[0] = uint8_t(rng());
        rows.resize(LLVMFuzzerMutate(rows.data(), std::max<size_t>(len, 1), rows.size()));
        std::vector<uint8_t> packed(compressBound(uLong(rows.size())));
        uLongf packedSize = uLongf(packed.size());
        if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 1) != Z_OK) return size;
        packed.resize(packedSize);
        const auto first = std::find_if(chunks.begin(), chunks.end(), isIdat);
        first->data = std::move(packed);
        chunks.erase(std::remove_if(first + 1, chunks.end(), isIdat), chunks.end());
    } else if (what < 8) {
        // One chunk's data (the header's size, depth and colour type; the palette; transparency; ...).
        std::vector<uint8_t>& bytes = chunks[pick(chunks.size())].data;
        const size_t len = bytes.size();
        bytes.resize(len + 64 + len / 4);
        if (len == 0) bytes[0] = uint8_t(rng());
        bytes.resize(LLVMFuzzerMutate(bytes.data(), std::max<size_t>(len, 1), bytes.size()));
    } else if (what < 9) {
        // A chunk's type: known, unknown, critical or not.
        static const char* const kTypes[] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "sRGB", "iCCP",
                                             "cHRM", "sBIT", "bKGD", "hIST", "pHYs", "sPLT", "tIME", "tEXt",
                                             "zTXt", "iTXt", "eXIf", "oFFs", "sCAL", "fdAT", "acTL", "fcTL"};
        PngChunk& c = chunks[pick(chunks.size())];
        if (rng() % 2)
            std::memcpy(c.type.data(), kTypes[pick(std::size(kTypes))], 4);
        else
            LLVMFuzzerMutate(c.type.data(), 4, 4);
    } else {
        // The chunk order: a chunk dropped, doubled or moved.
        const size_t a = pick(chunks.size()), b = pick(chunks.size());
        switch (rng() % 3) {
            case 0: chunks.erase(chunks.begin() + long(a)); break;
            case 1: chunks.insert(chunks.begin() + long(b), chunks[a]); break;
            default: std::swap(chunks[a], chunks[b]); break;
        }
    }
    const std::vector<uint8_t> out = writePng(chunks);
    if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

}  // namespace fuzz_support

#define FUZZ_PNG_MUTATOR                                                                                   \
    extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) { \
        return fuzz_support::mutatePng(data, size, maxSize, seed);                                         \
    }
