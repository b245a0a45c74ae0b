#pragma once
// Builds PNG files byte by byte for decoder tests: valid pictures of any layout (stored deflate
// blocks, so no compressor is involved) and the pieces to forge broken ones.
#include <cstdint>
#include <functional>
#include <string>

namespace png_bytes {

inline std::uint32_t crc32(const std::string& s, std::uint32_t crc = 0) {
    crc = ~crc;
    for (unsigned char c : s) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

inline const std::string& signature() {
    static const std::string s("\x89PNG\r\n\x1a\n", 8);
    return s;
}

// One chunk with its length and CRC.
inline std::string chunk(const std::string& type, const std::string& data) {
    return be32(std::uint32_t(data.size())) + type + data + be32(crc32(type + data));
}

inline std::string ihdr(std::uint32_t w, std::uint32_t h, int depth, int colour, int interlace = 0) {
    return chunk("IHDR", be32(w) + be32(h) + char(depth) + char(colour) + '\0' + '\0' + char(interlace));
}

// A zlib stream holding `raw` in stored blocks.
inline std::string zlibStored(const std::string& raw) {
    std::string out("\x78\x01", 2);
    std::size_t at = 0;
    do {
        std::size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        const bool last = at + n == raw.size();
        out += char(last ? 1 : 0);
        out += char(n & 0xff);
        out += char(n >> 8);
        out += char(~n & 0xff);
        out += char((~n >> 8) & 0xff);
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return out + be32(b << 16 | a);
}

using Pixel = std::function<std::uint32_t(int x, int y)>;  // 0xRRGGBBAA

// An 8-bit RGBA picture (filter 0), plain or Adam7-interlaced; `extra` chunks go before IDAT.
inline std::string rgba(int w, int h, const Pixel& px, bool interlaced = false, const std::string& extra = "") {
    struct Pass {
        int x0, y0, dx, dy;
    };
    static const Pass plain[] = {{0, 0, 1, 1}};
    static const Pass adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::string raw;
    for (int p = 0; p < (interlaced ? 7 : 1); ++p) {
        const Pass& s = interlaced ? adam7[p] : plain[p];
        if (s.x0 >= w || s.y0 >= h) continue;
        for (int y = s.y0; y < h; y += s.dy) {
            raw += '\0';
            for (int x = s.x0; x < w; x += s.dx) raw += be32(px(x, y));
        }
    }
    return signature() + ihdr(std::uint32_t(w), std::uint32_t(h), 8, 6, interlaced ? 1 : 0) + extra +
           chunk("IDAT", zlibStored(raw)) + chunk("IEND", "");
}

}  // namespace png_bytes
