/*
 * Opens a WebM video through caller-supplied read, seek and tell callbacks, hands out its packets
 * in file order, and turns Vorbis sound into PCM and VP8 or VP9 packets into BGRA pictures.
 * hx_webm_decoder_create parses the source once and keeps only the packets' places; each
 * hx_webm_decoder_step then reads one packet and passes it to a callback. Sound arrives there
 * decoded, video does not: its bytes are meant for hx_vpx_codec_decode, followed by
 * hx_vpx_codec_get_frame. Demuxer and Decoder share no state, so restarting one leaves the other
 * as it was.
 */
#include "webm/ExtensionWebm.h"

#include <libyuv/convert_argb.h>
#include <vorbis/codec.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <webm/callback.h>
#include <webm/reader.h>
#include <webm/status.h>
#include <webm/webm_parser.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/Trace.h"

// [SECTION] Byte source
// [SECTION] Demuxer: the packet index built at open
// [SECTION] Sound: the Vorbis track decoded to PCM
// [SECTION] Decoder and picture conversion

namespace webm::extension {

// [SECTION] Byte source

struct Io {
    // Any of the three may be empty after detachIo, so they are tested before use;
    // hx_webm_decoder_create refuses an Io that lacks one.
    ReadCallback read;
    // The second argument is the origin: 0 counts from the start, 2 from the end.
    SeekCallback seek;
    TellCallback tell;
};

std::shared_ptr<Io> hx_create_io(ReadCallback read, SeekCallback seek, TellCallback tell) {
    auto io = std::make_shared<Io>();
    io->read = std::move(read);
    io->seek = std::move(seek);
    io->tell = std::move(tell);
    return io;
}

// Drops the callbacks and whatever they hold, while the Io object stays alive for the demuxers
// that share it. Their next step finds no read callback and ends the stream.
void detachIo(Io& io) {
    io.read = nullptr;
    io.seek = nullptr;
    io.tell = nullptr;
}

namespace {

// Where the byte source stands, or -1 when it gives no usable position.
double tellOf(Io& io) {
    // NaN, infinite and negative positions all become -1, so the caller needs a single comparison.
    double p = io.tell ? io.tell() : -1;
    return std::isfinite(p) && p >= 0 ? p : -1;
}

// The parser's view of the byte source: reads and skips through the callbacks, never past `size`.
class IoReader : public ::webm::Reader {
public:
    // Holds a reference, so the Io must outlive the reader, and expects the source to stand at
    // byte 0, where pos_ starts.
    IoReader(Io& io, std::uint64_t size) : io_(io), size_(size) {}

    ::webm::Status Read(std::size_t wanted, std::uint8_t* buffer, std::uint64_t* got) override {
        *got = 0;
        // pos_ is capped at size_ first, so the unsigned subtraction cannot wrap.
        std::uint64_t left = size_ - std::min(pos_, size_);
        // One call asks for at most 16,777,216 bytes, which fits the callback's int. A request for
        // 20,000,000 with that much left is answered with 16,777,216 and kOkPartial, and the
        // parser asks again for the rest.
        std::size_t n = std::size_t(std::min<std::uint64_t>(std::min<std::uint64_t>(wanted, left), 1u << 24));
        if (n == 0) return ::webm::Status(::webm::Status::kEndOfFile);
        Bytes bytes = io_.read(int(n));
        // The smaller of what came and what was asked, so the copy stays inside the parser's
        // buffer.
        std::size_t k = std::min(bytes.size(), n);
        // A source that runs dry before its measured size counts as ended; a partial result of
        // zero bytes could make the parser ask for ever.
        if (k == 0) return ::webm::Status(::webm::Status::kEndOfFile);
        std::memcpy(buffer, bytes.data(), k);
        pos_ += k;
        // A source that handed back more than asked is put back where the parser stands.
        if (bytes.size() > n) io_.seek(double(pos_), 0);
        *got = k;
        return ::webm::Status(k == wanted ? ::webm::Status::kOkCompleted : ::webm::Status::kOkPartial);
    }

    ::webm::Status Skip(std::uint64_t wanted, std::uint64_t* skipped) override {
        *skipped = 0;
        std::uint64_t left = size_ - std::min(pos_, size_);
        std::uint64_t n = std::min(wanted, left);
        if (n == 0) return ::webm::Status(::webm::Status::kEndOfFile);
        pos_ += n;
        // The seek is absolute, from the count kept here, so it does not depend on where the
        // source happens to stand.
        io_.seek(double(pos_), 0);
        *skipped = n;
        return ::webm::Status(n == wanted ? ::webm::Status::kOkCompleted : ::webm::Status::kOkPartial);
    }

    std::uint64_t Position() const override { return pos_; }

private:
    Io& io_;
    std::uint64_t size_;
    std::uint64_t pos_ = 0;
};

}  // namespace

// [SECTION] Demuxer: the packet index built at open

namespace {

// The place of one packet, not its bytes, so the index stays small however large the video is.
struct Packet {
    double time = 0;  // seconds
    std::uint64_t position = 0;
    std::uint32_t size = 0;
    bool audio = false;
};

// Collects the header and the packets' places while the parser runs over the whole file once;
// the packets' bytes are skipped, so opening reads only the element headers.
class IndexBuilder : public ::webm::Callback {
public:
    // With sound false no audio track is ever chosen, so its blocks are skipped and never enter
    // the index.
    IndexBuilder(std::uint64_t fileSize, bool sound) : fileSize_(fileSize), sound_(sound) {}

    // Stays false when the parse fails before an EBML header is read, so this also catches files
    // of another kind.
    bool isWebm = false;
    // 0 stands for no track found, which is why OnTrackEntry turns down tracks numbered 0.
    std::uint64_t videoTrack = 0, audioTrack = 0;
    std::vector<std::uint8_t> audioHeaders;  // the Vorbis track's CodecPrivate
    std::uint64_t width = 0, height = 0, frameDurationNs = 0;
    // Nanoseconds per tick; the starting value makes a tick one millisecond.
    std::uint64_t timecodeScale = 1000000;
    double durationTicks = 0;
    bool indexFull = false;
    std::size_t oversized = 0;
    std::vector<Packet> packets;

    ::webm::Status OnEbml(const ::webm::ElementMetadata&, const ::webm::Ebml& ebml) override {
        isWebm = ebml.doc_type.value() == "webm";
        // Anything else is refused before its body is read.
        return ok(isWebm);
    }

    ::webm::Status OnInfo(const ::webm::ElementMetadata&, const ::webm::Info& info) override {
        // A scale of 0 would put every packet at time 0, so the starting value is kept instead.
        if (info.timecode_scale.value() > 0) timecodeScale = info.timecode_scale.value();
        if (info.duration.is_present()) durationTicks = info.duration.value();
        return ok(true);
    }

    ::webm::Status OnTrackEntry(const ::webm::ElementMetadata&, const ::webm::TrackEntry& t) override {
        const std::string& codec = t.codec_id.value();
        if (t.track_type.value() == ::webm::TrackType::kVideo && videoTrack == 0 && t.track_number.value() != 0 &&
            (codec == "V_VP8" || codec == "V_VP9")) {
            // The first video track in a playable codec wins. One in another codec leaves
            // videoTrack at 0, so a later VP8 or VP9 track can still be taken.
            videoTrack = t.track_number.value();
            width = t.video.value().pixel_width.value();
            height = t.video.value().pixel_height.value();
            frameDurationNs = t.default_duration.value();
        } else if (sound_ && t.track_type.value() == ::webm::TrackType::kAudio && audioTrack == 0 &&
                   t.track_number.value() != 0) {
            if (codec == "A_VORBIS") {
                audioTrack = t.track_number.value();
                audioHeaders = t.codec_private.value();
            } else if (!refusedAudio_) {
                // audioTrack stays 0 here, so a later Vorbis track is still accepted. The flag
                // limits the message to one per file, and substr bounds the text taken from it.
                refusedAudio_ = true;
                TRACE("video: sound in " + codec.substr(0, 32) + " is not played (Vorbis only)");
            }
        }
        return ok(true);
    }

    ::webm::Status OnClusterBegin(const ::webm::ElementMetadata&, const ::webm::Cluster& cluster,
                                  ::webm::Action* action) override {
        // Block times count from their cluster's time, so it is kept for OnFrame.
        clusterTime_ = cluster.timecode.value();
        *action = ::webm::Action::kRead;
        return ok(true);
    }

    ::webm::Status OnSimpleBlockBegin(const ::webm::ElementMetadata&, const ::webm::SimpleBlock& block,
                                      ::webm::Action* action) override {
        return beginBlock(block, action);
    }

    ::webm::Status OnBlockBegin(const ::webm::ElementMetadata&, const ::webm::Block& block,
                                ::webm::Action* action) override {
        return beginBlock(block, action);
    }

    ::webm::Status OnFrame(const ::webm::FrameMetadata& frame, ::webm::Reader* reader,
                           std::uint64_t* remaining) override {
        if (packets.size() >= kMaxIndexedPackets) {
            // kWouldBlock makes Feed return early with the packets gathered so far. The flag lets
            // hx_webm_decoder_create tell this stop from a damaged file, since the status is not a
            // completed one in either case.
            indexFull = true;
            return ::webm::Status(::webm::Status::kWouldBlock);
        }
        // Only whole packets inside the file are kept.
        if (frame.size > kMaxPacketBytes) {
            // Only counted; the parse goes on past it. The range test that follows subtracts the
            // position from fileSize_ instead of adding the size to it, because a huge sum could
            // wrap and pass.
            ++oversized;
        } else if (frame.position <= fileSize_ && frame.size <= fileSize_ - frame.position) {
            // The block time is signed, so a frame may precede its cluster's time: cluster 5000
            // and block -40 give 4960 ticks, which is 4.96 seconds at the starting scale.
            double ticks = double(std::int64_t(clusterTime_)) + double(blockTime_);
            double t = ticks * double(timecodeScale) / 1e9;
            // Appended in file order and never sorted by time; hx_webm_decoder_step plays in this
            // order.
            packets.push_back({std::isfinite(t) ? t : 0.0, frame.position, std::uint32_t(frame.size), blockIsAudio_});
        }
        // The frame's bytes must be used up before success is reported, also for a frame that was
        // not kept. The inherited Skip does it through IoReader::Skip, which only seeks.
        return Skip(reader, remaining);
    }

private:
    // kInvalidElementValue is an error to the parser, so a false here ends the whole run.
    static ::webm::Status ok(bool yes) {
        return ::webm::Status(yes ? ::webm::Status::kOkCompleted : ::webm::Status::kInvalidElementValue);
    }

    ::webm::Status beginBlock(const ::webm::Block& block, ::webm::Action* action) {
        // The tests against 0 keep a block numbered 0 from matching a track that was never found.
        bool video = videoTrack != 0 && block.track_number == videoTrack;
        bool audio = audioTrack != 0 && block.track_number == audioTrack;
        // OnFrame is not told the track, so the block's kind and time are left here for it.
        // Several frames laced into one block share both.
        blockIsAudio_ = audio;
        blockTime_ = block.timecode;
        *action = video || audio ? ::webm::Action::kRead : ::webm::Action::kSkip;
        return ok(true);
    }

    std::uint64_t fileSize_;
    bool sound_;
    bool refusedAudio_ = false;
    std::uint64_t clusterTime_ = 0;
    std::int16_t blockTime_ = 0;
    bool blockIsAudio_ = false;
};

}  // namespace

// [SECTION] Sound: the Vorbis track decoded to PCM

namespace {

// One Vorbis stream: the three headers from the track's CodecPrivate, then packets to PCM in the
// player's format (interleaved stereo signed 16-bit little-endian at the stream's rate).
class VorbisTrack {
public:
    // Both structures must be initialised before open parses headers into them, and the destructor
    // clears them whether or not open succeeded.
    VorbisTrack() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~VorbisTrack() {
        // The block and the synthesis state exist only after a successful open. They go in reverse
        // order of creation, since the block refers to the state and the state to info_.
        if (ready_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    // block_ points at dsp_ and dsp_ at info_, so a copied object would still point into the old
    // one.
    VorbisTrack(const VorbisTrack&) = delete;
    VorbisTrack& operator=(const VorbisTrack&) = delete;

    // False with the reason when the headers are not three Vorbis headers (Xiph lacing).
    bool open(const std::vector<std::uint8_t>& priv, std::string& why) {
        std::size_t at = 1, sizes[3] = {0, 0, 0};
        // The first byte is the number of packets less one, so three headers give 2.
        if (priv.empty() || priv[0] != 2) {
            why = "its headers are not three Vorbis headers";
            return false;
        }
        // Only the first two sizes are written out, each as a run of 255s closed by a smaller
        // byte: 255, 45 means 300. The third header takes whatever is left.
        for (int i = 0; i < 2; ++i) {
            std::size_t n = 0;
            while (at < priv.size() && priv[at] == 255) n += 255, ++at;
            if (at >= priv.size()) {
                why = "its headers are cut short";
                return false;
            }
            sizes[i] = n + priv[at++];
        }
        // Must come before the subtraction below, which would wrap if the two sizes exceeded the
        // bytes left.
        if (sizes[0] + sizes[1] > priv.size() - at) {
            why = "its headers are cut short";
            return false;
        }
        sizes[2] = priv.size() - at - sizes[0] - sizes[1];
        for (int i = 0; i < 3; ++i) {
            ogg_packet op{};
            // ogg_packet wants a mutable pointer, but libvorbis only reads the header bytes.
            op.packet = const_cast<unsigned char*>(priv.data() + at);
            op.bytes = long(sizes[i]);
            // libvorbis accepts the identification header only when it is marked as the beginning
            // of the stream.
            op.b_o_s = i == 0;
            op.packetno = i;
            at += sizes[i];
            if (vorbis_synthesis_headerin(&info_, &comment_, &op) != 0) {
                why = "its Vorbis header " + std::to_string(i + 1) + " does not read";
                return false;
            }
        }
        // decode reads pcm[0] without a test, so a stream without channels has to stop here. The
        // upper limit also lets rate() narrow to int without loss.
        if (info_.channels < 1 || info_.rate < 1000 || info_.rate > 384000) {
            why = "its format (" + std::to_string(info_.channels) + " channels at " + std::to_string(info_.rate) +
                  " Hz) is not played";
            return false;
        }
        // The synthesis state is built from the parsed headers and the block from that state.
        // ready_ is set last, so decode and the destructor never touch a half-built decoder.
        if (vorbis_synthesis_init(&dsp_, &info_) != 0) {
            why = "the Vorbis decoder failed to start";
            return false;
        }
        vorbis_block_init(&dsp_, &block_);
        ready_ = true;
        return true;
    }

    int rate() const { return int(info_.rate); }

    // The packet's samples; none for a packet that does not decode (the first few are traced).
    Bytes decode(const Bytes& packet) {
        Bytes out;
        if (!ready_ || packet.empty()) return out;
        ogg_packet op{};
        op.packet = const_cast<unsigned char*>(packet.data());
        op.bytes = long(packet.size());
        // Numbering continues after the headers, which were packets 0 to 2.
        op.packetno = packetNo_++;
        op.granulepos = -1;  // the container gives times, not sample positions
        // The first call decodes into block_, the second adds the block to the running overlap in
        // dsp_. A failure costs this packet only; the stream stays usable.
        if (vorbis_synthesis(&block_, &op) != 0 || vorbis_synthesis_blockin(&dsp_, &block_) != 0) {
            if (complaints_ < 4) TRACE("video: a sound packet does not decode");
            ++complaints_;
            return out;
        }
        float** pcm = nullptr;
        int frames = 0;
        // Asks again until nothing is ready. Vorbis overlaps neighbouring blocks, so the first
        // packet after a start or restart gives no samples, and an empty result is not an error in
        // itself.
        while ((frames = vorbis_synthesis_pcmout(&dsp_, &pcm)) > 0) {
            const int ch = info_.channels;
            // Vorbis channel order: with 3, 5 or more channels the centre is second and the front
            // right third; the centre is mixed into both sides.
            const int right = ch == 1 ? 0 : (ch == 2 || ch == 4) ? 1 : 2;
            // Six channels give left 0, centre 1 and right 2. Four are front left, front right and
            // two rears, so there is no centre. Mono uses channel 0 for both sides, and channels
            // beyond the front ones are left out.
            const bool centre = ch == 3 || ch >= 5;
            for (int i = 0; i < frames; ++i) {
                // 0.7071 is about one over the square root of two, which splits the centre's power
                // evenly between the sides. The sum can pass 1; putSample limits it.
                float c = centre ? pcm[1][i] * 0.7071f : 0.0f;
                putSample(out, pcm[0][i] + c);
                putSample(out, pcm[right][i] + c);
            }
            // Marks the samples as used; without it vorbis_synthesis_pcmout would offer the same
            // ones again and the loop would not end.
            vorbis_synthesis_read(&dsp_, frames);
        }
        return out;
    }

    // The next packet starts the stream again.
    void restart() {
        // Forgets the overlap from the old place, so it does not mix into the first sound after
        // the jump. The headers stay loaded.
        if (ready_) vorbis_synthesis_restart(&dsp_);
        packetNo_ = 3;
    }

private:
    static void putSample(Bytes& out, float v) {
        // Clamped before scaling so the result fits 16 bits: 1.5 becomes 32767, -1 becomes -32767
        // and 0.5 becomes 16384.
        auto s = std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        // Written low byte first by hand, so the output does not depend on the machine's byte
        // order.
        out.push_back(std::uint8_t(std::uint16_t(s) & 0xFF));
        out.push_back(std::uint8_t(std::uint16_t(s) >> 8));
    }

    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    bool ready_ = false;
    std::int64_t packetNo_ = 3;
    int complaints_ = 0;
};

}  // namespace

// One opened file and the place in it. The packet list is settled before hx_webm_decoder_create
// returns; after that only next and the sound decoder's state change.
struct Demuxer {
    std::shared_ptr<Io> io;
    std::vector<Packet> packets;
    std::size_t next = 0;
    // frameRate and duration stay 0 when the file does not give them.
    double width = 0, height = 0, frameRate = 0, duration = 0;
    std::unique_ptr<VorbisTrack> sound;  // null when sound is off or the file has no playable sound
};

// Returns null without a usable source, WebM header, video track or picture size. Anything that
// goes wrong later costs less: a parse that breaks off keeps the packets found so far, and
// unreadable sound headers cost only the sound.
std::shared_ptr<Demuxer> hx_webm_decoder_create(const std::shared_ptr<Io>& io, bool soundEnabled) {
    if (!io || !io->read || !io->seek || !io->tell) {
        TRACE("video: no byte source");
        return nullptr;
    }
    // The size is the position after seeking to the end. The source must go back to 0 before the
    // parse, because IoReader counts from there.
    io->seek(0, 2);
    double end = tellOf(*io);
    io->seek(0, 0);
    if (end <= 0) {
        TRACE("video: the file is empty or cannot be measured");
        return nullptr;
    }
    IndexBuilder index(std::uint64_t(end), soundEnabled);
    IoReader reader(*io, std::uint64_t(end));
    ::webm::WebmParser parser;
    ::webm::Status status = parser.Feed(&index, &reader);
    // These tests look at what was collected, not at status, since a file with a broken tail fails
    // to parse completely but is still playable.
    if (!index.isWebm) {
        TRACE("video: not a WebM file");
        return nullptr;
    }
    if (index.videoTrack == 0) {
        TRACE("video: the file has no VP8 or VP9 video track");
        return nullptr;
    }
    if (index.width == 0 || index.height == 0 || index.width > std::uint64_t(kMaxFrameSide) ||
        index.height > std::uint64_t(kMaxFrameSide)) {
        TRACE("video: picture size " + std::to_string(index.width) + "x" + std::to_string(index.height) +
              " is out of bounds (1 to " + std::to_string(kMaxFrameSide) + " a side)");
        return nullptr;
    }
    if (index.indexFull)
        TRACE("video: only the first " + std::to_string(kMaxIndexedPackets) + " packets are played");
    else if (!status.completed_ok())
        TRACE("video: the file ends early or is damaged; " + std::to_string(index.packets.size()) +
              " packets before that are played");
    if (index.oversized > 0) TRACE("video: " + std::to_string(index.oversized) + " oversized packets skipped");

    auto d = std::make_shared<Demuxer>();
    d->io = io;
    d->packets = std::move(index.packets);
    d->width = double(index.width);
    d->height = double(index.height);
    // A frame duration of 40,000,000 ns gives 25 frames a second. The file's length is converted
    // like the packet times: 5000 ticks at a scale of 1,000,000 are 5 seconds.
    if (index.frameDurationNs > 0) d->frameRate = 1e9 / double(index.frameDurationNs);
    double seconds = index.durationTicks * double(index.timecodeScale) / 1e9;
    d->duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    if (index.audioTrack != 0) {
        // Moved into the demuxer only once open has succeeded, so a null sound is all that later
        // code has to test.
        auto track = std::make_unique<VorbisTrack>();
        std::string why;
        if (track->open(index.audioHeaders, why))
            d->sound = std::move(track);
        else
            TRACE("video: the sound is not played: " + why);
    }
    if (!d->sound) {
        // Without a decoder the sound packets are left out of the stream.
        auto& p = d->packets;
        // Keeps the order of the video packets. hx_webm_decoder_has_more and packetCount then
        // count video alone.
        p.erase(std::remove_if(p.begin(), p.end(), [](const Packet& k) { return k.audio; }), p.end());
    }
    return d;
}

// Width, height, frames per second and length in seconds, in that order.
std::vector<double> hx_webm_decoder_get_info(const Demuxer& d) { return {d.width, d.height, d.frameRate, d.duration}; }

// 0 means that the stream carries no sound.
int soundRate(const Demuxer& d) { return d.sound ? d.sound->rate() : 0; }

bool hx_webm_decoder_has_more(const Demuxer& d) { return d.next < d.packets.size(); }

// Takes one packet per call and may call neither callback, for instance when the packet cannot be
// read whole or gives no samples yet. Loop on hx_webm_decoder_has_more, not on whether something
// arrived.
void hx_webm_decoder_step(Demuxer& d, const PacketCallback& video, const PacketCallback& audio) {
    if (d.next >= d.packets.size()) return;
    if (!d.io->read || !d.io->seek) {
        TRACE("video: the byte source is gone; the stream ends here");
        // Jumping to the end makes hx_webm_decoder_has_more false, so the caller's loop stops
        // instead of repeating this message.
        d.next = d.packets.size();
        return;
    }
    // next moves on before the read, so a packet that fails is not tried again.
    const Packet p = d.packets[d.next++];
    // Other data lies between the packets and a restart resets only the index, so every packet is
    // sought by its own position.
    d.io->seek(double(p.position), 0);
    Bytes bytes = d.io->read(int(p.size));
    if (bytes.size() != p.size) {
        TRACE("video: packet at byte " + std::to_string(p.position) + " could not be read whole");
        return;
    }
    if (!p.audio) {
        if (video) video(p.time, bytes);
        return;
    }
    if (!d.sound) return;
    Bytes pcm = d.sound->decode(bytes);
    if (!pcm.empty() && audio) audio(p.time, pcm);
}

// No seek is needed, as the next step does its own.
void hx_webm_decoder_restart(Demuxer& d) {
    d.next = 0;
    if (d.sound) d.sound->restart();
}

std::size_t packetCount(const Demuxer& d) { return d.packets.size(); }

// [SECTION] Decoder and picture conversion

struct Decoder {
    vpx_codec_ctx_t ctx{};
    // True once ctx has been initialised; the destructor and hx_vpx_codec_get_frame rely on it
    // before touching ctx.
    bool ready = false;
    int complaints = 0;
    Decoder() = default;
    // Two copies would each destroy the same codec context.
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() {
        if (ready) vpx_codec_destroy(&ctx);
    }
};

namespace {

// A broken video would trace on every frame: the first few problems are enough.
void complain(Decoder& d, const std::string& what) {
    // The first four problems are traced and the fifth brings only the closing notice. The counter
    // then rests at 5, so nothing more is said.
    if (d.complaints < 4) TRACE("video: " + what);
    if (d.complaints == 4) TRACE("video: further decoding problems are not reported");
    if (d.complaints <= 4) ++d.complaints;
}

// Size of a key frame as its header gives it, when `iface` takes it as one.
bool peekKeyFrame(vpx_codec_iface_t* iface, const Bytes& data, unsigned& w, unsigned& h) {
    vpx_codec_stream_info_t si;
    std::memset(&si, 0, sizeof si);
    // libvpx expects the caller to fill in the structure's size before the call.
    si.sz = sizeof si;
    // Reads the header only and needs no decoder. A frame that is understood but is not a key
    // frame also gives false.
    if (vpx_codec_peek_stream_info(iface, data.data(), unsigned(data.size()), &si) != VPX_CODEC_OK || !si.is_kf)
        return false;
    w = si.w;
    h = si.h;
    return true;
}

// Chooses by colour space and by full or limited range. A space that is unspecified or not listed
// is treated as BT.601.
const libyuv::YuvConstants* matrixOf(const vpx_image_t& img) {
    bool full = img.range == VPX_CR_FULL_RANGE;
    switch (img.cs) {
        case VPX_CS_BT_709: return full ? &libyuv::kYuvF709Constants : &libyuv::kYuvH709Constants;
        case VPX_CS_BT_2020: return full ? &libyuv::kYuvV2020Constants : &libyuv::kYuv2020Constants;
        default: return full ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
    }
}

// Converts one picture to BGRA; false with the reason when its layout is not one of those handled.
bool convert(const vpx_image_t& img, Frame& out, std::string& why) {
    const int w = int(img.d_w), h = int(img.d_h);
    // RGB can come in the planar 4:4:4 layout, which the switch below would accept and convert as
    // if it were YUV, so it is turned away first.
    if (img.cs == VPX_CS_SRGB) {
        why = "RGB pictures are not shown";
        return false;
    }
    const libyuv::YuvConstants* m = matrixOf(img);
    out.width = w;
    out.height = h;
    // Widened before multiplying so the byte count is not computed in int. The caller has already
    // limited both sides to kMaxFrameSide.
    out.pixels.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    std::uint8_t* dst = out.pixels.data();
    const int ds = w * 4;
    const bool high = (img.fmt & VPX_IMG_FMT_HIGHBITDEPTH) != 0;
    // High bit depth is a flag on top of the layout, so with the flag removed both branches can
    // use the same names.
    const auto base = vpx_img_fmt_t(img.fmt & ~VPX_IMG_FMT_HIGHBITDEPTH);
    // Keeps -1 when no case below fits, so an unhandled layout and a failed conversion end in the
    // same message.
    int rc = -1;
    if (!high) {
        const std::uint8_t* y = img.planes[VPX_PLANE_Y];
        const std::uint8_t* u = img.planes[VPX_PLANE_U];
        const std::uint8_t* v = img.planes[VPX_PLANE_V];
        const int sy = img.stride[VPX_PLANE_Y], su = img.stride[VPX_PLANE_U], sv = img.stride[VPX_PLANE_V];
        switch (base) {
            case VPX_IMG_FMT_I420:
            // libyuv's ARGB lies in memory as B, G, R, A. The planes are fetched by name, so the
            // swapped chroma order of YV12 needs no call of its own.
            case VPX_IMG_FMT_YV12: rc = libyuv::I420ToARGBMatrix(y, sy, u, su, v, sv, dst, ds, m, w, h); break;
            case VPX_IMG_FMT_I422: rc = libyuv::I422ToARGBMatrix(y, sy, u, su, v, sv, dst, ds, m, w, h); break;
            case VPX_IMG_FMT_I444: rc = libyuv::I444ToARGBMatrix(y, sy, u, su, v, sv, dst, ds, m, w, h); break;
            default: break;
        }
    } else {
        // 16-bit samples: strides in samples.
        const auto* y = reinterpret_cast<const std::uint16_t*>(img.planes[VPX_PLANE_Y]);
        const auto* u = reinterpret_cast<const std::uint16_t*>(img.planes[VPX_PLANE_U]);
        const auto* v = reinterpret_cast<const std::uint16_t*>(img.planes[VPX_PLANE_V]);
        // libvpx gives strides in bytes, while these libyuv functions count samples: 3840 bytes
        // are 1920 samples.
        const int sy = img.stride[VPX_PLANE_Y] / 2, su = img.stride[VPX_PLANE_U] / 2, sv = img.stride[VPX_PLANE_V] / 2;
        // At 10 bits three layouts are handled, at 12 bits only I420.
        if (img.bit_depth == 10) {
            switch (base) {
                case VPX_IMG_FMT_I420: rc = libyuv::I010ToARGBMatrix(y, sy, u, su, v, sv, dst, ds, m, w, h); break;
                case VPX_IMG_FMT_I422: rc = libyuv::I210ToARGBMatrix(y, sy, u, su, v, sv, dst, ds, m, w, h); break;
                case VPX_IMG_FMT_I444: rc = libyuv::I410ToARGBMatrix(y, sy, u, su, v, sv, dst, ds, m, w, h); break;
                default: break;
            }
        } else if (img.bit_depth == 12 && base == VPX_IMG_FMT_I420) {
            rc = libyuv::I012ToARGBMatrix(y, sy, u, su, v, sv, dst, ds, m, w, h);
        }
    }
    if (rc != 0) {
        why = "pixel format " + std::to_string(int(img.fmt)) + " at " + std::to_string(img.bit_depth) +
              " bits is not shown";
        return false;
    }
    return true;
}

}  // namespace

std::string hx_vpx_codec_iface_name() {
    return std::string(vpx_codec_iface_name(vpx_codec_vp8_dx())) + ", " + vpx_codec_iface_name(vpx_codec_vp9_dx());
}

// No codec is chosen yet; the first usable key frame decides it in hx_vpx_codec_decode.
std::shared_ptr<Decoder> hx_vpx_codec_dec_init() { return std::make_shared<Decoder>(); }

void hx_vpx_codec_decode(Decoder& d, const Bytes& data) {
    if (data.empty() || data.size() > kMaxPacketBytes) return;
    unsigned w = 0, h = 0;
    // Stays null for frames between key frames, which is normal once the decoder runs.
    vpx_codec_iface_t* iface = nullptr;
    if (peekKeyFrame(vpx_codec_vp8_dx(), data, w, h))
        iface = vpx_codec_vp8_dx();
    else if (peekKeyFrame(vpx_codec_vp9_dx(), data, w, h))
        iface = vpx_codec_vp9_dx();
    // A key frame announces its size: refuse an oversized one before it is decoded.
    if (iface && (w == 0 || h == 0 || w > unsigned(kMaxFrameSide) || h > unsigned(kMaxFrameSide))) {
        complain(d, "key frame of " + std::to_string(w) + "x" + std::to_string(h) + " is out of bounds");
        return;
    }
    if (!d.ready) {
        // Decoding can only begin at a key frame, and that frame also tells which codec to start.
        // The choice then holds for the life of the Decoder.
        if (!iface) {
            complain(d, "frame skipped: no VP8 or VP9 key frame yet");
            return;
        }
        vpx_codec_dec_cfg_t cfg{};
        cfg.threads = 1;
        if (vpx_codec_dec_init(&d.ctx, iface, &cfg, 0) != VPX_CODEC_OK) {
            complain(d, "the decoder failed to start");
            return;
        }
        d.ready = true;
    }
    // A failure is reported and nothing else: the decoder stays ready and takes the next packet.
    if (vpx_codec_decode(&d.ctx, data.data(), unsigned(data.size()), nullptr, 0) != VPX_CODEC_OK) {
        // The detail may be null, so it is tested before it is added to the message.
        const char* detail = vpx_codec_error_detail(&d.ctx);
        complain(d, std::string("frame does not decode: ") + vpx_codec_error(&d.ctx) +
                        (detail ? std::string(" (") + detail + ")" : ""));
    }
}

std::optional<Frame> hx_vpx_codec_get_frame(Decoder& d) {
    if (!d.ready) return std::nullopt;
    vpx_codec_iter_t it = nullptr;
    // Every waiting picture is taken and only the last kept, so after several decodes or a packet
    // with more than one picture the older ones are dropped. The image belongs to the decoder,
    // which is why convert copies it into a Frame.
    const vpx_image_t* newest = nullptr;
    while (const vpx_image_t* img = vpx_codec_get_frame(&d.ctx, &it)) newest = img;
    if (!newest) return std::nullopt;
    // Checked again because VP9 can change the picture size on a frame that is not a key frame,
    // which the test before decoding does not see. These sides decide how much convert allocates.
    if (newest->d_w == 0 || newest->d_h == 0 || newest->d_w > unsigned(kMaxFrameSide) ||
        newest->d_h > unsigned(kMaxFrameSide)) {
        complain(d,
                 "picture of " + std::to_string(newest->d_w) + "x" + std::to_string(newest->d_h) + " is out of bounds");
        return std::nullopt;
    }
    Frame f;
    std::string why;
    if (!convert(*newest, f, why)) {
        complain(d, why);
        return std::nullopt;
    }
    return f;
}

}  // namespace webm::extension
