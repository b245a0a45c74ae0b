// Image assets from other people: only complete PNGs within the size limits decode; everything
// else is refused promptly with a trace line naming the asset, and the caller goes on without it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "AssetsTestPack.h"
#include "assets/Image.h"
#include "assets/LimeAssets.h"
#include "assets/ManifestWriter.h"
#include "core/Worker.h"
#include "core/Trace.h"
#include "support/PngBytes.h"
#include "support/TestSupport.h"

namespace {

namespace pb = png_bytes;

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Packs a pixel as 0xRRGGBBAA: (3, 2) gives red 60, green 60, blue 0x77 and alpha 0xff, so
// 0x3c3c77ff. Red fits its byte up to x = 12 and green up to y = 8; from y = 9 the green value
// (270) spills into the red bits.
std::uint32_t pattern(int x, int y) {
    return std::uint32_t(x * 20) << 24 | std::uint32_t(y * 30) << 16 | 0x7700u | 0xffu;
}

// A complete 8-bit RGBA header-and-data PNG with forged sides: the data is a few rows at most.
std::string forgedSides(std::uint32_t w, std::uint32_t h, int depth = 8, int colour = 6) {
    // The 64 zero bytes stay the same whatever sides are claimed, so the header alone makes the
    // image look large. Colour type 6 is RGBA and 0 is greyscale.
    return pb::signature() + pb::ihdr(w, h, depth, colour) + pb::chunk("IDAT", pb::zlibStored(std::string(64, '\0'))) +
           pb::chunk("IEND", "");
}

struct Hostile {
    const char* name;
    std::string bytes;
    const char* reason;  // part of the refusal
};

// The expected reasons show the order of the checks. Bytes without a PNG signature are "not a
// PNG". Sides come next: 16385 is over the limit for one side, while 16384 x 16384 is refused for
// its total, as 16384 x 4096 passes that check. That size and 8192 x 8192 both hold 67108864
// pixels, so they reach the comparison with the amount of data and count as "truncated". What
// remains fails in the decoder as "cannot decode".
std::vector<Hostile> hostileFiles() {
    const std::string good = pb::rgba(16, 16, pattern);
    std::string badCrc = good;
    // Offset 29 follows from the PNG layout: 8 signature bytes, 4 of chunk length, 4 of chunk type
    // and 13 of header data. The header fields themselves stay valid, so only the checksum can
    // cause the refusal.
    badCrc[29] ^= 1;  // a byte of the IHDR CRC
    // Claims the longest chunk the PNG format allows while four bytes follow, so a reader that
    // allocated or skipped by the claimed length would go far past the end.
    std::string hugeChunk = pb::signature() + pb::ihdr(4, 4, 8, 6) + pb::be32(0x7fffffffu) + "IDAT" + "xxxx";
    // 1 + 64 * 4 = 257 bytes are one filter byte and one row of 64 RGBA pixels, where the header
    // promises 64 rows.
    std::string shortData = pb::signature() + pb::ihdr(64, 64, 8, 6) +
                            pb::chunk("IDAT", pb::zlibStored(std::string(1 + 64 * 4, '\0'))) + pb::chunk("IEND", "");
    std::string noIdat = pb::signature() + pb::ihdr(4, 4, 8, 6) + pb::chunk("IEND", "");
    // The image data is complete here, 4 rows of 1 + 4 * 4 = 17 bytes, so the extra chunk is the
    // only cause of refusal. An upper-case first letter marks a PNG chunk as critical, and a
    // decoder that does not know such a chunk may not skip it.
    std::string unknownCritical = pb::signature() + pb::ihdr(4, 4, 8, 6) + pb::chunk("ABCD", "x") +
                                  pb::chunk("IDAT", pb::zlibStored(std::string(4 * 17, '\0'))) + pb::chunk("IEND", "");
    // Literals containing NUL bytes are given an explicit length, since building a string from the
    // bare literal would stop at the first one. The "cut before the last row" entry drops the 12
    // bytes of the closing IEND chunk and another 16 * 4 = 64 bytes, which takes away the end of
    // the image data as well.
    return {
        {"chunk length past the end (found by fuzzing)",
         readAll(std::filesystem::path(TEST_SOURCE_DIR) / "tests/assets/fixtures/png-chunk-length-past-end.png"),
         "cannot decode"},
        // Other formats named .png: headers claiming 18000 x 18000 or a zero height.
        {"GIF", std::string("GIF89a\x50\x46\x50\x46\xf7\0\0", 13) + std::string(22, '\0'), "not a PNG"},
        {"BMP", std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x50\x46\0\0\x50\x46\0\0\1\0\x20\0", 30),
         "not a PNG"},
        {"PCX", std::string("\x0a\x05\x01\x08\0\0\0\0\x4f\x46\x4f\x46", 12) + std::string(116, '\0'), "not a PNG"},
        {"PPM", "P6\n18000 18000\n255\n", "not a PNG"},
        {"XCF", std::string("gimp xcf file\0\0\0\x46\x50\0\0\0\0", 22), "not a PNG"},
        {"JPEG", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), "not a PNG"},
        {"text", "hello, not a picture", "not a PNG"},
        {"signature only", pb::signature(), "cannot decode"},
        // Sides and sizes.
        {"width 100000", forgedSides(100000, 16), "too large"},
        {"height 16385", forgedSides(16, 16385), "too large"},
        {"16384 x 16384", forgedSides(16384, 16384), "too large"},
        {"8192 x 8192 from 100 bytes", forgedSides(8192, 8192), "truncated"},
        {"1-bit 16384 x 4096 from 100 bytes", forgedSides(16384, 4096, 1, 0), "truncated"},
        {"zero width", forgedSides(0, 16), "cannot decode"},
        {"zero height", forgedSides(16, 0), "cannot decode"},
        // Damaged data.
        {"cut in the header", good.substr(0, 20), "cannot decode"},
        {"cut in half", good.substr(0, good.size() / 2), "cannot decode"},
        {"cut before the last row", good.substr(0, good.size() - 12 - 16 * 4), "cannot decode"},
        {"header CRC wrong", badCrc, "cannot decode"},
        {"chunk claiming 2 GiB", hugeChunk, "cannot decode"},
        {"fewer rows than the header", shortData, "cannot decode"},
        {"no image data", noIdat, "cannot decode"},
        {"unknown critical chunk", unknownCritical, "cannot decode"},
        {"bit depth 3", forgedSides(4, 4, 3, 0), "cannot decode"},
    };
}

TEST(HostileImage, EachIsRefusedQuicklyWithATraceLineNamingTheAsset) {
    const auto files = hostileFiles();
    auto pack = testing_support::tempDir("hostile-images");
    // The index in the file name ties each asset back to its entry in files, and the loop below
    // rebuilds the same name.
    for (size_t i = 0; i < files.size(); ++i)
        assets_test::writeFile(pack, "assets/images/bad" + std::to_string(i) + ".png", files[i].bytes);
    assets_test::writePng(pack, "assets/images/good.png", 3, 2);
    std::string error;
    // Has to follow the writes above, because a file missing from the manifest would be refused as
    // unknown and its bytes would never reach the decoder.
    ASSERT_TRUE(eng::writeManifest(pack, "default", &error)) << error;
    lime::Assets::reset();
    assets_test::registerPack(pack, {"default"});

    for (size_t i = 0; i < files.size(); ++i) {
        const Hostile& f = files[i];
        const std::string id = "assets/images/bad" + std::to_string(i) + ".png";
        // A fresh capture for each file, so that the line count below belongs to this one asset.
        eng::TraceCapture capture;
        // A steady clock, so that a change of the system time cannot distort the measured
        // duration.
        const auto t0 = std::chrono::steady_clock::now();
        auto image = lime::Assets::getImage(id, false);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_EQ(image, nullptr) << f.name;
        // A guard against hangs, far above the few microseconds a refusal takes.
        EXPECT_LT(ms, 2000) << f.name;
        // Taken before the direct decoder calls further down, so that nothing they might trace is
        // counted.
        const auto lines = capture.lines();
        // Exactly one line: silence would hide the refusal and repeats would flood the log. The
        // check is fatal because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << f.name;
        const std::string& line = lines[0];
        EXPECT_NE(line.find("cannot decode image asset \"" + id + "\""), std::string::npos) << f.name << ": " << line;
        EXPECT_NE(line.find(f.reason), std::string::npos) << f.name << ": " << line;

        // The same bytes straight to the decoder and from a file.
        std::string direct;
        EXPECT_FALSE(eng::decodeImage(f.bytes.data(), f.bytes.size(), &direct)) << f.name;
        EXPECT_NE(direct.find(f.reason), std::string::npos) << f.name << ": " << direct;
        std::string fromFile;
        EXPECT_FALSE(eng::loadImageFile(pack / id, &fromFile)) << f.name;
        // The file loader must name the file in its error, since its caller has no asset
        // identifier to report.
        EXPECT_NE(fromFile.find("bad" + std::to_string(i) + ".png"), std::string::npos) << fromFile;
    }
    // The pack's good picture still loads after all of them.
    auto good = lime::Assets::getImage("assets/images/good.png", false);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->width, 3);
    lime::Assets::reset();
}

// Layouts the pack's tools do not write: interlaced, palette with transparency, 16-bit grey.
TEST(HostileImage, OtherPngLayoutsDecodeToTheSamePixels) {
    // A fatal assertion inside the lambda returns from the lambda only. The size check has to
    // precede the loops, which index the pixel buffer by width and height.
    auto expectPattern = [](const eng::Image& im, int w, int h, const char* name) {
        ASSERT_EQ(im.width, w) << name;
        ASSERT_EQ(im.height, h) << name;
        ASSERT_EQ(im.rgba.size(), size_t(w) * h * 4) << name;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = pattern(x, y);
                const std::uint8_t* q = &im.rgba[(size_t(y) * w + x) * 4];
                ASSERT_EQ(q[0], std::uint8_t(p >> 24)) << name << " " << x << "," << y;
                ASSERT_EQ(q[1], std::uint8_t(p >> 16)) << name << " " << x << "," << y;
                ASSERT_EQ(q[2], std::uint8_t(p >> 8)) << name;
                ASSERT_EQ(q[3], std::uint8_t(p)) << name;
            }
    };
    for (bool interlaced : {false, true}) {
        // Neither 11 nor 9 is a multiple of 8, so interlacing leaves incomplete 8 x 8 blocks at
        // the right and bottom edges. The largest values, 10 * 20 = 200 and 8 * 30 = 240, still
        // fit the bytes of pattern.
        const std::string png = pb::rgba(11, 9, pattern, interlaced);
        std::string error;
        auto im = eng::decodeImage(png.data(), png.size(), &error);
        ASSERT_TRUE(im) << error;
        expectPattern(*im, 11, 9, interlaced ? "interlaced" : "plain");
    }
    {
        // Two palette entries, the second half transparent.
        std::string raw;
        // Each row is the filter byte 0 followed by the palette indices 0, 1, 1. The length 4 is
        // needed because the literal starts with a NUL.
        for (int y = 0; y < 2; ++y) raw += std::string("\0\0\1\1", 4);
        // Colour type 3 stores palette indices. PLTE holds two RGB entries, and tRNS gives their
        // alpha values in the same order, 0xff and 0x80.
        const std::string png = pb::signature() + pb::ihdr(3, 2, 8, 3) + pb::chunk("PLTE", "\x10\x20\x30\xa0\xb0\xc0") +
                                pb::chunk("tRNS", std::string("\xff\x80", 2)) + pb::chunk("IDAT", pb::zlibStored(raw)) +
                                pb::chunk("IEND", "");
        std::string error;
        auto im = eng::decodeImage(png.data(), png.size(), &error);
        ASSERT_TRUE(im) << error;
        // The expected first row: index 0 becomes 10 20 30 ff, then index 1 becomes a0 b0 c0 80
        // twice. The second row has the same indices and is not compared.
        const std::vector<std::uint8_t> want = {0x10, 0x20, 0x30, 0xff, 0xa0, 0xb0, 0xc0, 0x80, 0xa0, 0xb0, 0xc0, 0x80};
        EXPECT_EQ(std::vector<std::uint8_t>(im->rgba.begin(), im->rgba.begin() + 12), want);
    }
    {
        // A filter byte and two big-endian 16-bit grey samples, 0x1234 and 0xffff. The decoded
        // pixels have 8 bits per channel, so the first becomes 0x12, repeated in red, green and
        // blue with full alpha.
        const std::string raw = std::string("\0\x12\x34\xff\xff", 5);
        const std::string png =
            pb::signature() + pb::ihdr(2, 1, 16, 0) + pb::chunk("IDAT", pb::zlibStored(raw)) + pb::chunk("IEND", "");
        std::string error;
        auto im = eng::decodeImage(png.data(), png.size(), &error);
        ASSERT_TRUE(im) << error;
        const std::vector<std::uint8_t> want = {0x12, 0x12, 0x12, 0xff, 0xff, 0xff, 0xff, 0xff};
        EXPECT_EQ(im->rgba, want);
    }
}

// A worker asked to stop gets no picture; one that is not, and any other thread, decode it.
TEST(HostileImage, AStopRequestEndsTheDecode) {
    // Larger than pattern can number without overlap, which does not matter here: only success or
    // refusal is checked, not the pixels.
    const std::string png = pb::rgba(64, 64, pattern);
    std::atomic<bool> asked{false};
    std::string stoppedError, runningError;
    // Both flags start as the opposite of the expected outcome, so a worker that never ran its
    // body fails the checks instead of passing them.
    bool stoppedGot = true, runningGot = false;
    {
        eng::Worker running([&] {
            auto im = eng::decodeImage(png.data(), png.size(), &runningError);
            runningGot = bool(im);
        });
        // The join orders the worker's writes to the plain bool and string before the reads at the
        // end of the test.
        running.join();
    }
    {
        // The body waits until it sees the stop request, so the decode is certain to begin with
        // the request pending. Without the wait, a small picture could be finished before
        // requestStop() is called.
        eng::Worker stopped([&] {
            while (!eng::Worker::stopRequestedHere()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            auto im = eng::decodeImage(png.data(), png.size(), &stoppedError);
            stoppedGot = bool(im);
            asked = true;
        });
        // Must come before the join, since the body loops until the request arrives and the join
        // would otherwise wait forever.
        stopped.requestStop();
        stopped.join();
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(runningGot) << runningError;
    EXPECT_FALSE(stoppedGot);
    EXPECT_EQ(stoppedError, "image decode stopped");
    // Decodes on the test thread after another thread was stopped, which shows that the request
    // belongs to its worker and not to the decoder as a whole. The error argument may be left out.
    EXPECT_TRUE(eng::decodeImage(png.data(), png.size()));
}

}  // namespace
