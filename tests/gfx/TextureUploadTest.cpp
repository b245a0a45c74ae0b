// A texture made in two halves (the texels readied off the GL thread, then sent some rows at a
// time) is the texture Texture::create makes of the same pixels: the same packed layout, the same
// knowledge of the pixels and the same texels read back. No call sends more than its budget, and
// the texture is handed out only once its last row is in.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "GfxTestSupport.h"
#include "gfx/Texture.h"

using namespace eng::gfx;

namespace {

using Pixel = std::function<std::array<uint8_t, 4>(int, int)>;

std::vector<uint8_t> pixels(int w, int h, const Pixel& pixel) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto p = pixel(x, y);
            std::copy(p.begin(), p.end(), rgba.begin() + (ptrdiff_t(y) * w + x) * 4);
        }
    return rgba;
}

uint32_t hash(int x, int y) { return uint32_t(x * 73 + y * 151) * 2654435761u; }

// Mostly transparent, ink across band edges and on the borders, partly transparent ink, and
// colour at alpha 0 (straight data drops it; premultiplied data keeps it as ink).
std::array<uint8_t, 4> sparse(int x, int y) {
    const uint32_t h = hash(x, y);
    auto in = [&](int x0, int x1, int y0, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
    if (in(20, 60, 28, 36) || in(0, 3, 200, 260) || in(700, 1040, 1000, 1024) || in(400, 520, 400, 520))
        return {uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(1 + (h >> 4) % 255)};
    if (in(600, 900, 600, 700) && x % 80 < 4) return {uint8_t(h >> 24), uint8_t(h >> 16), 9, 0};
    return {0, 0, 0, 0};
}

std::array<uint8_t, 4> opaque(int x, int y) { return {uint8_t(x), uint8_t(y), uint8_t(hash(x, y)), 255}; }

// The texels of a texture's picture (made whole first), rows top first.
std::vector<uint8_t> readBack(Texture& t) {
    t.makeDense();
    std::vector<uint8_t> texels(size_t(t.width()) * size_t(t.height()) * 4);
    glBindTexture(GL_TEXTURE_2D, t.glId());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

bool sameLayout(const PackedLayout& a, const PackedLayout& b) {
    if (a.bandFirst != b.bandFirst || a.runs.size() != b.runs.size() || a.width != b.width || a.height != b.height ||
        a.clearU != b.clearU || a.clearV != b.clearV)
        return false;
    for (size_t i = 0; i < a.runs.size(); ++i)
        if (a.runs[i].x0 != b.runs[i].x0 || a.runs[i].x1 != b.runs[i].x1 || a.runs[i].bx != b.runs[i].bx ||
            a.runs[i].by != b.runs[i].by)
            return false;
    return true;
}

struct UploadCase {
    const char* name;
    int w, h;
    Pixel pixel;
    bool premultiplied = false;
    bool packing = true;
    bool packed = false;  // what Texture::create makes of it
    size_t budget = 64 * 1024;
};

class StagedUpload : public ::testing::TestWithParam<UploadCase> {};

TEST_P(StagedUpload, GivesTheTextureCreateGives) {
    GFX_REQUIRE_GL(64, 64);
    const UploadCase& c = GetParam();
    const std::vector<uint8_t> rgba = pixels(c.w, c.h, c.pixel);
    Texture::setPacking(c.packing);
    auto want = Texture::create(c.w, c.h, rgba.data(), c.premultiplied);
    // The CPU half on another thread, as the loading screen's worker does it.
    std::unique_ptr<TextureUpload> u;
    const int maxSize = Texture::maxSize();
    std::thread([&] { u = TextureUpload::prepare(c.w, c.h, rgba, c.premultiplied, maxSize); }).join();
    Texture::setPacking(true);
    ASSERT_TRUE(want && u);
    ASSERT_EQ(want->packed(), c.packed);

    const size_t liveBefore = Texture::liveBytes();
    const uint64_t sentBefore = Texture::uploadedBytes();
    size_t calls = 0, sent = 0;
    while (!u->finished()) {
        ASSERT_FALSE(u->texture()) << "handed out before its last row";
        ASSERT_LT(calls++, size_t(100000));
        const size_t n = u->upload(c.budget);
        ASSERT_GT(n, 0u);
        ASSERT_LE(n, c.budget);
        ASSERT_EQ(Texture::uploadedBytes() - sentBefore, sent += n) << "the counter sees every row";
        ASSERT_EQ(u->bytesLeft(), u->bytes() - sent);
    }
    EXPECT_EQ(u->upload(c.budget), 0u) << "nothing after the last row";
    EXPECT_GT(calls, size_t(1)) << "spread over calls";
    auto got = u->texture();
    ASSERT_TRUE(got);
    EXPECT_EQ(sent, size_t(want->storedWidth()) * size_t(want->storedHeight()) * 4);
    EXPECT_EQ(Texture::liveBytes() - liveBefore, sent) << "stored once";

    EXPECT_EQ(got->width(), c.w);
    EXPECT_EQ(got->height(), c.h);
    ASSERT_EQ(got->packed(), want->packed());
    if (got->packed()) {
        EXPECT_TRUE(sameLayout(*got->packedLayout(), *want->packedLayout()));
    }
    EXPECT_EQ(got->opaque(), want->opaque());
    EXPECT_EQ(got->solid(), want->solid());
    EXPECT_EQ(got->solidColour(), want->solidColour());
    EXPECT_EQ(got->inkCells(), want->inkCells());
    EXPECT_EQ(got->smooth(), want->smooth());
    EXPECT_TRUE(readBack(*got) == readBack(*want)) << "the same texels";
}

std::vector<UploadCase> uploadCases() {
    return {
        {"packed", 1040, 1024, sparse, false, true, true},
        {"packed premultiplied", 1040, 1024, sparse, true, true, true},
        {"packing off", 1040, 1024, sparse, false, false, false},
        {"opaque", 900, 700, opaque, false, true, false},
        {"small", 300, 200, sparse, false, true, false, 4000},
        {"solid", 720, 720,
         [](int, int) {
             return std::array<uint8_t, 4>{10, 20, 30, 128};
         },
         false, true, false},
        {"one row a call", 1040, 1024, sparse, false, true, true, 1040 * 4},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, StagedUpload, ::testing::ValuesIn(uploadCases()), gfxtest::caseName<UploadCase>);

// A budget below one row sends nothing (the caller decides the least a frame sends); a refused
// size gives no upload, as Texture::create gives no texture.
TEST(StagedUploadEdges, BudgetsBelowARowAndRefusedSizes) {
    GFX_REQUIRE_GL(64, 64);
    auto u = TextureUpload::prepare(100, 10, std::vector<uint8_t>(100 * 10 * 4, 255), false, Texture::maxSize());
    ASSERT_TRUE(u);
    EXPECT_EQ(u->rowBytes(), 400u);
    EXPECT_EQ(u->upload(399), 0u);
    EXPECT_EQ(u->bytesLeft(), 4000u);
    EXPECT_EQ(u->upload(1000), 800u);
    EXPECT_EQ(u->upload(1 << 20), 3200u);
    EXPECT_TRUE(u->finished() && u->texture());
    EXPECT_TRUE(u->texture()->opaque());

    EXPECT_FALSE(TextureUpload::prepare(0, 10, {}, false, 4096));
    EXPECT_FALSE(TextureUpload::prepare(4097, 1, std::vector<uint8_t>(4097 * 4), false, 4096));
    EXPECT_FALSE(TextureUpload::prepare(2, 2, std::vector<uint8_t>(15), false, 4096)) << "size and data differ";
}

}  // namespace
