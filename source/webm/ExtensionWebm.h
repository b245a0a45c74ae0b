#pragma once
// The native video module ("extension-webm"): a WebM demuxer on libwebm's callback parser and a
// VP8/VP9 decoder on libvpx, reached through ten primitives. Decoded pictures come back as BGRA
// bytes (libyuv's conversions). Handles are opaque; every call comes from the main thread, and the
// byte-source and packet callbacks run during the calls that need them.
//
// Input comes with mods, so it is bounded: a picture is at most kMaxFrameSide a side, the packet
// index built at open holds at most kMaxIndexedPackets packets of at most kMaxPacketBytes each.
// Bad input gives a trace line and a null handle or no picture, never a crash.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace webm::extension {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kMaxFrameSide = 4096;
inline constexpr std::size_t kMaxIndexedPackets = std::size_t(1) << 20;
inline constexpr std::uint64_t kMaxPacketBytes = std::uint64_t(32) << 20;

struct Io;
struct Demuxer;
struct Decoder;

// The byte source's callbacks: read up to `length` bytes at the current position; move to
// `position` counted from the start (origin 0), the end (2) or the current position (other);
// the current position.
using ReadCallback = std::function<Bytes(int length)>;
using SeekCallback = std::function<int(double position, int origin)>;
using TellCallback = std::function<double()>;
// One demuxed packet: its time stamp in seconds and its bytes.
using PacketCallback = std::function<void(double time, const Bytes& data)>;

// A decoded picture: entries 0 and 1 its size, entry 2 its pixels (BGRA bytes, width*height*4,
// rows top first, alpha 255).
struct Frame {
    int width = 0;
    int height = 0;
    Bytes pixels;
};

std::shared_ptr<Io> hx_create_io(ReadCallback read, SeekCallback seek, TellCallback tell);
// Drops the callbacks (their object is going away): a demuxer still holding the handle then finds
// its stream at an end.
void detachIo(Io& io);

// Opens the stream: reads the header and builds the index of the first VP8 or VP9 video track's
// packets (and, with sound enabled, of the first audio track's when it is Vorbis; another codec is
// left out with a trace line). Null with a trace line when the
// bytes are not a WebM with such a track of a usable size. A file damaged part way keeps the
// packets before the damage, with a trace line.
std::shared_ptr<Demuxer> hx_webm_decoder_create(const std::shared_ptr<Io>& io, bool soundEnabled);
// [width, height, frame rate, duration in seconds]; the frame rate is 0 when the track gives no
// frame duration and the duration 0 when the file gives none.
std::vector<double> hx_webm_decoder_get_info(const Demuxer& demuxer);
// The sample rate of the sound the demuxer delivers; 0 when it delivers none (sound off, no Vorbis
// track, or one whose headers do not read).
int soundRate(const Demuxer& demuxer);
bool hx_webm_decoder_has_more(const Demuxer& demuxer);
// Reads the next packet and hands it to `video` (compressed) or `audio`: a sound packet is decoded
// and handed over as PCM, interleaved stereo signed 16-bit little-endian at soundRate()
// (mono is doubled; more channels give the front pair with the centre mixed in). A packet that
// cannot be read whole is dropped with a trace line; one that gives no samples is not handed over.
void hx_webm_decoder_step(Demuxer& demuxer, const PacketCallback& video, const PacketCallback& audio);
// The next step starts again from the first packet.
void hx_webm_decoder_restart(Demuxer& demuxer);

std::string hx_vpx_codec_iface_name();
// A fresh decoder; it takes VP8 or VP9 from the first key frame it is given.
std::shared_ptr<Decoder> hx_vpx_codec_dec_init();
// Decodes one compressed frame; a frame that does not decode gives a trace line (the first few).
void hx_vpx_codec_decode(Decoder& decoder, const Bytes& data);
// The newest picture decoded since the last call, converted; nullopt when none is ready, or with a
// trace line when its size or pixel format cannot be shown.
std::optional<Frame> hx_vpx_codec_get_frame(Decoder& decoder);

// Packets in the index of an open demuxer (for tests and tools).
std::size_t packetCount(const Demuxer& demuxer);

}  // namespace webm::extension
