// Fuzzes the video reader: any bytes as a WebM file through the byte source, the demuxer's index,
// the decoder, the sound track's Vorbis decoder and the drawing into a bitmap. A file is refused or
// played to its end; pictures stay within their bounds, the bitmap always holds the last picture's
// size, and sound comes as whole stereo 16-bit frames at the track's rate.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Trace.h"
#include "gfx/BitmapData.h"
#include "webm/ExtensionWebm.h"
#include "webm/VpxDecoder.h"
#include "webm/WebmIo.h"

namespace {

namespace ext = webm::extension;

class MemoryIo : public webm::WebmIo {
public:
    MemoryIo(const uint8_t* data, size_t size) : data_(data), size_(size) { create(); }
    ext::Bytes read(int length) override {
        size_t n = std::min<size_t>(length > 0 ? size_t(length) : 0, size_ - pos_);
        ext::Bytes out(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return out;
    }
    int seek(double position, int origin) override {
        double base = origin == 0 ? 0 : origin == 2 ? double(size_) : double(pos_);
        double p = base + std::trunc(position);
        pos_ = size_t(std::clamp(std::isfinite(p) ? p : 0.0, 0.0, double(size_)));
        return 0;
    }
    double tell() override { return double(pos_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::TraceCapture quiet;  // refusals are reported with trace lines; keep them off stdout
    quiet.clear();
    auto io = std::make_shared<MemoryIo>(data, size);
    // The last byte chooses sound on or off (both are reachable through the player).
    const bool sound = size > 0 && (data[size - 1] & 1) != 0;
    auto demuxer = ext::hx_webm_decoder_create(io->io, sound);
    if (!demuxer) return 0;
    const int rate = ext::soundRate(*demuxer);
    if (rate < 0 || (!sound && rate != 0)) std::abort();
    std::vector<double> info = ext::hx_webm_decoder_get_info(*demuxer);
    if (info.size() != 4) std::abort();
    if (!(info[0] >= 1 && info[0] <= ext::kMaxFrameSide && info[1] >= 1 && info[1] <= ext::kMaxFrameSide)) std::abort();
    if (!(info[2] >= 0) || !(info[3] >= 0) || !std::isfinite(info[3])) std::abort();
    if (ext::packetCount(*demuxer) > ext::kMaxIndexedPackets) std::abort();

    auto bitmap = std::make_shared<openfl::BitmapData>(int(info[0]), int(info[1]), false, 0);
    webm::VpxDecoder decoder;
    // Twice through, as a restart plays it again.
    for (int pass = 0; pass < 2; ++pass) {
        size_t steps = 0;
        while (ext::hx_webm_decoder_has_more(*demuxer)) {
            if (++steps > ext::packetCount(*demuxer)) std::abort();  // every step consumes a packet
            ext::hx_webm_decoder_step(
                *demuxer,
                [&](double time, const ext::Bytes& bytes) {
                    if (!std::isfinite(time)) std::abort();
                    decoder.decode(bytes);
                    if (decoder.getAndRenderFrame(bitmap) &&
                        (bitmap->width() < 1 || bitmap->width() > ext::kMaxFrameSide || bitmap->height() < 1 ||
                         bitmap->height() > ext::kMaxFrameSide))
                        std::abort();
                },
                [&](double time, const ext::Bytes& pcm) {
                    if (!std::isfinite(time) || rate == 0 || pcm.empty() || pcm.size() % 4 != 0) std::abort();
                });
        }
        ext::hx_webm_decoder_restart(*demuxer);
    }
    return 0;
}
