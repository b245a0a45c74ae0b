/*
 * Runs the decoder over one valid PNG, damaged copies of it and bytes that are no picture,
 * checking that refusals state a reason. The valid file is written to disk once and read back as
 * bytes, so the forged cases differ from it only in the patched header field. Loading from a path
 * is checked last, for an absent and a present file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "AssetsTestPack.h"
#include "assets/Image.h"
#include "support/TestSupport.h"

namespace {
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void setBe32(std::string& s, size_t at, std::uint32_t v) {
    // Most significant byte first, as PNG stores integers: 100000 is 0x000186a0 and is written as
    // 00 01 86 a0. The caller must leave at least four bytes from the given offset.
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (24 - 8 * i));
}
}  // namespace

TEST(Image, DecodesOrRejectsWithAReason) {
    auto dir = testing_support::tempDir("image");
    assets_test::writePng(dir, "ok.png", 4, 3);
    const std::string png = readAll(dir / "ok.png");
    std::string wide = png, tall = png, truncated = png.substr(0, png.size() / 2);
    // The width is at offset 16, after 8 signature bytes, 4 of length and 4 of chunk type, and the
    // height follows at 20. The header checksum is not updated, so the expected "too large" also
    // shows that the sides are judged before the checksum.
    setBe32(wide, 16, 100000);
    setBe32(tall, 20, 16385);
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"valid", png, true, ""},
        {"empty", "", false, "empty"},
        {"text", "hello, not a picture", false, "cannot decode"},
        {"truncated", truncated, false, "cannot decode"},
        {"forged width", wide, false, "too large"},
        {"forged height", tall, false, "too large"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto image = eng::decodeImage(c.bytes.data(), c.bytes.size(), &error);
        EXPECT_EQ(image.has_value(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(image->width, 4);
            EXPECT_EQ(image->height, 3);
            EXPECT_EQ(image->rgba.size(), 4u * 3u * 4u);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
    EXPECT_FALSE(eng::loadImageFile(dir / "missing.png"));
    EXPECT_TRUE(eng::loadImageFile(dir / "ok.png"));
}
