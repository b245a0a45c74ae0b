// The placeholder video: a WebM that libwebm parses into VP8 frames libvpx decodes.
#include <gtest/gtest.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <webm/buffer_reader.h>
#include <webm/callback.h>
#include <webm/webm_parser.h>

#include "pack/PackTestUtil.h"
#include "support/TestSupport.h"
#include "video/WebmWriter.h"

namespace {

// Gathers what the parser reports during one Feed: the EBML doc type, the codec and pixel size of
// the last track entry seen, and each frame's compressed bytes in stream order.
struct Collector : webm::Callback {
    std::string docType, codec;
    std::uint64_t width = 0, height = 0;
    std::vector<std::vector<std::uint8_t>> frames;
    webm::Status OnEbml(const webm::ElementMetadata&, const webm::Ebml& ebml) override {
        docType = ebml.doc_type.value();
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& t) override {
        codec = t.codec_id.value();
        width = t.video.value().pixel_width.value();
        height = t.video.value().pixel_height.value();
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnFrame(const webm::FrameMetadata&, webm::Reader* reader, std::uint64_t* remaining) override {
        std::vector<std::uint8_t> buf(*remaining);
        std::uint64_t got = 0;
        // A read may return fewer bytes than asked for, so the loop appends at `got` until
        // `remaining` reaches zero. With 1000 bytes left and 600 delivered, the next read asks for
        // 400 and writes at offset 600.
        while (*remaining > 0) {
            std::uint64_t n = 0;
            auto st = reader->Read(std::size_t(*remaining), buf.data() + got, &n);
            got += n;
            *remaining -= n;
            if (!st.ok()) return st;
        }
        frames.push_back(std::move(buf));
        return webm::Status(webm::Status::kOkCompleted);
    }
};

struct Decoded {
    Collector info;
    int decodedFrames = 0;
    unsigned w = 0, h = 0;
    bool parsed = false;
};

// Parses first and decodes second, so frames collected before a parse error are still tried and
// `parsed` alone reports the container's state.
Decoded decode(std::vector<std::uint8_t> bytes) {
    Decoded d;
    webm::BufferReader reader(std::move(bytes));
    webm::WebmParser parser;
    d.parsed = parser.Feed(&d.info, &reader).completed_ok();
    vpx_codec_ctx_t codec;
    // Without a decoder the result keeps zero decoded frames, which fails the callers' count
    // checks.
    if (vpx_codec_dec_init(&codec, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK) return d;
    // One codec context takes all frames in stream order, because VP8 inter frames are predicted
    // from earlier ones.
    for (const auto& f : d.info.frames) {
        // A rejected frame is skipped, leaving `decodedFrames` below `frames.size()`, which is how
        // the tests notice it.
        if (vpx_codec_decode(&codec, f.data(), unsigned(f.size()), nullptr, 0) != VPX_CODEC_OK) continue;
        vpx_codec_iter_t it = nullptr;
        while (vpx_image_t* img = vpx_codec_get_frame(&codec, &it)) {
            ++d.decodedFrames;
            d.w = img->d_w;
            d.h = img->d_h;
        }
    }
    vpx_codec_destroy(&codec);
    return d;
}

}  // namespace

TEST(PackVideo, PlaceholderParsesAndDecodes) {
    auto bytes = packtest::readFile(testing_support::packDir() / "assets/videos/daWeirdVid/dontDelete.webm");
    ASSERT_TRUE(bytes);
    auto d = decode(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    EXPECT_TRUE(d.parsed);
    EXPECT_EQ(d.info.docType, "webm");
    EXPECT_EQ(d.info.codec, "V_VP8");
    EXPECT_EQ(d.info.width, 64u);
    EXPECT_EQ(d.info.height, 36u);
    EXPECT_GE(d.info.frames.size(), 2u);
    // Holds only if every stored frame decodes and yields exactly one picture.
    EXPECT_EQ(d.decodedFrames, int(d.info.frames.size()));
    // The decoder reads this size from the VP8 data, independently of the track entry's width and
    // height checked above.
    EXPECT_EQ(d.w, 64u);
    EXPECT_EQ(d.h, 36u);
}

TEST(PackVideo, MuxerHandlesSizesAndFrameCounts) {
    struct Case {
        int w, h, frames, fps;
    };
    // 1 frame; odd sizes; enough frames that the cluster size needs a wider length field.
    for (Case c : {Case{16, 16, 1, 10}, Case{33, 17, 3, 30}, Case{64, 36, 40, 30}}) {
        auto d = decode(pack::makePlaceholderVideo(c.w, c.h, c.frames, c.fps));
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " n=" + std::to_string(c.frames));
        EXPECT_TRUE(d.parsed);
        EXPECT_EQ(int(d.info.frames.size()), c.frames);
        EXPECT_EQ(d.decodedFrames, c.frames);
        // VP8 codes whole 16x16 macroblocks, so 33x17 is coded as 48x32; `d_w` and `d_h` give the
        // cropped display size, which must match the request.
        EXPECT_EQ(d.w, unsigned(c.w));
        EXPECT_EQ(d.h, unsigned(c.h));
    }
}

TEST(PackVideo, TestCardWithSoundIsTheSameEveryTime) {
    auto made = pack::makeTestCardSoundVideo();
    EXPECT_EQ(pack::makeTestCardSoundVideo(), made);
    auto bytes = packtest::readFile(testing_support::packDir() / "assets/videos/testCardSound.webm");
    ASSERT_TRUE(bytes);
    // Any change to the generator's output bytes, even one that still plays, fails here until the
    // pack's file is regenerated.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), made) << "the pack holds the same bytes";
    const std::string text(made.begin(), made.end());
    // Matroska stores codec IDs as plain ASCII, so a byte search finds both tracks' IDs without
    // parsing.
    EXPECT_NE(text.find("A_VORBIS"), std::string::npos);
    EXPECT_NE(text.find("V_VP8"), std::string::npos);
}
