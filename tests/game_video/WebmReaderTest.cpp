// The native video layer: byte sources, the demuxer's index and the decoder's pictures, on the
// test cards and on videos made here (other sizes, pixel formats and damaged files).
#include <gtest/gtest.h>

#include "core/Error.h"
#include "core/Trace.h"
#include "game_video/VideoTestSupport.h"
#include "webm/ExtensionWebm.h"
#include "webm/WebmIoFile.h"

namespace {

namespace ext = webm::extension;
using video_test::Bytes;

// A file the demuxer refuses leaves all four members empty or zero, so a test must check the size
// of info before it indexes it. times and packets grow together; frames falls behind them when a
// packet gives no picture.
struct Decoded {
    std::vector<double> info;
    std::vector<double> times;
    std::vector<ext::Frame> frames;  // one per packet that gave a picture
    int packets = 0;
};

// The demuxer is handed only the inner io handle, which does not keep the byte source alive. The
// shared_ptr parameter does that: its owner outlives the whole loop, so no step finds its source
// gone.
Decoded decodeAll(const std::shared_ptr<webm::WebmIo>& io) {
    Decoded d;
    auto demuxer = ext::hx_webm_decoder_create(io->io, false);
    if (!demuxer) return d;
    d.info = ext::hx_webm_decoder_get_info(*demuxer);
    auto decoder = ext::hx_vpx_codec_dec_init();
    // A damaged or vanished source must turn has_more false, or this loop would never end.
    while (ext::hx_webm_decoder_has_more(*demuxer)) {
        ext::hx_webm_decoder_step(
            *demuxer,
            [&](double t, const ext::Bytes& data) {
                ++d.packets;
                d.times.push_back(t);
                ext::hx_vpx_codec_decode(*decoder, data);
                // At most one picture is taken per packet, so frames.size() equal to packets means
                // that each packet decoded.
                if (auto f = ext::hx_vpx_codec_get_frame(*decoder)) d.frames.push_back(std::move(*f));
            },
            nullptr);
    }
    return d;
}

// Reads four bytes per pixel from rows without padding, and needs a frame that is not empty. In a
// 66 x 38 frame the pixel is (33, 19), at byte (19 * 66 + 33) * 4 = 5148. Byte 3 becomes the top
// byte, so memory order blue, green, red, alpha comes out as 0xAARRGGBB.
std::uint32_t middle(const ext::Frame& f) {
    const std::uint8_t* p =
        f.pixels.data() + (std::size_t(f.height / 2) * std::size_t(f.width) + std::size_t(f.width / 2)) * 4;
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

class TestCards : public ::testing::TestWithParam<pack::VideoCodec> {};

TEST_P(TestCards, EveryFrameDecodesToItsColourAtItsTime) {
    auto path = video_test::testCardPath(GetParam());
    if (!std::filesystem::exists(path)) SKIP_OR_FAIL_UNDER_CI() << "no pack: " << path;
    auto io = std::make_shared<webm::WebmIoFile>(path.string());
    Decoded d = decodeAll(io);
    // An ASSERT, because the next lines index info: width, height, frames per second, then length
    // in seconds.
    ASSERT_EQ(d.info.size(), 4u);
    EXPECT_EQ(d.info[0], pack::kTestCardWidth);
    EXPECT_EQ(d.info[1], pack::kTestCardHeight);
    EXPECT_DOUBLE_EQ(d.info[2], pack::kTestCardFps);
    EXPECT_DOUBLE_EQ(d.info[3], double(pack::kTestCardFrames) / pack::kTestCardFps);
    ASSERT_EQ(d.packets, pack::kTestCardFrames);
    ASSERT_EQ(d.frames.size(), std::size_t(pack::kTestCardFrames));
    for (int n = 0; n < pack::kTestCardFrames; ++n) {
        // Times are in seconds and are compared by position, so a lost or reordered packet shows
        // here: packet 4 must carry 1.0.
        EXPECT_DOUBLE_EQ(d.times[std::size_t(n)], n * 0.25) << n;
        const ext::Frame& f = d.frames[std::size_t(n)];
        ASSERT_EQ(f.width, pack::kTestCardWidth);
        ASSERT_EQ(f.height, pack::kTestCardHeight);
        // The exact size also proves that rows are packed without padding, which middle() relies
        // on.
        ASSERT_EQ(f.pixels.size(), std::size_t(f.width * f.height * 4));
        EXPECT_EQ(middle(f) >> 24, 0xFFu);
        // Lossy coding and the trip through YUV shift the colours a little, so each picture may
        // differ from its card by up to 24.
        EXPECT_LE(video_test::channelGap(middle(f), pack::testCardColour(n)), 24) << "frame " << n;
    }
}

TEST_P(TestCards, RestartGoesBackToTheFirstPacket) {
    auto path = video_test::testCardPath(GetParam());
    if (!std::filesystem::exists(path)) SKIP_OR_FAIL_UNDER_CI() << "no pack: " << path;
    auto io = std::make_shared<webm::WebmIoFile>(path.string());
    auto demuxer = ext::hx_webm_decoder_create(io->io, false);
    ASSERT_TRUE(demuxer);
    std::vector<double> times;
    auto take = [&](double t, const ext::Bytes&) { times.push_back(t); };
    // Five steps must give five packets, at 0.0 to 1.0. The sixth time, taken after the restart,
    // is 0.0 again rather than 1.25.
    for (int i = 0; i < 5; ++i) ext::hx_webm_decoder_step(*demuxer, take, nullptr);
    ext::hx_webm_decoder_restart(*demuxer);
    ext::hx_webm_decoder_step(*demuxer, take, nullptr);
    ASSERT_EQ(times.size(), 6u);
    EXPECT_EQ(times[4], 1.0);
    EXPECT_EQ(times[5], 0.0);
}

// The last argument names each run by its codec; gtest needs these names to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Codecs, TestCards, ::testing::Values(pack::VideoCodec::VP8, pack::VideoCodec::VP9),
                         [](const auto& info) { return info.param == pack::VideoCodec::VP9 ? "VP9" : "VP8"; });

// Every layout libvpx can hand back is shown in its right colours, or refused with a trace line.
TEST(VideoPixelFormats, ConvertedOrRefused) {
    struct Case {
        const char* name;
        pack::Chroma chroma;
        int depth;
        // False means that the packets still arrive, but the decoder gives no picture and leaves a
        // trace line instead.
        bool shown;
    };
    const Case cases[] = {
        {"I420 8-bit", pack::Chroma::I420, 8, true},   {"I422 8-bit", pack::Chroma::I422, 8, true},
        {"I444 8-bit", pack::Chroma::I444, 8, true},   {"I420 10-bit", pack::Chroma::I420, 10, true},
        {"I422 10-bit", pack::Chroma::I422, 10, true}, {"I444 10-bit", pack::Chroma::I444, 10, true},
        {"I420 12-bit", pack::Chroma::I420, 12, true}, {"I444 12-bit", pack::Chroma::I444, 12, false},
    };
    const std::vector<std::uint32_t> colours = {0xE01010, 0x1830E0, 0x10C020};
    for (const Case& c : cases) {
        pack::EncodeOptions o;
        o.codec = pack::VideoCodec::VP9;
        o.chroma = c.chroma;
        o.bitDepth = c.depth;
        // With halved chroma, 66 x 38 gives planes of 33 x 19, so a conversion that assumes even
        // plane sizes goes wrong here.
        o.width = 66;  // odd chroma sizes
        o.height = 38;
        auto io = std::make_shared<video_test::MemoryIo>(video_test::flatVideo(o, colours));
        // Made anew in each round, so a refusal traced for one layout cannot satisfy the check for
        // another.
        eng::TraceCapture traces;
        Decoded d = decodeAll(io);
        // Holds for the refused layout too: the demuxer does not judge pixel formats, only the
        // decoder does.
        ASSERT_EQ(d.packets, 3) << c.name;
        if (!c.shown) {
            EXPECT_TRUE(d.frames.empty()) << c.name;
            EXPECT_TRUE(traces.contains("is not shown")) << c.name;
            continue;
        }
        ASSERT_EQ(d.frames.size(), colours.size()) << c.name;
        for (std::size_t n = 0; n < colours.size(); ++n) {
            // The picture's own width is wanted, not the width rounded up to whole coding blocks,
            // which would be 72.
            EXPECT_EQ(d.frames[n].width, 66) << c.name;
            EXPECT_LE(video_test::channelGap(middle(d.frames[n]), colours[n]), 24) << c.name << " frame " << n;
        }
    }
}

TEST(VideoFiles, MissingFileFailsInTheByteSource) {
    try {
        // The constructor itself must throw, before any demuxer exists. The error has to name the
        // path, so that a log tells which file was missing.
        webm::WebmIoFile io("no/such/video.webm");
        FAIL() << "opened a missing file";
    } catch (const eng::Error& e) {
        EXPECT_NE(std::string(e.what()).find("no/such/video.webm"), std::string::npos);
    }
}

TEST(VideoFiles, NotAWebmIsRefusedWithATraceLine) {
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'v', 'i', 'd', 'e', 'o'}},
        {"random",
         [] {
             Bytes b(4096);
             // A fixed formula gives the same bytes on each run. They start 0x00, 0xBB, so the
             // EBML mark 1A 45 DF A3 that opens a WebM file is not there.
             for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 2654435761u >> 13);
             return b;
         }()},
    };
    for (const auto& [name, bytes] : cases) {
        auto io = std::make_shared<video_test::MemoryIo>(bytes);
        eng::TraceCapture traces;
        // A refusal is a null demuxer plus a trace line, not an exception; the empty file takes
        // the same path.
        EXPECT_FALSE(ext::hx_webm_decoder_create(io->io, false)) << name;
        EXPECT_FALSE(traces.lines().empty()) << name;
    }
}

TEST(VideoFiles, TruncatedFileKeepsThePacketsBeforeTheCut) {
    auto bytes = video_test::readFile(video_test::testCardPath(pack::VideoCodec::VP8));
    if (!bytes) SKIP_OR_FAIL_UNDER_CI() << "no pack";
    // Keeps the first six tenths, so 1000 bytes would become 600: the header and some packets
    // survive, the rest is gone.
    Bytes cut(bytes->begin(), bytes->begin() + std::ptrdiff_t(bytes->size() * 6 / 10));
    auto io = std::make_shared<video_test::MemoryIo>(cut);
    eng::TraceCapture traces;
    Decoded d = decodeAll(io);
    EXPECT_TRUE(traces.contains("ends early or is damaged"));
    EXPECT_GT(d.packets, 0);
    EXPECT_LT(d.packets, pack::kTestCardFrames);
    // A packet cut in half must not be handed over: each one that arrives still decodes to a
    // picture.
    EXPECT_EQ(d.frames.size(), std::size_t(d.packets));
    // Cut inside the header: nothing to play.
    auto head = std::make_shared<video_test::MemoryIo>(Bytes(bytes->begin(), bytes->begin() + 40));
    EXPECT_FALSE(ext::hx_webm_decoder_create(head->io, false));
}

TEST(VideoFiles, SizesAboveTheBoundAreRefused) {
    pack::EncodeOptions o;
    // The frames are encoded at the default size, and only the container header written below
    // claims 5000 or 0. The refusal must therefore come from the header, before a decoder is
    // involved.
    auto frames = pack::encodeFrames(o, 2, [](int, int, int) { return 0x808080u; });
    pack::MuxOptions mux;
    eng::TraceCapture traces;
    auto big = std::make_shared<video_test::MemoryIo>(pack::muxWebm(frames, 5000, 36, 250, mux));
    EXPECT_FALSE(ext::hx_webm_decoder_create(big->io, false));
    EXPECT_TRUE(traces.contains("out of bounds"));
    auto zero = std::make_shared<video_test::MemoryIo>(pack::muxWebm(frames, 0, 36, 250, mux));
    EXPECT_FALSE(ext::hx_webm_decoder_create(zero->io, false));
}

TEST(VideoFiles, MissingDurationAndFrameRateReadAsZero) {
    pack::EncodeOptions o;
    auto frames = pack::encodeFrames(o, 2, [](int, int, int) { return 0x808080u; });
    pack::MuxOptions mux;
    mux.writeDuration = false;
    auto io = std::make_shared<video_test::MemoryIo>(pack::muxWebm(frames, 64, 36, 250, mux));
    auto demuxer = ext::hx_webm_decoder_create(io->io, false);
    ASSERT_TRUE(demuxer);
    // Values that the file does not state read as 0 and do not make it unplayable, so callers must
    // expect 0 before dividing by the rate.
    EXPECT_EQ(ext::hx_webm_decoder_get_info(*demuxer), (std::vector<double>{64, 36, 0, 0}));
}

TEST(VideoFiles, AByteSourceThatIsGoneEndsTheStream) {
    auto bytes = video_test::readFile(video_test::testCardPath(pack::VideoCodec::VP8));
    if (!bytes) SKIP_OR_FAIL_UNDER_CI() << "no pack";
    auto io = std::make_shared<video_test::MemoryIo>(*bytes);
    // This copy of the handle outlives the source on purpose: holding the handle must not count as
    // holding the source.
    auto handle = io->io;
    auto demuxer = ext::hx_webm_decoder_create(handle, false);
    ASSERT_TRUE(demuxer);
    // Drops the test's only owner of the source after the demuxer has already read the header
    // through it.
    io.reset();
    int packets = 0;
    eng::TraceCapture traces;
    ext::hx_webm_decoder_step(
        *demuxer, [&](double, const ext::Bytes&) { ++packets; }, nullptr);
    EXPECT_EQ(packets, 0);
    // Without this a loop such as the one in decodeAll would spin forever on a dead source.
    EXPECT_FALSE(ext::hx_webm_decoder_has_more(*demuxer));
    EXPECT_TRUE(traces.contains("byte source is gone"));
}

TEST(VideoDecoder, GarbageAndEmptyFramesGiveNoPicture) {
    auto decoder = ext::hx_vpx_codec_dec_init();
    eng::TraceCapture traces;
    // Both bad inputs go to the same decoder, so the first must not leave it in a state that makes
    // the second crash or give a picture.
    ext::hx_vpx_codec_decode(*decoder, {});
    ext::hx_vpx_codec_decode(*decoder, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_FALSE(ext::hx_vpx_codec_get_frame(*decoder));
    EXPECT_TRUE(traces.contains("no VP8 or VP9 key frame"));
    EXPECT_NE(ext::hx_vpx_codec_iface_name().find("VP8"), std::string::npos);
}

}  // namespace
