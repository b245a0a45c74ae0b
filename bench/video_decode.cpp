// Background-video decoding: a 1280 x 720 VP8 clip at 30 fps read through the byte source, the
// demuxer, the decoder and the conversion into the player's bitmap, as the player does each display
// frame. "core_share" is the share of one core that keeping up with 30 frames a second costs
// (the thread's CPU time per frame x 30 / 1 s, so a loaded machine does not inflate it);
// "ms_per_frame" is that CPU time per frame. The demuxer's open (the packet index) is timed apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "gfx/BitmapData.h"
#include "video/WebmWriter.h"
#include "webm/ExtensionWebm.h"
#include "webm/VpxDecoder.h"
#include "webm/WebmIo.h"

namespace {

namespace ext = webm::extension;

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr int kWidth = 1280, kHeight = 720, kFps = 30, kFrames = 90;

class MemoryIo : public webm::WebmIo {
public:
    explicit MemoryIo(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) { create(); }
    ext::Bytes read(int length) override {
        std::size_t n = std::min<std::size_t>(length > 0 ? std::size_t(length) : 0, bytes_.size() - pos_);
        ext::Bytes out(bytes_.begin() + std::ptrdiff_t(pos_), bytes_.begin() + std::ptrdiff_t(pos_ + n));
        pos_ += n;
        return out;
    }
    int seek(double position, int origin) override {
        double base = origin == 0 ? 0 : origin == 2 ? double(bytes_.size()) : double(pos_);
        pos_ = std::size_t(std::clamp(base + std::trunc(position), 0.0, double(bytes_.size())));
        return 0;
    }
    double tell() override { return double(pos_); }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_ = 0;
};

// Three seconds of moving gradients and bars, so that every frame has motion to decode.
const std::vector<std::uint8_t>& clip() {
    static const std::vector<std::uint8_t> bytes = [] {
        pack::EncodeOptions o;
        o.codec = pack::VideoCodec::VP8;
        o.width = kWidth;
        o.height = kHeight;
        o.fps = kFps;
        o.bitrateKbps = 2500;
        return pack::makeVideo(o, kFrames, [](int n, int x, int y) {
            auto r = std::uint32_t((x + n * 7) & 0xFF), g = std::uint32_t((y * 2 + n * 3) & 0xFF);
            auto b = std::uint32_t(((x / 40 + y / 40 + n / 3) & 1) ? 0xE0 : 0x20);
            return r << 16 | g << 8 | b;
        });
    }();
    return bytes;
}

void BM_VideoOpen720p(benchmark::State& state) {
    const auto& bytes = clip();
    for (auto _ : state) {
        auto io = std::make_shared<MemoryIo>(bytes);
        auto demuxer = ext::hx_webm_decoder_create(io->io, false);
        benchmark::DoNotOptimize(demuxer);
    }
}
BENCHMARK(BM_VideoOpen720p)->Unit(benchmark::kMicrosecond);

void BM_VideoDecode720p30(benchmark::State& state) {
    const auto& bytes = clip();
    double seconds = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto io = std::make_shared<MemoryIo>(bytes);
        auto demuxer = ext::hx_webm_decoder_create(io->io, false);
        auto decoder = std::make_shared<webm::VpxDecoder>();
        auto bitmap = std::make_shared<openfl::BitmapData>(kWidth, kHeight, false, 0);
        state.ResumeTiming();
        const double start = threadCpuSeconds();
        while (ext::hx_webm_decoder_has_more(*demuxer)) {
            ext::hx_webm_decoder_step(
                *demuxer,
                [&](double, const ext::Bytes& data) {
                    decoder->decode(data);
                    decoder->getAndRenderFrame(bitmap);
                    ++frames;
                },
                nullptr);
        }
        seconds += threadCpuSeconds() - start;
        benchmark::DoNotOptimize(bitmap->data());
    }
    const double perFrame = frames > 0 ? seconds / double(frames) : 0;
    state.counters["ms_per_frame"] = perFrame * 1000;
    state.counters["core_share"] = perFrame * kFps;
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_VideoDecode720p30)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The decoder alone (no conversion, no bitmap), to tell the codec's share from the conversion's.
void BM_VideoDecodeOnly720p30(benchmark::State& state) {
    const auto& bytes = clip();
    auto io = std::make_shared<MemoryIo>(bytes);
    auto demuxer = ext::hx_webm_decoder_create(io->io, false);
    std::vector<ext::Bytes> packets;
    while (ext::hx_webm_decoder_has_more(*demuxer))
        ext::hx_webm_decoder_step(
            *demuxer, [&](double, const ext::Bytes& d) { packets.push_back(d); }, nullptr);
    long frames = 0;
    for (auto _ : state) {
        auto decoder = ext::hx_vpx_codec_dec_init();
        for (const auto& p : packets) {
            ext::hx_vpx_codec_decode(*decoder, p);
            ++frames;
        }
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_VideoDecodeOnly720p30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
