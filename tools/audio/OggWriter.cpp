/*
 * Turns float samples into a complete Ogg Vorbis stream held in memory. The callback version of
 * encodeOgg does the encoding: it sets up libvorbis, emits the header pages, then pulls frames in
 * chunks until the end-of-stream page comes out. The Stereo version supplies a callback that
 * clamps the samples and turns an empty result into an exception. writeOgg picks the stream serial
 * and passes the bytes to writeFile.
 */
#include "audio/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <cstring>
#include <stdexcept>

#include "pack/PackFiles.h"

namespace pack {

std::vector<std::uint8_t> encodeOgg(int channels, int rate, std::size_t frames, float quality, std::uint32_t serial,
                                    const OggFill& fill) {
    if (channels < 1 || rate < 1) return {};
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        // An empty vector is the refusal signal that the Stereo overload tests for; the info
        // struct still has to be cleared on this path.
        vorbis_info_clear(&vi);
        return {};
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "packgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, int(serial));

    std::vector<std::uint8_t> bytes;
    auto appendPage = [&](const ogg_page& og) {
        bytes.insert(bytes.end(), og.header, og.header + og.header_len);
        bytes.insert(bytes.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing closes the header pages without waiting for them to fill, so audio starts on a
    // fresh page as the Vorbis mapping requires.
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) appendPage(og);

    const std::size_t chunk = 1024, total = frames;
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        std::size_t n = std::min(chunk, total - pos);
        // 2500 frames arrive as 1024, 1024 and 452; the next pass has n == 0, which tells
        // libvorbis the input is over. Without that call no packet would carry the end-of-stream
        // flag and the outer loop would not finish.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            fill(buf, pos, n);
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    appendPage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // The block and the DSP state refer to the info struct, so that one is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return bytes;
}

std::vector<std::uint8_t> encodeOgg(const Stereo& audio, float quality, std::uint32_t serial) {
    auto bytes = encodeOgg(2, kSampleRate, audio.frames(), quality, serial,
                           [&](float* const* out, std::size_t first, std::size_t n) {
                               for (std::size_t i = 0; i < n; ++i) {
                                   out[0][i] = std::max(-1.f, std::min(1.f, audio.left[first + i]));
                                   out[1][i] = std::max(-1.f, std::min(1.f, audio.right[first + i]));
                               }
                           });
    if (bytes.empty()) throw std::runtime_error("vorbis encoder refused the settings");
    return bytes;
}

void writeOgg(const std::filesystem::path& path, const Stereo& audio, float quality) {
    // A serial derived from the file name keeps the output identical from run to run.
    std::uint32_t serial = 2166136261u;
    // The directory plays no part, so equal file names in two folders share a serial. The product
    // wraps modulo 2^32.
    for (char c : path.filename().string()) serial = (serial ^ std::uint8_t(c)) * 16777619u;
    writeFile(path, encodeOgg(audio, quality, serial));
}

}  // namespace pack
