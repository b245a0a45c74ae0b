/*
 * Builds small WebM clips in memory and writes them into the pack. Painted pictures go through
 * libvpx and generated sound through libvorbis, and both come out as lists of timed packets, which
 * muxWebm orders by time and wraps in nested EBML elements. An element's size comes before its
 * content, so bodies are built from the inside out and appended to their parents once complete.
 * The encoders are C objects without destructors, so their release calls are written out by hand,
 * and packet bytes are copied out before the encoder is used again.
 */
#include "video/WebmWriter.h"

#include <vorbis/vorbisenc.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "pack/PackFiles.h"

namespace pack {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Matroska IDs already carry their length marker in the top bits, so the value is written as it
// stands, high byte first: 0x4286 becomes the two bytes 42 86.
void putId(Bytes& out, std::uint32_t id) {
    int n = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
    for (int i = n - 1; i >= 0; --i) out.push_back(std::uint8_t(id >> (8 * i)));
}

// EBML variable-size integer with the fewest bytes (all-ones values are reserved).
void putSize(Bytes& out, std::uint64_t size) {
    // Each byte adds 7 usable bits, and the marker bit set below tells the reader the length. Size
    // 126 fits one byte, 0xFE; 127 would give the reserved 0xFF, so it takes two, 0x40 0x7F.
    int n = 1;
    while (n < 8 && size >= (1ull << (7 * n)) - 1) ++n;
    std::uint64_t v = size | (1ull << (7 * n));
    for (int i = n - 1; i >= 0; --i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// The body must be complete before this call, since its size is written ahead of it and nothing
// patches the size later.
void element(Bytes& out, std::uint32_t id, const Bytes& body) {
    putId(out, id);
    putSize(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
}

// Big-endian with leading zero bytes left out, but at least one byte even for 0. For example,
// 1000000 is 0x0F4240 and takes three bytes.
void uintElement(Bytes& out, std::uint32_t id, std::uint64_t v) {
    Bytes b;
    int n = 1;
    while (n < 8 && (v >> (8 * n)) != 0) ++n;
    for (int i = n - 1; i >= 0; --i) b.push_back(std::uint8_t(v >> (8 * i)));
    element(out, id, b);
}

void stringElement(Bytes& out, std::uint32_t id, const std::string& s) { element(out, id, Bytes(s.begin(), s.end())); }

// Stores the double's bit pattern as eight big-endian bytes, whatever the machine's own byte
// order; memcpy reads the bits without breaking aliasing rules.
void floatElement(Bytes& out, std::uint32_t id, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes b;
    for (int i = 7; i >= 0; --i) b.push_back(std::uint8_t(bits >> (8 * i)));
    element(out, id, b);
}

// Appends the frames the encoder has finished to `frames`, each stamped pts * 1000 / fps ms.
void takeFrames(vpx_codec_ctx_t& codec, int fps, std::vector<VideoFrame>& frames) {
    // A null iterator starts a new pass over the waiting packets, so it must be fresh on each
    // call.
    vpx_codec_iter_t iter = nullptr;
    while (const vpx_codec_cx_pkt_t* pkt = vpx_codec_get_cx_data(&codec, &iter)) {
        if (pkt->kind != VPX_CODEC_CX_FRAME_PKT) continue;
        VideoFrame f;
        const auto* p = static_cast<const std::uint8_t*>(pkt->data.frame.buf);
        // The buffer belongs to the encoder and lasts only until its next call, hence the copy.
        f.data.assign(p, p + pkt->data.frame.sz);
        f.key = (pkt->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
        // The encoders here use a time base of 1/fps, so pts is a frame number: frame 3 at 8 fps
        // gives 3 * 1000 / 8 = 375 ms. Fractions are cut off.
        f.timeMs = std::int64_t(pkt->data.frame.pts) * 1000 / fps;
        frames.push_back(std::move(f));
    }
}

}  // namespace

std::vector<std::uint8_t> muxWebm(const std::vector<VideoFrame>& frames, int width, int height, double durationMs) {
    return muxWebm(frames, width, height, durationMs, MuxOptions{});
}

// Builds the header and then a single segment holding info, tracks and one cluster. Frames are
// stored as given, so their codec must match options.codecId, and their times must be milliseconds
// from the start of the clip.
std::vector<std::uint8_t> muxWebm(const std::vector<VideoFrame>& frames, int width, int height, double durationMs,
                                  const MuxOptions& options) {
    Bytes header;
    uintElement(header, 0x4286, 1);  // EBMLVersion
    uintElement(header, 0x42F7, 1);  // EBMLReadVersion
    uintElement(header, 0x42F2, 4);  // EBMLMaxIDLength
    uintElement(header, 0x42F3, 8);  // EBMLMaxSizeLength
    stringElement(header, 0x4282, "webm");
    uintElement(header, 0x4287, 2);  // DocTypeVersion
    uintElement(header, 0x4285, 2);  // DocTypeReadVersion

    Bytes info;
    uintElement(info, 0x2AD7B1, 1000000);  // TimecodeScale: 1 ms
    // Duration is counted in TimecodeScale units, which the line above sets to 1 ms, so the value
    // goes in unconverted.
    if (options.writeDuration) floatElement(info, 0x4489, durationMs);
    stringElement(info, 0x4D80, "packgen");
    stringElement(info, 0x5741, "packgen");

    Bytes video, track, tracks;
    uintElement(video, 0xB0, std::uint64_t(width));
    uintElement(video, 0xBA, std::uint64_t(height));
    uintElement(track, 0xD7, 1);    // TrackNumber
    uintElement(track, 0x73C5, 1);  // TrackUID
    uintElement(track, 0x83, 1);    // TrackType: video
    stringElement(track, 0x86, options.codecId);
    // Zero or less leaves the element out. At 8 fps the duration is 125 ms, written as 125000000
    // ns.
    if (options.frameDurationMs > 0)
        uintElement(track, 0x23E383,
                    std::uint64_t(std::llround(options.frameDurationMs * 1e6)));  // DefaultDuration, ns
    element(track, 0xE0, video);
    element(tracks, 0xAE, track);
    if (const SoundTrack* sound = options.sound) {
        Bytes audio, strack;
        floatElement(audio, 0xB5, double(sound->rate));  // SamplingFrequency
        uintElement(audio, 0x9F, std::uint64_t(sound->channels));
        // This number must match the 2 given to the sound blocks below, as it is how a reader
        // assigns them to this track.
        uintElement(strack, 0xD7, 2);
        uintElement(strack, 0x73C5, 2);
        uintElement(strack, 0x83, 2);  // TrackType: audio
        stringElement(strack, 0x86, sound->codecId);
        // A Vorbis decoder cannot start without its three header packets, which travel here and
        // not among the blocks.
        element(strack, 0x63A2, sound->codecPrivate);
        element(strack, 0xE1, audio);
        element(tracks, 0xAE, strack);
    }

    // One cluster: the blocks of both tracks in time order (the frames first at equal times).
    struct Ref {
        // Points into the caller's frames or sound packets, so sorting moves small references and
        // copies no packet data.
        const VideoFrame* f;
        std::uint8_t track;
    };
    std::vector<Ref> blocks;
    for (const VideoFrame& f : frames) blocks.push_back({&f, 1});
    if (options.sound)
        for (const VideoFrame& p : options.sound->packets) blocks.push_back({&p, 2});
    // Being stable, the sort keeps packets of one track that share a millisecond in their coding
    // order, which decoding depends on.
    std::stable_sort(blocks.begin(), blocks.end(), [](const Ref& a, const Ref& b) {
        return a.f->timeMs != b.f->timeMs ? a.f->timeMs < b.f->timeMs : a.track < b.track;
    });
    Bytes cluster;
    // With the cluster starting at 0, a block's relative time equals its time in the clip.
    uintElement(cluster, 0xE7, 0);  // cluster Timecode
    for (const Ref& r : blocks) {
        const VideoFrame& f = *r.f;
        Bytes block;
        block.push_back(std::uint8_t(0x80 | r.track));  // the track as a one-byte vint
        // A block's time is a signed 16-bit offset from its cluster, so this single cluster can
        // reach 32767 ms, a little under 33 seconds.
        auto rel = std::int16_t(f.timeMs);
        block.push_back(std::uint8_t(std::uint16_t(rel) >> 8));
        block.push_back(std::uint8_t(std::uint16_t(rel) & 0xFF));
        // The top bit of the flags byte marks a keyframe, where a player may start decoding.
        block.push_back(f.key ? 0x80 : 0x00);
        block.insert(block.end(), f.data.begin(), f.data.end());
        element(cluster, 0xA3, block);  // SimpleBlock
    }

    Bytes segment;
    // Tracks go before the cluster so that a reader going straight through knows the codecs before
    // it meets the first block.
    element(segment, 0x1549A966, info);
    element(segment, 0x1654AE6B, tracks);
    element(segment, 0x1F43B675, cluster);

    Bytes out;
    element(out, 0x1A45DFA3, header);
    element(out, 0x18538067, segment);
    return out;
}

// Encodes a moving pattern as VP8 and muxes it with the default options. It fills the image planes
// directly as YUV, without the RGB conversion that encodeFrames uses.
std::vector<std::uint8_t> makePlaceholderVideo(int width, int height, int count, int fps) {
    vpx_codec_enc_cfg_t cfg;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        throw std::runtime_error("VP8 encoder has no default configuration");
    cfg.g_w = unsigned(width);
    cfg.g_h = unsigned(height);
    // One tick is one frame, so the loop index can serve directly as pts with a duration of 1.
    cfg.g_timebase.num = 1;
    cfg.g_timebase.den = fps;
    cfg.rc_target_bitrate = 200;
    cfg.g_threads = 1;
    // Without lookahead the encoder does not hold frames back to study later ones.
    cfg.g_lag_in_frames = 0;
    cfg.kf_max_dist = count;
    vpx_codec_ctx_t codec;
    if (vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        throw std::runtime_error("VP8 encoder failed to start");
    vpx_image_t img;
    if (!vpx_img_alloc(&img, VPX_IMG_FMT_I420, unsigned(width), unsigned(height), 1)) {
        vpx_codec_destroy(&codec);
        throw std::runtime_error("cannot allocate a video frame");
    }
    std::vector<VideoFrame> frames;
    auto drain = [&] { takeFrames(codec, fps, frames); };
    // Brightness repeats every 64 steps along x + y and runs from 40 to 40 + 63 * 3 = 229; adding
    // n * 6 shifts the pattern by six steps a frame.
    for (int n = 0; n < count; ++n) {
        // A diagonal colour band that moves a little each frame.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                img.planes[0][y * img.stride[0] + x] = std::uint8_t(40 + ((x + y + n * 6) % 64) * 3);
        // The colour planes have half the size in both directions, rounded up so that an odd last
        // row or column is still covered.
        for (int y = 0; y < (height + 1) / 2; ++y)
            for (int x = 0; x < (width + 1) / 2; ++x) {
                // Rows are stride bytes apart, which can be more than the picture width. The
                // values stay between 96 and 159, close to neutral 128.
                img.planes[1][y * img.stride[1] + x] = std::uint8_t(128 + ((x * 4 + n * 8) % 64) - 32);
                img.planes[2][y * img.stride[2] + x] = std::uint8_t(128 + ((y * 4 + n * 5) % 64) - 32);
            }
        if (vpx_codec_encode(&codec, &img, n, 1, 0, VPX_DL_GOOD_QUALITY) != VPX_CODEC_OK) {
            vpx_img_free(&img);
            vpx_codec_destroy(&codec);
            throw std::runtime_error("VP8 encoding failed");
        }
        drain();
    }
    // A null image tells the encoder that no more input follows; the drain after it collects
    // whatever was still held.
    vpx_codec_encode(&codec, nullptr, -1, 1, 0, VPX_DL_GOOD_QUALITY);
    drain();
    vpx_img_free(&img);
    vpx_codec_destroy(&codec);
    return muxWebm(frames, width, height, double(count) * 1000.0 / fps);
}

namespace {

// Limited-range BT.601 of one 0xRRGGBB colour at the given depth.
struct Yuv {
    int y, u, v;
};
// White gives Y = 16 + 65.481 + 128.553 + 24.966 = 235 at 8 bits, and 940 at 10 bits, where the
// scale is 1 << 2 = 4. The depth must be at least 8 for the shift to be valid.
Yuv toYuv(std::uint32_t rgb, int depth) {
    double r = double((rgb >> 16) & 0xFF) / 255.0, g = double((rgb >> 8) & 0xFF) / 255.0,
           b = double(rgb & 0xFF) / 255.0;
    double scale = double(1 << (depth - 8));
    // Clamping happens on the 8-bit scale, before the multiplication, so one range serves every
    // depth.
    auto q = [&](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0) * scale)); };
    return {q(16 + 65.481 * r + 128.553 * g + 24.966 * b), q(128 - 37.797 * r - 74.203 * g + 112.0 * b),
            q(128 + 112.0 * r - 93.786 * g - 18.214 * b)};
}

void putSample(vpx_image_t& img, int plane, int x, int y, int value, bool high) {
    // The stride counts bytes even for 16-bit samples, so the row is found through the byte
    // pointer and only then indexed as 16-bit values.
    std::uint8_t* row = img.planes[plane] + std::ptrdiff_t(y) * img.stride[plane];
    if (high)
        reinterpret_cast<std::uint16_t*>(row)[x] = std::uint16_t(value);
    else
        row[x] = std::uint8_t(value);
}

}  // namespace

// Calls paint for a 0xRRGGBB colour, once for every luma sample and again for every chroma sample.
// It should therefore give the same answer for the same n, x and y, or brightness and colour would
// disagree.
std::vector<VideoFrame> encodeFrames(const EncodeOptions& o, int count,
                                     const std::function<std::uint32_t(int n, int x, int y)>& paint) {
    const bool vp9 = o.codec == VideoCodec::VP9;
    const bool high = o.bitDepth > 8;
    // Checked before anything is allocated, so this throw has nothing to release.
    if (!vp9 && (high || o.chroma != Chroma::I420)) throw std::runtime_error("VP8 takes 8-bit 4:2:0 only");
    vpx_codec_iface_t* iface = vp9 ? vpx_codec_vp9_cx() : vpx_codec_vp8_cx();
    vpx_codec_enc_cfg_t cfg;
    if (vpx_codec_enc_config_default(iface, &cfg, 0) != VPX_CODEC_OK)
        throw std::runtime_error("video encoder has no default configuration");
    cfg.g_w = unsigned(o.width);
    cfg.g_h = unsigned(o.height);
    cfg.g_timebase.num = 1;
    cfg.g_timebase.den = o.fps;
    cfg.rc_target_bitrate = unsigned(o.bitrateKbps);
    // Limits how coarse the compression may get, even where that costs more than the target
    // bitrate.
    cfg.rc_max_quantizer = 24;
    cfg.g_threads = 1;
    cfg.g_lag_in_frames = 0;
    cfg.kf_max_dist = unsigned(std::max(count, 1));
    // VP9 profiles: 0 is 8-bit 4:2:0, 1 is 8-bit with other chroma, and 2 and 3 are the same pair
    // at high depth. 10-bit 4:4:4 thus gives 1 + 2 = 3.
    cfg.g_profile = unsigned((o.chroma != Chroma::I420 ? 1 : 0) + (high ? 2 : 0));
    if (high) {
        cfg.g_bit_depth = o.bitDepth == 12 ? VPX_BITS_12 : VPX_BITS_10;
        cfg.g_input_bit_depth = unsigned(o.bitDepth);
    }
    vpx_codec_ctx_t codec;
    if (vpx_codec_enc_init(&codec, iface, &cfg, high ? VPX_CODEC_USE_HIGHBITDEPTH : 0) != VPX_CODEC_OK)
        throw std::runtime_error("video encoder failed to start");
    // Large pictures (the benchmark's) encode at the fast setting.
    const bool large = o.width * o.height > 400 * 400;
    // Higher values trade quality for speed, and the two codecs have different ranges, hence the
    // two numbers.
    if (large) vpx_codec_control(&codec, VP8E_SET_CPUUSED, vp9 ? 8 : 12);
    vpx_img_fmt_t fmt = o.chroma == Chroma::I444   ? VPX_IMG_FMT_I444
                        : o.chroma == Chroma::I422 ? VPX_IMG_FMT_I422
                                                   : VPX_IMG_FMT_I420;
    // The flag makes the image use two bytes per sample, which is what putSample writes when high
    // is set.
    if (high) fmt = vpx_img_fmt_t(fmt | VPX_IMG_FMT_HIGHBITDEPTH);
    vpx_image_t img;
    if (!vpx_img_alloc(&img, fmt, unsigned(o.width), unsigned(o.height), 16)) {
        vpx_codec_destroy(&codec);
        throw std::runtime_error("cannot allocate a video frame");
    }
    if (high) img.bit_depth = unsigned(o.bitDepth);
    // Adding the shift before shifting rounds up for shifts of 0 and 1: width 65 gives (65 + 1) >>
    // 1 = 33 in 4:2:0, and stays 65 in 4:4:4.
    const int cw = int((unsigned(o.width) + img.x_chroma_shift) >> img.x_chroma_shift);
    const int ch = int((unsigned(o.height) + img.y_chroma_shift) >> img.y_chroma_shift);
    std::vector<VideoFrame> frames;
    // Always throws, so code after a call to it does not run; the image and encoder are released
    // first.
    auto fail = [&](const char* what) {
        vpx_img_free(&img);
        vpx_codec_destroy(&codec);
        throw std::runtime_error(what);
    };
    auto drain = [&] { takeFrames(codec, o.fps, frames); };
    for (int n = 0; n < count; ++n) {
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x) putSample(img, 0, x, y, toYuv(paint(n, x, y), o.bitDepth).y, high);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                // Colour is taken from the top-left pixel of each block, not averaged. At width 65
                // the last chroma column, 32, reads x = 64, still inside the picture.
                Yuv c = toYuv(paint(n, x << img.x_chroma_shift, y << img.y_chroma_shift), o.bitDepth);
                putSample(img, 1, x, y, c.u, high);
                putSample(img, 2, x, y, c.v, high);
            }
        if (vpx_codec_encode(&codec, &img, n, 1, 0, large ? VPX_DL_REALTIME : VPX_DL_GOOD_QUALITY) != VPX_CODEC_OK)
            fail("video encoding failed");
        drain();
    }
    vpx_codec_encode(&codec, nullptr, -1, 1, 0, VPX_DL_GOOD_QUALITY);
    drain();
    vpx_img_free(&img);
    vpx_codec_destroy(&codec);
    return frames;
}

// The codec ID must follow the codec chosen in the options, since the muxer cannot tell it from
// the packets.
std::vector<std::uint8_t> makeVideo(const EncodeOptions& o, int count,
                                    const std::function<std::uint32_t(int n, int x, int y)>& paint) {
    MuxOptions mux;
    mux.codecId = o.codec == VideoCodec::VP9 ? "V_VP9" : "V_VP8";
    mux.frameDurationMs = 1000.0 / o.fps;
    return muxWebm(encodeFrames(o, count, paint), o.width, o.height, double(count) * 1000.0 / o.fps, mux);
}

// Here frames counts samples per channel. fill receives one float buffer per channel, the position
// of the first sample and the number to write, and is called with rising positions that leave no
// gaps.
SoundTrack encodeVorbisTrack(int channels, int rate, std::size_t frames, float quality, const SoundFill& fill) {
    SoundTrack track;
    track.channels = channels;
    track.rate = rate;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder refused the settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "packgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    // The headers, Xiph-laced: the count less one, the first two sizes, then the three packets.
    ogg_packet h[3];
    vorbis_analysis_headerout(&vd, &vc, &h[0], &h[1], &h[2]);
    Bytes& priv = track.codecPrivate;
    priv.push_back(2);
    // Sizes are written as a run of 255s and a remainder below 255: 600 becomes 255, 255, 90, and
    // an exact 255 becomes 255, 0. The third size is left out because that packet fills the rest.
    for (int i = 0; i < 2; ++i) {
        long n = h[i].bytes;
        for (; n >= 255; n -= 255) priv.push_back(255);
        priv.push_back(std::uint8_t(n));
    }
    for (const ogg_packet& p : h) priv.insert(priv.end(), p.packet, p.packet + p.bytes);

    std::int64_t lastGranule = 0;
    auto take = [&] {
        // Hands out blocks while enough samples are buffered; one chunk of input may yield none or
        // several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                VideoFrame f;
                f.data.assign(op.packet, op.packet + op.bytes);
                f.key = true;
                // A packet's granule position is the end of its samples: it starts where the last ended.
                f.timeMs = lastGranule * 1000 / rate;
                // Updated after timeMs is set, so the new end becomes the next packet's start: an
                // end at 1024 samples and 44100 Hz puts the next packet at 23 ms. A negative
                // position means none is known, and the last one is kept.
                if (op.granulepos >= 0) lastGranule = op.granulepos;
                track.packets.push_back(std::move(f));
            }
        }
    };
    const std::size_t chunk = 1024;
    for (std::size_t pos = 0; pos < frames;) {
        std::size_t n = std::min(chunk, frames - pos);
        float** buf = vorbis_analysis_buffer(&vd, int(n));
        fill(buf, pos, n);
        vorbis_analysis_wrote(&vd, int(n));
        pos += n;
        take();
    }
    // Writing zero samples marks the end of the stream, which lets the final take collect the
    // tail.
    vorbis_analysis_wrote(&vd, 0);
    take();
    // Released in reverse order of setup, as the block relies on the analysis state and that state
    // on vi.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return track;
}

std::vector<std::uint8_t> makeTestCardSoundVideo() {
    EncodeOptions o;
    o.width = kTestCardWidth;
    o.height = kTestCardHeight;
    o.fps = kTestCardFps;
    const int rate = 44100;
    // Multiplying before dividing keeps the sound as long as the pictures, to within one sample.
    const std::size_t frames = std::size_t(rate) * kTestCardFrames / kTestCardFps;
    SoundTrack sound =
        encodeVorbisTrack(2, rate, frames, 0.3f, [&](float* const* out, std::size_t first, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) {
                // Time comes from the position in the whole clip, not in the chunk, so the sine
                // runs on smoothly across chunk borders.
                double t = double(first + i) / rate;
                auto v = float(0.5 * std::sin(2 * M_PI * kTestCardToneHz * t));
                out[0][i] = v;
                out[1][i] = v;
            }
        });
    MuxOptions mux;
    mux.frameDurationMs = 1000.0 / o.fps;
    // Only a pointer is stored, so sound must outlive the muxWebm call below.
    mux.sound = &sound;
    return muxWebm(encodeFrames(o, kTestCardFrames, [](int n, int, int) { return testCardColour(n); }), o.width,
                   o.height, double(kTestCardFrames) * 1000.0 / o.fps, mux);
}

std::uint32_t testCardColour(int frame) {
    static const std::uint32_t colours[kTestCardFrames] = {0xE01010, 0x10C020, 0x1830E0, 0xF0E020, 0x20D0E0, 0xD020D0,
                                                           0xF0F0F0, 0x808080, 0xF08010, 0x602090, 0x105020, 0x101040};
    // The second remainder brings negative frames into range, since % keeps the sign in C++: frame
    // -1 picks the last colour.
    return colours[((frame % kTestCardFrames) + kTestCardFrames) % kTestCardFrames];
}

std::vector<std::uint8_t> makeTestCardVideo(VideoCodec codec) {
    EncodeOptions o;
    o.codec = codec;
    o.width = kTestCardWidth;
    o.height = kTestCardHeight;
    o.fps = kTestCardFps;
    return makeVideo(o, kTestCardFrames, [](int n, int, int) { return testCardColour(n); });
}

// Each clip goes to its own path, as required when this runs beside other tasks. The placeholder
// is 64 by 36 pixels and lasts one second, 8 frames at 8 fps.
void writeVideos(const std::filesystem::path& packRoot) {
    writeFile(packRoot / "assets/videos/daWeirdVid/dontDelete.webm", makePlaceholderVideo(64, 36, 8, 8));
    writeFile(packRoot / "assets/videos/testCard.webm", makeTestCardVideo(VideoCodec::VP8));
    writeFile(packRoot / "assets/videos/testCardVp9.webm", makeTestCardVideo(VideoCodec::VP9));
    writeFile(packRoot / "assets/videos/testCardSound.webm", makeTestCardSoundVideo());
}

}  // namespace pack
