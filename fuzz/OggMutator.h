#pragma once
// A libFuzzer mutator for Ogg files: mutating raw bytes breaks the page checksum, so the decoder
// refuses nearly every input at its first page. This one mutates inside the container (one packet
// of one page, a page header's fields, or the page order) and writes every page's checksum anew.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz_support {

struct OggPacketPart {
    std::vector<uint8_t> bytes;
    bool ends = true;  // false: the packet goes on in the next page
};

struct OggPage {
    std::array<uint8_t, 27> header{};  // "OggS" .. segment count; the checksum is written on output
    std::vector<OggPacketPart> parts;
};

inline uint32_t oggCrc(const uint8_t* p, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFF];
    return crc;
}

// The pages of `data`, or nothing when it is not a whole sequence of pages.
inline std::vector<OggPage> parseOgg(const uint8_t* data, size_t size) {
    std::vector<OggPage> pages;
    size_t at = 0;
    while (at < size) {
        if (size - at < 27 || std::memcmp(data + at, "OggS", 4) != 0) return {};
        OggPage page;
        std::memcpy(page.header.data(), data + at, 27);
        const size_t segs = data[at + 26];
        if (size - at - 27 < segs) return {};
        const uint8_t* lacing = data + at + 27;
        size_t body = at + 27 + segs;
        OggPacketPart part;
        for (size_t s = 0; s < segs; ++s) {
            if (size - body < lacing[s]) return {};
            part.bytes.insert(part.bytes.end(), data + body, data + body + lacing[s]);
            body += lacing[s];
            if (lacing[s] < 255) {
                page.parts.push_back(std::move(part));
                part = {};
            }
        }
        if (segs > 0 && lacing[segs - 1] == 255) {
            part.ends = false;
            page.parts.push_back(std::move(part));
        }
        pages.push_back(std::move(page));
        at = body;
    }
    return pages;
}

// Lays the pages out with their segment tables and checksums; a packet too long for its page is cut.
inline std::vector<uint8_t> writeOgg(std::vector<OggPage>& pages) {
    std::vector<uint8_t> out;
    for (OggPage& page : pages) {
        std::vector<uint8_t> lacing, body;
        for (OggPacketPart& part : page.parts) {
            if (!part.ends) part.bytes.resize(std::max<size_t>(255, part.bytes.size() / 255 * 255));
            size_t n = part.bytes.size();
            const size_t room = 255 - lacing.size();
            const size_t need = n / 255 + (part.ends ? 1 : 0);
            if (need > room) {
                n = (room - (part.ends ? 1 : 0)) * 255;
                if (room == 0 || (!part.ends && n == 0)) break;
            }
            for (size_t k = 0; k < n / 255; ++k) lacing.push_back(255);
            if (part.ends) lacing.push_back(uint8_t(n % 255));
            body.insert(body.end(), part.bytes.begin(), part.bytes.begin() + long(part.ends ? n : n / 255 * 255));
            if (need > room) break;
        }
        page.header[26] = uint8_t(lacing.size());
        const size_t start = out.size();
        out.insert(out.end(), page.header.begin(), page.header.end());
        std::fill(out.begin() + long(start) + 22, out.begin() + long(start) + 26, 0);
        out.insert(out.end(), lacing.begin(), lacing.end());
        out.insert(out.end(), body.begin(), body.end());
        const uint32_t crc = oggCrc(out.data() + start, out.size() - start);
        for (int i = 0; i < 4; ++i) out[start + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
    }
    return out;
}

inline size_t mutateOgg(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::vector<OggPage> pages = parseOgg(data, size);
    if (pages.empty()) return LLVMFuzzerMutate(data, size, maxSize);
    std::minstd_rand rng(seed);
    auto pick = [&rng](size_t n) { return size_t(rng() % n); };
    const unsigned what = rng() % 10;
    OggPage& page = pages[pick(pages.size())];
    if (what < 7 && !page.parts.empty()) {
        // One packet's bytes: most of the decoder's work is in the packets (headers, codebooks, audio).
        std::vector<uint8_t>& bytes = page.parts[pick(page.parts.size())].bytes;
        const size_t len = bytes.size();
        bytes.resize(len + 64 + len / 4);
        if (len == 0) bytes[0] = uint8_t(rng());
        bytes.resize(LLVMFuzzerMutate(bytes.data(), std::max<size_t>(len, 1), bytes.size()));
    } else if (what < 9) {
        // The page's fields: version, flags, granule position, serial and sequence numbers.
        LLVMFuzzerMutate(page.header.data() + 4, 18, 18);
    } else if (pages.size() > 1) {
        // The page order: a page dropped, doubled or moved.
        const size_t a = pick(pages.size()), b = pick(pages.size());
        switch (rng() % 3) {
            case 0: pages.erase(pages.begin() + long(a)); break;
            case 1: pages.insert(pages.begin() + long(b), pages[a]); break;
            default: std::swap(pages[a], pages[b]); break;
        }
    }
    std::vector<uint8_t> out = writeOgg(pages);
    while (out.size() > maxSize && pages.size() > 1) {
        pages.pop_back();
        out = writeOgg(pages);
    }
    if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

}  // namespace fuzz_support

// Each Ogg target defines its mutator with this.
#define FUZZ_OGG_MUTATOR                                                                                   \
    extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) { \
        return fuzz_support::mutateOgg(data, size, maxSize, seed);                                         \
    }
