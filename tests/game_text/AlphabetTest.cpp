// Bitmap-font text: glyph choice, layout of static and typed text, menu easing, re-typing, and a
// typed text that goes away while its timer runs.
#include <gtest/gtest.h>

#include "AlphaCharacter.h"
#include "Alphabet.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxTimer.h"
#include "game_common/GameTestSupport.h"

namespace {

// Gives the tests the atlases of the generated pack and a timer manager that starts empty, so
// typing moves on when a test updates that manager itself. Tests build an Alphabet, read its
// letters through `glyphs`, and advance typed ones letter by letter with `tick`.
class Text : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (!game_test::registerPack()) SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
        // Some tests expect the manager to hold exactly 0 timers, so one left over from earlier
        // would fail them.
        FlxTimer::globalManager->clear();
        savedHeight_ = FlxG::height;
        // The resting places of menu items are checked for this height: the 345.6 expected for row
        // 0 is 0.48 of 720.
        FlxG::height = 720;
    }
    void TearDown() override {
        FlxTimer::globalManager->clear();
        FlxG::height = savedHeight_;
        GameTest::TearDown();
    }
    // The pointers come in list order and share ownership, so a test can still compare the old
    // glyphs after reType has dropped them.
    static std::vector<std::shared_ptr<AlphaCharacter>> glyphs(const Alphabet& a) {
        return {a.listOAlphabets.begin(), a.listOAlphabets.end()};
    }
    // Advances time in small steps until the text's typing timer has fired once more.
    static void tick(const Alphabet& a) {
        const auto& t = a.typingTimer();
        const int before = t ? t->elapsedLoops() : 0;
        // Steps of 1 ms let the call return right after the firing. The cap of 200 steps (0.2 s)
        // ends it for a finished timer, whose loop count no longer changes.
        for (int i = 0; i < 200; ++i) {
            FlxTimer::globalManager->update(0.001);
            if (!t || t->elapsedLoops() != before) return;
        }
    }
    int savedHeight_ = 0;
};

}  // namespace

TEST_F(Text, GlyphPrefixes) {
    struct Case {
        const char* op;
        const char* ch;
        const char* frame;  // expected prefix of the shown frame's name; "" = the atlas's first frame
    };
    // Letters keep their case, while bold has capitals alone: "q" and "Q" both show "Q bold". The
    // comma and the tilde stand for symbols that get no animation.
    const Case cases[] = {
        {"letter", "B", "B capital"},
        {"letter", "b", "b lowercase"},
        {"bold", "q", "Q bold"},
        {"bold", "Q", "Q bold"},
        {"number", "7", "7"},
        {"symbol", " ", "space"},
        {"symbol", "!", "exclamation point"},
        {"symbol", "'", "apostraphie"},
        {"symbol", "?", "question mark"},
        {"symbol", ".", "period"},
        {"symbol", "#", "#"},
        {"symbol", ",", ""},
        {"symbol", "~", ""},
    };
    for (const Case& c : cases) {
        auto g = std::make_shared<AlphaCharacter>(0, 0);
        const std::string op = c.op;
        if (op == "letter")
            g->createLetter(c.ch);
        else if (op == "bold")
            g->createBold(c.ch);
        else if (op == "number")
            g->createNumber(c.ch);
        else
            g->createSymbol(c.ch);
        if (*c.frame) {
            // The animation is named after the character passed in, not after the atlas prefix, so
            // bold "q" is found as "q" although its frames are called "Q bold".
            EXPECT_EQ(g->animation.name(), c.ch) << op << " " << c.ch;
            EXPECT_TRUE(g->animation.frameName().starts_with(c.frame))
                << op << " " << c.ch << ": " << g->animation.frameName();
            EXPECT_EQ(g->animation.curAnim()->frameRate(), 24);
            EXPECT_TRUE(g->animation.curAnim()->looped);
        } else {
            // A character without an animation is no error: the glyph stays on frame 0 and still
            // has a size for the layout to use.
            EXPECT_EQ(g->animation.curAnim(), nullptr) << c.ch;
            EXPECT_EQ(g->animation.frameIndex(), 0) << c.ch;
        }
        // Checked for both outcomes, because the next glyph of a line is placed from this width.
        EXPECT_EQ(g->width, g->frameWidth) << "hit box of the glyph's frames";
    }
}

TEST_F(Text, GlyphPlacement) {
    auto row2 = std::make_shared<AlphaCharacter>(0, 0);
    row2->row = 2;
    row2->createLetter("a");
    // A plain letter stands on a baseline 110 below the origin plus 60 for each row, so row 2 puts
    // its bottom edge at 230. The row has to be set before createLetter, which works out y.
    EXPECT_DOUBLE_EQ(row2->y, 110 - row2->height + 120);
    for (const char* down : {".", "_"}) {
        auto g = std::make_shared<AlphaCharacter>(5, 20);
        g->createSymbol(down);
        // The full stop and the underscore are lowered by 50, here from 20 to 70. Bold glyphs,
        // checked last, keep the y they were given.
        EXPECT_DOUBLE_EQ(g->y, 70) << down;
    }
    auto bold = std::make_shared<AlphaCharacter>(5, 20);
    bold->createBold("x");
    EXPECT_DOUBLE_EQ(bold->y, 20);
}

TEST_F(Text, BoldWordFollowsEachGlyph) {
    auto word = std::make_shared<Alphabet>(0, 30, "Quorvex", true);
    auto g = glyphs(*word);
    ASSERT_EQ(g.size(), 7u);
    EXPECT_DOUBLE_EQ(g[0]->x, 0);
    for (size_t i = 0; i < g.size(); ++i) {
        EXPECT_DOUBLE_EQ(g[i]->y, 30) << i;
        if (i) {
            // Static text leaves no gap between letters, unlike typed text, which adds 3.
            EXPECT_DOUBLE_EQ(g[i]->x, g[i - 1]->x + g[i - 1]->width) << i;
        }
        EXPECT_TRUE(word->members()[i] == g[i]);
    }
    EXPECT_EQ(word->lastSprite, g.back());
}

TEST_F(Text, SpacesAndDashesAddOneGapAndOnlyLettersAreDrawn) {
    auto title = std::make_shared<Alphabet>(0, 0, "Dad-Battle");
    auto g = glyphs(*title);
    ASSERT_EQ(g.size(), 9u);
    // g[3] is the "B": the dash draws nothing but moves it 40 further right.
    EXPECT_DOUBLE_EQ(g[3]->x, g[2]->x + g[2]->width + 40);
    auto spaced = std::make_shared<Alphabet>(0, 0, "a - -  b");
    auto s = glyphs(*spaced);
    ASSERT_EQ(s.size(), 2u);
    // Six spaces and dashes in a row still make a single gap of 40, not 240.
    EXPECT_DOUBLE_EQ(s[1]->x, s[0]->x + s[0]->width + 40);
    auto version = std::make_shared<Alphabet>(0, 0, "v0.2.7 Beta!");
    // Static plain text drops digits, dots and the exclamation mark, which leaves v, B, e, t and
    // a.
    EXPECT_EQ(version->listOAlphabets.size(), 5u);
}

TEST_F(Text, EmptyTextMakesNothing) {
    for (bool typed : {false, true}) {
        auto empty = std::make_shared<Alphabet>(0, 0, "", false, typed);
        EXPECT_TRUE(empty->listOAlphabets.empty());
        EXPECT_EQ(empty->typingTimer(), nullptr);
        EXPECT_EQ(FlxTimer::globalManager->size(), 0u);
        // The constructor starts no timer for an empty text, so the guard inside startTypedText is
        // tested by calling it directly.
        empty->startTypedText();
        EXPECT_EQ(empty->typingTimer(), nullptr) << "a direct start on an empty text types nothing";
    }
}

TEST_F(Text, TypedTextShowsDigitsAndSymbols) {
    auto version = std::make_shared<Alphabet>(0, 0, "v0.2.7 Beta!", false, true);
    ASSERT_NE(version->typingTimer(), nullptr);
    for (int i = 0; i < 12; ++i) tick(*version);
    EXPECT_EQ(version->listOAlphabets.size(), 12u) << "the space is a symbol too";
    EXPECT_TRUE(version->typingTimer()->finished);
    // The timer has finished, so each of these calls runs its full 0.2 s, and no thirteenth glyph
    // may appear.
    for (int i = 0; i < 5; ++i) tick(*version);
    EXPECT_EQ(version->listOAlphabets.size(), 12u);
}

TEST_F(Text, TypedLineBreak) {
    auto typed = std::make_shared<Alphabet>(0, 0, "a\nb", false, true);
    tick(*typed);
    auto g = glyphs(*typed);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_DOUBLE_EQ(g[0]->y + g[0]->height, 110);
    EXPECT_DOUBLE_EQ(g[0]->x, 90);
    // The line break uses up a tick of its own: it adds no glyph, but moves yMulti on to 2 and
    // sets xPosResetted for the letter that follows.
    tick(*typed);
    EXPECT_EQ(typed->listOAlphabets.size(), 1u);
    EXPECT_DOUBLE_EQ(typed->yMulti, 2);
    EXPECT_TRUE(typed->xPosResetted);
    tick(*typed);
    g = glyphs(*typed);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[1]->row, 1);
    EXPECT_DOUBLE_EQ(g[1]->x, 90) << "the new line starts at pen x 0";
    // Row 1 has its baseline 60 lower, at 110 + 60. Placing this first letter also clears
    // xPosResetted, so later letters of the line follow their neighbour again.
    EXPECT_DOUBLE_EQ(g[1]->y + g[1]->height, 170);
    EXPECT_FALSE(typed->xPosResetted);
}

TEST_F(Text, TypedGlyphsFollowWithAGap) {
    auto typed = std::make_shared<Alphabet>(0, 0, "ab c", false, true);
    for (int i = 0; i < 4; ++i) tick(*typed);
    auto g = glyphs(*typed);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_DOUBLE_EQ(g[1]->x, g[0]->x + g[0]->width + 3);
    // The shift belongs to the space glyph itself, so "c" inherits it through the space's x and
    // needs just the usual 3.
    EXPECT_DOUBLE_EQ(g[2]->x, g[1]->x + g[1]->width + 3 + 20) << "the space glyph is the one moved by 20";
    EXPECT_DOUBLE_EQ(g[3]->x, g[2]->x + g[2]->width + 3);
}

TEST_F(Text, DestroyedTypedTextIsNotTouchedByLaterTicks) {
    auto typed = std::make_shared<Alphabet>(0, 0, "hello", false, true);
    tick(*typed);
    ASSERT_EQ(typed->listOAlphabets.size(), 1u);
    typed->destroy();
    EXPECT_EQ(FlxTimer::globalManager->size(), 0u);
    // This 0.6 s would type more letters if the timer were still running. The list keeps its one
    // glyph after destroy, so any growth would show.
    for (int i = 0; i < 6; ++i) FlxTimer::globalManager->update(0.1);
    EXPECT_EQ(typed->listOAlphabets.size(), 1u);

    // Freed without destroy: the timer goes with it.
    auto dropped = std::make_shared<Alphabet>(0, 0, "hello", false, true);
    tick(*dropped);
    dropped.reset();
    // A timer that kept its text alive would still be counted here after the last outside pointer
    // is gone.
    EXPECT_EQ(FlxTimer::globalManager->size(), 0u);
    for (int i = 0; i < 6; ++i) FlxTimer::globalManager->update(0.1);
}

TEST_F(Text, MenuItemsGlideToTheirRows) {
    struct Case {
        double targetY;
        double y, x;
    };
    // Each row lies 156 lower and 20 further right than the one before: row 2 is 345.6 + 312 =
    // 657.6 and 90 + 40 = 130.
    const Case cases[] = {{0, 345.6, 90}, {2, 657.6, 130}, {-1, 189.6, 70}};
    for (const Case& c : cases) {
        auto entry = std::make_shared<Alphabet>(0, 0, "Story Mode", true);
        entry->isMenuItem = true;
        entry->targetY = c.targetY;
        const double firstGlyphX = entry->members()[0]->x;
        entry->update(0.5);
        EXPECT_NEAR(entry->y, 0.3 * c.y, 1e-9) << "30 % of the way, whatever the elapsed time";
        EXPECT_NEAR(entry->members()[0]->x, firstGlyphX + 0.3 * c.x, 1e-9) << "the glyphs move with the group";
        // Each update leaves 0.7 of the distance, so after 200 more the rest is far below the
        // tolerance.
        for (int i = 0; i < 200; ++i) entry->update(1.0 / 120);
        EXPECT_NEAR(entry->y, c.y, 1e-6);
        EXPECT_NEAR(entry->x, c.x, 1e-6);
    }
}

TEST_F(Text, ReTypeLaysOutFromTheConstructionPosition) {
    auto entry = std::make_shared<Alphabet>(0, 0, "Downscroll", true);
    entry->isMenuItem = true;
    for (int i = 0; i < 200; ++i) entry->update(1.0 / 120);
    ASSERT_NEAR(entry->x, 90, 1e-6);
    const auto old = glyphs(*entry);
    entry->reType("Upscroll");
    // The eased position of 90 has to be undone before the new letters are laid out, otherwise
    // they would start from there.
    EXPECT_DOUBLE_EQ(entry->x, 0);
    EXPECT_DOUBLE_EQ(entry->y, 0);
    auto g = glyphs(*entry);
    ASSERT_EQ(g.size(), 8u);
    EXPECT_DOUBLE_EQ(g[0]->x, 0);
    EXPECT_EQ(entry->text, "Upscroll");
    EXPECT_EQ(entry->_finalText, "Upscroll");
    for (const auto& o : old) EXPECT_FALSE(entry->group->contains(o));
    entry->update(1.0 / 120);
    // The entry is still a menu item and glides again from 0: 0.3 of 90 is 27.
    EXPECT_NEAR(entry->x, 27, 1e-9);
    EXPECT_NEAR(g[0]->x, 27, 1e-9);
}

TEST_F(Text, ByNameAccess) {
    auto obj = eng::createInstance("Alphabet", {10, 20, "Hi", true});
    auto a = std::dynamic_pointer_cast<Alphabet>(obj);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->listOAlphabets.size(), 2u);
    EXPECT_EQ(eng::getProperty(*a, "pastX").asFloat(), 10);
    EXPECT_EQ(eng::getProperty(*a, "personTalking").asString(), "gf");
    EXPECT_EQ(eng::getProperty(*a, "widthOfWords").asFloat(), 1280);
    EXPECT_EQ(eng::getProperty(*a, "listOAlphabets").asList()->size(), 2u);
    eng::callMethod(*a, "reType", {"abc"});
    EXPECT_EQ(a->listOAlphabets.size(), 3u);
    EXPECT_EQ(eng::getStatic("AlphaCharacter", "symbols")->asString().size(), 26u);
    const auto names = eng::findClass("Alphabet")->fieldNames();
    EXPECT_EQ(names.front(), "delay");
}

TEST_F(Text, ARowAwayFromTheOriginPlacesItsGlyphsAsOneByOneAddsDid) {
    // Each member's x includes the group's; the next glyph follows the last one's x and width.
    auto row = std::make_shared<Alphabet>(100, 30, "Ab cD-ef", true);
    auto g = glyphs(*row);
    ASSERT_EQ(g.size(), 6u);
    FlxSpriteGroup reference(100, 30);
    double xPos = 0;
    std::shared_ptr<AlphaCharacter> last;
    for (size_t i = 0; i < g.size(); ++i) {
        // `last->x` already contains the group's 100, and add puts 100 on top again. The first
        // glyph lands at 100, the second is made at 100 + its width and lands at 200 + that width;
        // the row must keep this growing spacing.
        if (last) xPos = last->x + last->width;
        // Glyphs 2 and 4 are the "c" after the space and the "e" after the dash.
        if (i == 2 || i == 4) xPos += 40;
        auto glyph = std::make_shared<AlphaCharacter>(xPos, 0);
        glyph->createBold(std::string(1, "abcdef"[i]));
        reference.add(glyph);
        last = glyph;
        EXPECT_DOUBLE_EQ(g[i]->x, glyph->x) << i;
        EXPECT_DOUBLE_EQ(g[i]->y, glyph->y) << i;
        EXPECT_TRUE(row->members()[i] == g[i]);
    }
    EXPECT_DOUBLE_EQ(row->width, reference.width);
    EXPECT_DOUBLE_EQ(row->height, reference.height);
}

TEST_F(Text, ARowFromALongTextBuildsOnlyWhatTheWindowCanShow) {
    // A song name or intro line of thousands of letters: each letter is a sprite.
    struct Case {
        std::string text;
        size_t glyphs;
        // The limit counts drawn letters, not characters: 3000 leading spaces cut nothing, and the
        // dots in "a.a." use up none of it. Exactly kMaxRowChars letters pass without a trace
        // line.
        int traces;
    } cases[] = {
        {std::string(Alphabet::kMaxRowChars, 'a'), Alphabet::kMaxRowChars, 0},
        {std::string(5000, 'b'), Alphabet::kMaxRowChars, 1},
        {std::string(3000, ' ') + "visible", 7, 0},
        {[] {
             std::string s;
             for (int i = 0; i < 3000; ++i) s += "a.";
             return s;
         }(),
         Alphabet::kMaxRowChars, 1},
        {"Pico " + std::string(20000, 'z'), Alphabet::kMaxRowChars, 1},
    };
    for (const Case& c : cases) {
        for (bool bold : {true, false}) {
            eng::TraceCapture trace;
            auto row = std::make_shared<Alphabet>(0, 0, c.text, bold);
            EXPECT_EQ(row->listOAlphabets.size(), c.glyphs) << c.text.size();
            EXPECT_EQ(row->text, c.text) << "the text itself is kept";
            int cuts = 0;
            // Counted before reType below, so the number covers the constructor's layout alone.
            for (const auto& l : trace.lines()) cuts += l.find("is cut to its first") != std::string::npos;
            EXPECT_EQ(cuts, c.traces) << c.text.size();
            row->update(1.0 / 60);
            row->reType(c.text);
            EXPECT_EQ(row->listOAlphabets.size(), c.glyphs);
        }
    }
}
