// Text layout, rasterisation and the font registry (CPU only).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assets/Image.h"
#include "gfx/Font.h"
#include "gfx/Renderer.h"
#include "gfx/Text.h"
#include "support/TestSupport.h"

using namespace eng::gfx;

namespace {

TextStyle style(int size = 16) {
    TextStyle s;
    s.size = size;
    s.color = 0xFFFFFFFF;
    return s;
}

int alphaAt(const TextImage& t, int x, int y) { return t.rgba[(size_t(y) * t.width + x) * 4 + 3]; }

// Horizontal extent of the drawn pixels of row band [y0, y1).
std::pair<int, int> inkColumns(const TextImage& t, int y0, int y1) {
    int lo = t.width, hi = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < t.width; ++x)
            if (alphaAt(t, x, y) > 64) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

}  // namespace

TEST(Text, EmbeddedFacesArePresent) {
    for (const char* face : {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSansMono", "DejaVuSerif", "DejaVuSansCondensed"}) {
        auto d = embeddedFont(face);
        ASSERT_GT(d.size(), 10000u) << face;
        EXPECT_FALSE(fontFamilyName(d).empty()) << face;
    }
    EXPECT_TRUE(embeddedFont("Nope").empty());
    EXPECT_EQ(fontFamilyName(embeddedFont("DejaVuSansMono")), "DejaVu Sans Mono");
}

TEST(Text, NameAndPathOfOneFontRenderTheSameGlyphs) {
    auto font = std::make_shared<openfl::Font>(embeddedFont("DejaVuSansMono"), "VCR OSD Mono");
    openfl::Font::registerFont(font, {"assets/fonts/vcr.ttf"});
    TextStyle a = style(), b = style(), other = style();
    a.font = "VCR OSD Mono";
    b.font = "assets/fonts/vcr.ttf";
    other.font = "DejaVuSerif";
    auto ia = renderText("Sick! 123", a), ib = renderText("Sick! 123", b), io = renderText("Sick! 123", other);
    EXPECT_EQ(ia.width, ib.width);
    EXPECT_EQ(ia.rgba, ib.rgba);
    EXPECT_NE(ia.rgba, io.rgba);
    EXPECT_TRUE(hasFont("assets/fonts/vcr.ttf"));
}

TEST(Text, EngineFontNamesResolve) {
    for (const char* n :
         {"Nokia Cellphone FC Small", "flixel/fonts/nokiafc22.ttf", "Monsterrat", "flixel/fonts/monsterrat.ttf"})
        EXPECT_TRUE(hasFont(n)) << n;
    EXPECT_FALSE(hasFont("no such font"));
}

TEST(Text, UnknownFontFallsBackToTheDefault) {
    TextStyle s = style();
    s.font = "missing-font.ttf";
    TextStyle d = style();
    auto a = renderText("abc", s), b = renderText("abc", d);
    EXPECT_EQ(a.rgba, b.rgba);
}

TEST(Text, LineBreaksAndWrapping) {
    struct Case {
        const char* text;
        int wrap;
        size_t lines;
    } cases[] = {
        {"one", 0, 1},
        {"one\ntwo", 0, 2},
        {"one\r\ntwo\n", 0, 3},
        {"", 0, 1},
        {"the quick brown fox jumps over the lazy dog", 80, 0},  // several lines, each within 80
        {"Supercalifragilisticexpialidocious", 40, 0},           // a long word broken between characters
    };
    for (auto& c : cases) {
        TextStyle s = style();
        s.wrapWidth = c.wrap;
        auto L = measureText(c.text, s);
        if (c.lines)
            EXPECT_EQ(L.lines.size(), c.lines) << c.text;
        else
            EXPECT_GT(L.lines.size(), 2u) << c.text;
        if (c.wrap > 0) {
            EXPECT_EQ(L.width, c.wrap);
            for (int w : L.lineWidths) EXPECT_LE(w, c.wrap) << c.text;
        }
        EXPECT_EQ(L.height, int(L.lines.size()) * L.lineHeight);
    }
}

TEST(Text, AlignmentPlacesInk) {
    int lefts[3];
    const TextAlign aligns[3] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
    for (int k = 0; k < 3; ++k) {
        TextStyle s = style();
        s.wrapWidth = 200;
        s.align = aligns[k];
        auto t = renderText("ab", s);
        ASSERT_EQ(t.width, 200);
        lefts[k] = inkColumns(t, 0, t.height).first;
    }
    EXPECT_LT(lefts[0], 5);
    EXPECT_NEAR(lefts[1], 100 - 9, 8);
    EXPECT_GT(lefts[2], 175);
}

TEST(Text, JustifyStretchesAllButTheLastLine) {
    TextStyle s = style();
    s.wrapWidth = 150;
    s.align = TextAlign::Justify;
    auto t = renderText("aa bb cc dd ee ff gg hh ii", s);
    ASSERT_GE(t.layout.lines.size(), 2u);
    auto first = inkColumns(t, 0, t.layout.lineHeight);
    EXPECT_GT(first.second, 140);  // first line reaches the right edge
    int lastY = int(t.layout.lines.size() - 1) * t.layout.lineHeight;
    auto last = inkColumns(t, lastY, lastY + t.layout.lineHeight);
    EXPECT_LT(last.second, 140);
}

TEST(Text, OutlineSitsUnderTheFillWithTheSameBreaks) {
    TextStyle s = style(32);
    s.wrapWidth = 260;
    s.border = TextBorder::Outline;
    s.borderSize = 3;
    s.color = 0xFFFFFFFF;
    s.borderColor = 0xFF000000;
    const char* text = "Outlined words wrap across several lines here";
    auto t = renderText(text, s);
    TextStyle plain = s;
    plain.border = TextBorder::None;
    auto p = renderText(text, plain);
    EXPECT_EQ(t.layout.lines, p.layout.lines);
    EXPECT_EQ(t.width, p.width + 6);
    EXPECT_EQ(t.height, p.height + 6);
    // Every fill pixel of the plain render, shifted by the outline, lies on drawn pixels.
    int fill = 0, covered = 0, dark = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (alphaAt(p, x, y) < 128) continue;
            ++fill;
            covered += alphaAt(t, x + 3, y + 3) > 200;
        }
    for (size_t i = 0; i < t.rgba.size(); i += 4) dark += t.rgba[i + 3] > 200 && t.rgba[i] < 40;
    ASSERT_GT(fill, 100);
    EXPECT_GE(double(covered) / fill, 0.99);
    EXPECT_GT(dark, fill / 2);  // the outline shows around the fill
    savePNG(eng::Image{t.width, t.height, t.rgba}, (testing_support::outputDir() / "text_outline.png").string());
}

TEST(Text, ShadowIsOffsetAndColoured) {
    TextStyle s = style(24);
    s.border = TextBorder::Shadow;
    s.borderSize = 4;
    s.color = 0xFFFFFFFF;
    s.borderColor = 0xFFFF0000;
    auto t = renderText("I", s);
    auto plain = renderText("I", style(24));
    EXPECT_EQ(t.width, plain.width + 4);
    bool red = false;
    for (size_t i = 0; i < t.rgba.size(); i += 4)
        red = red || (t.rgba[i + 3] > 200 && t.rgba[i] > 200 && t.rgba[i + 1] < 50);
    EXPECT_TRUE(red);
}

TEST(Text, BadInputNeverCrashes) {
    const std::string inputs[] = {std::string("\xff\xfe\x80", 3), std::string("a\0b", 3), "\xe2\x82", "\xed\xa0\x80",
                                  std::string(5000, 'x')};
    for (auto& in : inputs) {
        TextStyle s = style();
        s.wrapWidth = 50;
        auto t = renderText(in, s);
        EXPECT_EQ(t.rgba.size(), size_t(t.width) * t.height * 4);
    }
    TextStyle huge = style(100000);
    huge.borderSize = NAN;
    huge.border = TextBorder::Outline;
    auto t = renderText("x", huge);
    EXPECT_GT(t.width, 0);
}
