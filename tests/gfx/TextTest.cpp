// Text layout, rasterisation and the font registry (CPU only).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/Image.h"
#include "gfx/Font.h"
#include "gfx/Renderer.h"
#include "gfx/Text.h"
#include "support/TestSupport.h"

using namespace eng::gfx;

namespace {

// Font, wrap width, alignment and border stay at the TextStyle defaults, so a test sets only the
// fields it is about.
TextStyle style(int size = 16) {
    TextStyle s;
    s.size = size;
    s.color = 0xFFFFFFFF;
    return s;
}

// Pixels are four bytes each, row by row, with alpha last: in an image 10 wide, (2, 1) is at (10 +
// 2) * 4 + 3 = 51. There is no bounds check, so callers must stay inside the image.
int alphaAt(const TextImage& t, int x, int y) { return t.rgba[(size_t(y) * t.width + x) * 4 + 3]; }

// Horizontal extent of the drawn pixels of row band [y0, y1).
std::pair<int, int> inkColumns(const TextImage& t, int y0, int y1) {
    // The bounds start crossed, so a band without ink returns {width, -1}.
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
    // An unknown face gives empty data, not an error. The lookup key has no spaces, while the
    // family name read from the font data does.
    EXPECT_TRUE(embeddedFont("Nope").empty());
    EXPECT_EQ(fontFamilyName(embeddedFont("DejaVuSansMono")), "DejaVu Sans Mono");
}

TEST(Text, NameAndPathOfOneFontRenderTheSameGlyphs) {
    // The registered name differs from the family name inside the data, so finding the font by
    // "VCR OSD Mono" depends on the registration.
    auto font = std::make_shared<openfl::Font>(embeddedFont("DejaVuSansMono"), "VCR OSD Mono");
    openfl::Font::registerFont(font, {"assets/fonts/vcr.ttf"});
    TextStyle a = style(), b = style(), other = style();
    a.font = "VCR OSD Mono";
    b.font = "assets/fonts/vcr.ttf";
    other.font = "DejaVuSerif";
    auto ia = renderText("Sick! 123", a), ib = renderText("Sick! 123", b), io = renderText("Sick! 123", other);
    EXPECT_EQ(ia.width, ib.width);
    EXPECT_EQ(ia.rgba, ib.rgba);
    // If the font field were ignored, all three renders would match and the equality checks above
    // would prove nothing.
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
    // A line count of 0 means "more than two": where such text breaks depends on glyph widths, so
    // no exact number is pinned. "\r\n" counts as one break, a trailing newline opens an empty
    // last line, and empty text still has one line.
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
            // With wrapping on, the layout is as wide as the wrap width, even when its longest
            // line is shorter.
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
    // "ab" is taken as about 18 pixels wide, so centred in 200 its ink starts near 100 - 9 = 91;
    // the tolerance of 8 allows 83 to 99. Right-aligned ink would start near 182, hence the limit
    // of 175 below.
    EXPECT_NEAR(lefts[1], 100 - 9, 8);
    EXPECT_GT(lefts[2], 175);
}

TEST(Text, JustifyStretchesAllButTheLastLine) {
    TextStyle s = style();
    s.wrapWidth = 150;
    s.align = TextAlign::Justify;
    auto t = renderText("aa bb cc dd ee ff gg hh ii", s);
    // With a single line, the first line would also be the last and would not be stretched.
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
    // The outline adds its 3 pixels on both sides, so each dimension grows by 6 and the plain
    // picture sits at (3, 3) inside the outlined one.
    EXPECT_EQ(t.width, p.width + 6);
    EXPECT_EQ(t.height, p.height + 6);
    // Every fill pixel of the plain render, shifted by the outline, lies on drawn pixels.
    int fill = 0, covered = 0, dark = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Faint edge pixels are left out, so only solid parts of the glyphs have to be
            // covered.
            if (alphaAt(p, x, y) < 128) continue;
            ++fill;
            covered += alphaAt(t, x + 3, y + 3) > 200;
        }
    // The fill is white, so an opaque pixel with red below 40 can only come from the black
    // outline.
    for (size_t i = 0; i < t.rgba.size(); i += 4) dark += t.rgba[i + 3] > 200 && t.rgba[i] < 40;
    // Also keeps the division below away from zero.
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
    // The shadow falls to one side only, so the width grows by 4 once, unlike the outline, which
    // grows it twice.
    EXPECT_EQ(t.width, plain.width + 4);
    bool red = false;
    for (size_t i = 0; i < t.rgba.size(); i += 4)
        red = red || (t.rgba[i + 3] > 200 && t.rgba[i] > 200 && t.rgba[i + 1] < 50);
    EXPECT_TRUE(red);
}

namespace {

// The line breaking as it was first written (every prefix of an over-wide word measured in turn,
// the rest of the word measured again for every line): the reference for the breaks of ordinary text.
std::vector<std::string> referenceWrap(const std::string& para, const TextStyle& st) {
    // Wrapping is switched off so that a string is measured as one line and the reference never
    // relies on the breaking under test. The paragraph must hold no newline, since only the first
    // line's width is read.
    TextStyle plain = st;
    plain.wrapWidth = 0;
    auto width = [&](const std::string& s) { return s.empty() ? 0 : measureText(s, plain).lineWidths[0]; };
    // Steps to the next UTF-8 character by skipping continuation bytes (binary 10xxxxxx): from 0
    // in "\xe2\x82\xac" it returns 3.
    auto next = [](const std::string& s, size_t i) {
        ++i;
        while (i < s.size() && ((unsigned char)s[i] & 0xC0) == 0x80) ++i;
        return i;
    };
    const int w = st.wrapWidth;
    // A paragraph that fits is returned untouched, so its leading and trailing spaces survive; the
    // loop below can drop them.
    if (width(para) <= w) return {para};
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
        // Splitting at every single space makes "a  b" the words "a", "" and "b"; joining them
        // again restores both spaces if they stay on one line.
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        i = sp == std::string::npos ? para.size() : sp + 1;
        std::string candidate = line.empty() ? word : line + " " + word;
        if (width(candidate) <= w) {
            line = candidate;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        while (width(word) > w) {
            size_t cut = 0, k = 0;
            while (k < word.size()) {
                size_t n = next(word, k);
                if (width(word.substr(0, n)) > w) break;
                cut = n;
                k = n;
            }
            // Takes one character even when it is wider than the line; otherwise the word would
            // never shrink and the loop would not end.
            if (cut == 0) cut = next(word, 0);
            lines.push_back(word.substr(0, cut));
            word = word.substr(cut);
        }
        // What is left of a cut word opens the next line, so following words can still join it.
        line = word;
    }
    // Pushed even when empty: "WW" at a width narrower than one W gives "W", "W" and "".
    lines.push_back(line);
    return lines;
}

}  // namespace

TEST(Text, WrappingBreaksWhereTheFirstLayoutDid) {
    std::string mixed;
    // Mixes one-, two- and three-byte characters, so a cut in the wrong place would split one. The
    // space test comes first: 10 gives a space although it divides by 5, while 11 gives the
    // three-byte character.
    for (int i = 0; i < 60; ++i)
        mixed += i % 7 == 3 ? " " : i % 5 == 0 ? "\xc3\xa9" : i % 11 == 0 ? "\xe2\x82\xac" : "W";
    const std::string texts[] = {
        "the quick brown fox jumps over the lazy dog",
        "Supercalifragilisticexpialidocious",
        "AVAVAVAVAVAVAVAVAV To Wa Ty LT yA fi fl ffi office",
        "a  b   c    d      e",
        " leading and trailing spaces ",
        "short Pneumonoultramicroscopicsilicovolcanoconiosis then more words after it",
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88\xe3\x81\xa7"
        "\xe3\x81\x99",
        mixed,
        std::string(300, 'm'),
        std::string(97, 'i') + " " + std::string(41, 'W'),
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii.WWW",
        "Week 7: Ugh, Guns, Stress! (Tankman's week) -- 100% done",
    };
    struct Font {
        const char* name;
        int size;
    } fonts[] = {{"", 16}, {"DejaVuSansMono", 12}, {"DejaVuSerif", 24}, {"DejaVuSans-Bold", 9}};
    for (const Font& font : fonts)
        for (int wrap : {1, 7, 23, 40, 80, 150, 333}) {
            TextStyle st = style(font.size);
            st.font = font.name;
            st.wrapWidth = wrap;
            for (const std::string& text : texts)
                EXPECT_EQ(measureText(text, st).lines, referenceWrap(text, st))
                    << font.name << " " << font.size << " at " << wrap << ": " << text;
        }
    // A paragraph longer than 4 KB is measured by another path; its breaks are the same.
    std::string longText;
    for (int i = 0; longText.size() < 6000; ++i) longText += i % 9 == 0 ? "Quorvex-week " : "the fast tune ";
    for (const Font& font : fonts)
        for (int wrap : {150, 333, 1000}) {
            TextStyle st = style(font.size);
            st.font = font.name;
            st.wrapWidth = wrap;
            // (Lines below the tallest image are not laid out.)
            auto L = measureText(longText, st);
            auto ref = referenceWrap(longText, st);
            // The reference lays out every line, so it is trimmed to the same limit: at a line
            // height of 20 that is 16384 / 20 + 1 = 820 lines. The min keeps resize from padding a
            // shorter reference with empty lines.
            ref.resize(std::min(ref.size(), size_t(16384 / L.lineHeight + 1)));
            EXPECT_EQ(L.lines, ref) << font.name << " at " << wrap;
        }
}

TEST(Text, BreakingALongWordMeasuresEachLineAFewTimes) {
    // A word much wider than its line: the work grows with the word, not with its square (measuring
    // the rest of the word for every line was over 1 MB of measuring for these 5 KB).
    for (const std::string& word : {std::string(5000, 'x'), [] {
                                        std::string s;
                                        for (int i = 0; i < 1500; ++i) s += "\xc3\xa9\xe2\x82\xac";
                                        return s;
                                    }()}) {
        TextStyle st = style(16);
        st.wrapWidth = 100;
        // The counter keeps running across calls, so the work of one layout is the difference
        // around it.
        const std::uint64_t before = measuredBytes();
        auto L = measureText("label " + word, st);
        const std::uint64_t work = measuredBytes() - before;
        EXPECT_GT(L.lines.size(), 100u);
        // For the 5000-byte word this allows 160,000 bytes.
        EXPECT_LT(work, 32 * word.size()) << "bytes measured";
        std::string joined;
        for (size_t i = 1; i < L.lines.size(); ++i) joined += L.lines[i];
        EXPECT_TRUE(joined == word);
        for (int w : L.lineWidths) EXPECT_LE(w, 100);
    }
}

TEST(Text, TextOfMegabytesIsLaidOutOnlyAsFarAsAnImageReaches) {
    // Labels, list entries and descriptions come from files other people wrote.
    const std::string word(2 << 20, 'x');
    std::string manyLines;
    for (int i = 0; i < 200000; ++i) manyLines += "line\n";
    struct Case {
        const char* what;
        const std::string& text;
        int wrap;
    } cases[] = {{"a word of 2 MiB", word, 100},
                 {"a word of 2 MiB, no wrap", word, 0},
                 {"200,000 lines", manyLines, 0},
                 {"200,000 lines, wrapped", manyLines, 100}};
    for (const Case& c : cases) {
        TextStyle st = style(16);
        st.wrapWidth = c.wrap;
        const std::uint64_t before = measuredBytes();
        auto L = measureText(c.text, st);
        // The limit is 1 MiB, half the long word, so measuring that word even once from end to end
        // would fail.
        EXPECT_LT(measuredBytes() - before, std::uint64_t(1) << 20) << c.what << ": bytes measured";
        ASSERT_FALSE(L.lines.empty());
        EXPECT_LE(L.lines.size(), size_t(16384 / L.lineHeight + 1)) << c.what;
        if (L.lines.size() > 1) {
            // Together with the upper limit this pins the count: at a line height of 20, 819 lines
            // reach only 16380, so it takes 820.
            EXPECT_GE(L.height, 16384) << c.what << ": still fills the tallest image";
        }
        EXPECT_TRUE(c.text.compare(0, L.lines[0].size(), L.lines[0]) == 0) << c.what;
        for (int w : L.lineWidths) EXPECT_LE(w, c.wrap > 0 ? c.wrap : 16384) << c.what;
        // The case holds a reference, so comparing addresses tells which text it is without
        // comparing 2 MiB.
        if (c.wrap == 0 && &c.text == &word) {
            EXPECT_EQ(L.lines.size(), 1u);
            EXPECT_GT(L.lineWidths[0], 16384 - 20) << "keeps what fits the widest image";
        }
    }
    TextStyle st = style(16);
    st.wrapWidth = 100;
    auto img = renderText(word, st);
    EXPECT_EQ(img.height, 16384);
    // A band without ink would return the image width here and fail, so this also proves that the
    // bottom 40 rows are drawn.
    EXPECT_LE(inkColumns(img, img.height - 40, img.height).first, 10) << "the image is filled to its bottom";
}

TEST(Text, BadInputNeverCrashes) {
    // Explicit lengths keep the bytes after an embedded NUL. The others are stray bytes, a
    // three-byte character cut short, an encoded surrogate and a word far wider than the wrap.
    const std::string inputs[] = {std::string("\xff\xfe\x80", 3), std::string("a\0b", 3), "\xe2\x82", "\xed\xa0\x80",
                                  std::string(5000, 'x')};
    for (auto& in : inputs) {
        TextStyle s = style();
        s.wrapWidth = 50;
        auto t = renderText(in, s);
        // Pixel access such as alphaAt relies on this size.
        EXPECT_EQ(t.rgba.size(), size_t(t.width) * t.height * 4);
    }
    TextStyle huge = style(100000);
    // NaN fails every ordered comparison, so a plain range check can let it through.
    huge.borderSize = NAN;
    huge.border = TextBorder::Outline;
    auto t = renderText("x", huge);
    EXPECT_GT(t.width, 0);
}
