/*
 * Pins down the byte-level text helpers with literal input and output pairs: trimming, splitting,
 * replacing, case change and number parsing. The tests share no state apart from the row type that
 * both splitting tests use, so they can run in any order. Where a parser can refuse its input, the
 * expected result is an empty optional and not zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Text.h"

namespace text = eng::text;

namespace {

TEST(Text, TrimRemovesCodes9To13And32Only) {
    EXPECT_EQ(text::trim("\t\n\v\f\r  a b \t\n\v\f\r "), "a b");
    // The literals are split because "a" is a hex digit: written in one piece, \x08a would be read
    // as a single escape.
    EXPECT_EQ(text::trim("\x08"
                         "a"
                         "\x0e"),
              "\x08"
              "a"
              "\x0e");                                // 8 and 14 stay
    EXPECT_EQ(text::trim("\xc2\xa0x"), "\xc2\xa0x");  // no-break space stays
    EXPECT_EQ(text::trim("   "), "");
    EXPECT_EQ(text::ltrim("  a  "), "a  ");
    EXPECT_EQ(text::rtrim("  a  "), "  a");
}

struct SplitCase {
    const char* in;
    const char* delim;
    std::vector<std::string> out;
};

// Matching runs from the left without overlap, so "a---b" cut at "--" leaves "-b". An empty
// delimiter cuts after every character.
TEST(Text, SplitKeepsEmptyPieces) {
    const SplitCase cases[] = {
        {"a:b:c", ":", {"a", "b", "c"}},
        {"a::b", ":", {"a", "", "b"}},
        {":a:", ":", {"", "a", ""}},
        {"", ":", {""}},
        {"intro--line", "--", {"intro", "line"}},
        {"a---b", "--", {"a", "-b"}},
        {"abc", "", {"a", "b", "c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(text::split(c.in, c.delim), c.out) << c.in;
}

// Blank lines at the ends vanish while inner ones stay, and empty input still yields one empty
// line. The delim column is unused here.
TEST(Text, DataFileLineRule) {
    const SplitCase cases[] = {
        {"one\r\ntwo\r\n", "", {"one", "two"}},
        {"\n\n a \n\n b \n", "", {"a", "", "b"}},
        {"", "", {""}},
        {" \t\r\n ", "", {""}},
        {"single", "", {"single"}},
    };
    for (const auto& c : cases) EXPECT_EQ(text::splitLines(c.in), c.out) << c.in;
}

TEST(Text, CaseAndReplace) {
    EXPECT_EQ(text::replace("Dad Battle  x", " ", "-"), "Dad-Battle--x");
    EXPECT_EQ(text::replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(text::replace("abc", "", "x"), "abc");
    EXPECT_EQ(text::toLower("Philly-NICE\xc3\x89"), "philly-nice\xc3\x89");
    EXPECT_EQ(text::toUpper("bf-pixel"), "BF-PIXEL");
    EXPECT_TRUE(text::startsWith("school", "sch"));
    EXPECT_FALSE(text::startsWith("sc", "sch"));
    EXPECT_TRUE(text::endsWith("a.json", ".json"));
    EXPECT_FALSE(text::endsWith("n", ".json"));
    EXPECT_EQ(text::join({"a", "b", "c"}, ", "), "a, b, c");
}

TEST(Text, NumberParsingIsPrefixBasedAndBounded) {
    EXPECT_EQ(text::parseInt("12"), 12);
    EXPECT_EQ(text::parseInt("  -3 apples"), -3);
    EXPECT_EQ(text::parseInt("+7"), 7);
    EXPECT_EQ(text::parseInt("0x1F"), 31);
    EXPECT_EQ(text::parseInt("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(text::parseInt("-9223372036854775808"), INT64_MIN);
    // One past INT64_MAX is refused, not clamped; parseFloat differs and turns overflow into
    // HUGE_VAL.
    EXPECT_EQ(text::parseInt("9223372036854775808"), std::nullopt);
    EXPECT_EQ(text::parseInt("x1"), std::nullopt);
    EXPECT_EQ(text::parseInt("-"), std::nullopt);
    EXPECT_EQ(text::parseInt(""), std::nullopt);

    EXPECT_EQ(text::parseFloat("1.5"), 1.5);
    EXPECT_EQ(text::parseFloat(" -.5e1z"), -5.0);
    // An exponent without digits is left unread, so only the 3 counts.
    EXPECT_EQ(text::parseFloat("3e"), 3.0);
    EXPECT_EQ(text::parseFloat("+2."), 2.0);
    EXPECT_EQ(text::parseFloat("1e999"), HUGE_VAL);
    EXPECT_EQ(text::parseFloat("1e-999"), 0.0);
    EXPECT_EQ(text::parseFloat("."), std::nullopt);
    EXPECT_EQ(text::parseFloat("nan"), std::nullopt);
}

}  // namespace
