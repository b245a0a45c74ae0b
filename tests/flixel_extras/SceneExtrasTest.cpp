// Scene extras: text measurement and rendering, bars bound by name, flicker, typed text, transitions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ExtrasTestObjects.h"
#include "core/Trace.h"
#include "flixel/FlxBar.h"
#include "flixel/FlxFlicker.h"
#include "flixel/FlxGraphic.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTransitionableState.h"
#include "flixel/FlxTypeText.h"
#include "gfx/BitmapData.h"
#include "gfx/Text.h"

namespace {

using extras_test::Prop;

// Flickers run on the global timer manager, which all tests share. Clearing it before and after
// each test keeps a leftover timer from ticking in the next one. Fonts are registered before a
// test builds its first text.
struct Extras : ::testing::Test {
    void SetUp() override {
        eng::gfx::registerEngineFonts();
        FlxTimer::globalManager->clear();
    }
    void TearDown() override { FlxTimer::globalManager->clear(); }
};

// Bounding box of the pixels whose alpha is above 0 in the text's picture.
struct Ink {
    // The limits start inverted so that the first inked pixel replaces all four. A picture without
    // ink keeps right at -1, which the alignment test uses to detect an empty result.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Ink inkOf(const FlxText& t) {
    Ink ink;
    auto bmp = t.pixels();
    // Pixels are 0xAARRGGBB, so a shift by 24 leaves the alpha. Faint, partly transparent edge
    // pixels count as ink too.
    for (int y = 0; y < bmp->height(); ++y)
        for (int x = 0; x < bmp->width(); ++x)
            if (bmp->getPixel32(x, y) >> 24) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST_F(Extras, TextMeasuresItselfAndFollowsEverySetter) {
    // The third argument is the field width: 0 lets the width follow the text, while the 200 used
    // further down fixes it.
    auto t = std::make_shared<FlxText>(0, 0, 0, "Loading...", 34);
    const double w1 = t->width, h1 = t->height;
    EXPECT_GT(t->textWidth(), 0);
    EXPECT_DOUBLE_EQ(w1, t->frameWidth);
    EXPECT_NEAR(w1, t->textWidth() + 4, 1.0);  // a 2-pixel gutter on each side

    t->setText("Loading... (33%) a longer line");
    EXPECT_GT(t->width, w1) << "auto width follows the text at once";
    t->setText("one\ntwo");
    EXPECT_EQ(t->numLines(), 2);
    // The gutter is counted once per picture, not per line: h1 - 4 is one line's height, so two
    // lines need twice that plus 4.
    EXPECT_NEAR(t->height, 2 * (h1 - 4) + 4, 2.0);

    t->setSize(17);
    EXPECT_LT(t->height, h1 * 2);

    // A fixed field width keeps the picture that wide and wraps long lines.
    auto fixed = std::make_shared<FlxText>(0, 0, 200, "a few words that will not fit in one line", 16);
    EXPECT_EQ(fixed->frameWidth, 200);
    EXPECT_GT(fixed->numLines(), 1);

    // Borders add their size to the picture.
    const int before = t->frameWidth;
    t->setBorderStyle(FlxTextBorderStyle::OUTLINE, FlxColor::BLACK, 4, 2);
    EXPECT_GE(t->frameWidth, before + 4);
    EXPECT_EQ(t->borderQuality(), 2);
}

TEST_F(Extras, TextAlignmentPlacesTheInk) {
    struct Case {
        FlxTextAlign align;
        const char* name;
    };
    // Filled in the order of the cases, left, center, right; the comparisons after the loop depend
    // on that order.
    int lefts[3];
    int i = 0;
    for (const Case& c :
         {Case{FlxTextAlign::LEFT, "left"}, Case{FlxTextAlign::CENTER, "center"}, Case{FlxTextAlign::RIGHT, "right"}}) {
        auto t = std::make_shared<FlxText>(0, 0, 400, "HI", 24);
        t->setAlignment(c.align);
        t->regenGraphic();
        const Ink ink = inkOf(*t);
        // Stops here when nothing was drawn, since the starting values of Ink would make the
        // position checks meaningless.
        ASSERT_GE(ink.right, 0) << c.name;
        lefts[i++] = ink.left;
        if (c.align == FlxTextAlign::CENTER) {
            // Columns run from 0 to 399, so 399 - right is the empty space after the ink. Ink in
            // columns 180 to 219 would leave 180 on both sides.
            EXPECT_NEAR(ink.left, 399 - ink.right, 3) << "centred ink";
        }
        if (c.align == FlxTextAlign::RIGHT) {
            EXPECT_GE(ink.right, 390);
        }
        EXPECT_EQ(flxTextAlignFromName(c.name), c.align);
    }
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
    // An unknown name falls back to LEFT.
    EXPECT_EQ(flxTextAlignFromName("sideways"), FlxTextAlign::LEFT);
}

TEST_F(Extras, TextFillBorderAndShadowColours) {
    auto plain = std::make_shared<FlxText>(0, 0, 0, "M", 40);
    plain->color = 0xFF3F2021;
    plain->regenGraphic();
    auto outlined = std::make_shared<FlxText>(0, 0, 0, "M", 40);
    outlined->setFormat("", 40, 0xFFFFFFFF, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE, 0xFF000000);
    outlined->setBorderSize(3);
    auto bmpPlain = plain->pixels(), bmpOut = outlined->pixels();
    bool sawFill = false, sawBlackBorder = false;
    for (int y = 0; y < bmpPlain->height(); ++y)
        for (int x = 0; x < bmpPlain->width(); ++x) {
            const uint32_t p = bmpPlain->getPixel32(x, y);
            // Only fully opaque pixels are compared, because smoothed glyph edges need not carry
            // the exact fill colour.
            if ((p >> 24) == 0xFF) sawFill |= (p & 0xFFFFFF) == 0x3F2021;
        }
    for (int y = 0; y < bmpOut->height(); ++y)
        for (int x = 0; x < bmpOut->width(); ++x) {
            const uint32_t p = bmpOut->getPixel32(x, y);
            // The glyph fill is white here, so an opaque black pixel can only come from the
            // border.
            if ((p >> 24) == 0xFF && (p & 0xFFFFFF) == 0) sawBlackBorder = true;
        }
    EXPECT_TRUE(sawFill) << "the colour is the fill colour of the glyphs";
    EXPECT_TRUE(sawBlackBorder);

    // A shadow puts ink further right and down than the plain text.
    auto shadow = std::make_shared<FlxText>(0, 0, 0, "M", 40);
    shadow->setBorderStyle(FlxTextBorderStyle::SHADOW, FlxColor::BLACK, 2);
    // Both texts share letter, size and position, so the larger right edge comes from the shadow.
    EXPECT_GE(inkOf(*shadow).right, inkOf(*plain).right + 1);
}

TEST_F(Extras, TextSurvivesBadInput) {
    eng::TraceCapture capture;
    // Three bad values at once: a NaN field width, bytes that can never occur in valid UTF-8, and
    // a negative size. The size must end up at 1 or more.
    auto t = std::make_shared<FlxText>(0, 0, NAN, std::string("bad \xff\xfe utf8"), -5);
    EXPECT_GE(t->size(), 1);
    t->setFont("no such font anywhere");
    t->setText(std::string(5000, 'x'));
    t->setFieldWidth(-10);
    EXPECT_GT(t->width, 0);
    t->setBorderSize(INFINITY);
    // The border adds to the picture's dimensions, so an infinite size must not be stored.
    EXPECT_TRUE(std::isfinite(t->borderSize()));
}

TEST_F(Extras, TextByName) {
    // Held as a plain eng::Object, so the text is reachable only through its registered names.
    // Alignment travels as a string in both directions.
    std::shared_ptr<eng::Object> t = std::make_shared<FlxText>(0, 0, 0, "a", 16);
    eng::setProperty(*t, "text", eng::Value("abc"));
    eng::setProperty(*t, "alignment", eng::Value("right"));
    EXPECT_EQ(eng::getProperty(*t, "text").asString(), "abc");
    EXPECT_EQ(eng::getProperty(*t, "alignment").asString(), "right");
    EXPECT_GT(eng::getProperty(*t, "width").asFloat(), 0);
}

TEST_F(Extras, BarFollowsItsFieldWithPercentAndDivisions) {
    auto play = std::make_shared<Prop>();
    play->x = 1.0;  // "health"
    // The range 0 to 2 makes x = 1 read as 50 percent.
    auto bar = std::make_shared<FlxBar>(0, 0, FlxBarFillDirection::RIGHT_TO_LEFT, 100, 10, play, "x", 0, 2);
    bar->createFilledBar(0xFFFF0000, 0xFF66FF33);
    EXPECT_DOUBLE_EQ(bar->percent(), 50);
    struct Case {
        double field, percent;
        int filled;
    };
    // Values outside the range are clamped: 3.5 gives 100 percent and -1 gives 0. The filled
    // length is rounded down to whole pixels, so 1.999 gives 99.95 percent but 99 pixels.
    const Case cases[] = {{0.0, 0, 0}, {2.0, 100, 100}, {3.5, 100, 100}, {-1, 0, 0}, {0.5, 25, 25}, {1.999, 99.95, 99}};
    for (const auto& c : cases) {
        play->x = c.field;
        // The field is written directly, so the bar learns of the change only when update reads
        // it.
        bar->update(0.016);
        EXPECT_NEAR(bar->percent(), c.percent, 1e-9) << c.field;
        EXPECT_EQ(bar->filledLength(), c.filled) << c.field;
    }
    // Right to left: the filled part hugs the right edge.
    play->x = 0.5;
    bar->update(0.016);
    auto bmp = bar->pixels();
    EXPECT_EQ(bmp->getPixel32(99, 5), 0xFF66FF33u);
    // At 25 percent, columns 75 to 99 are filled. Checking 74 and 75 pins the boundary to the
    // exact pixel.
    EXPECT_EQ(bmp->getPixel32(74, 5), 0xFFFF0000u);
    EXPECT_EQ(bmp->getPixel32(75, 5), 0xFF66FF33u);

    // Fewer divisions fill in whole steps.
    bar->setNumDivisions(4);
    play->x = 0.9;  // 45 %: one of four steps
    bar->update(0.016);
    // 45 percent of 4 steps is 1.8, rounded down to one step of 25 pixels.
    EXPECT_EQ(bar->filledLength(), 25);

    // The parent going away keeps the last value.
    play.reset();
    bar->update(0.016);
    // The percentage stays at 0.9 / 2 = 45 although only 25 pixels are filled: divisions affect
    // the drawing, not the value.
    EXPECT_NEAR(bar->percent(), 45, 1e-9);
}

TEST_F(Extras, BarRefusesBadBindingsAndRanges) {
    eng::TraceCapture capture;
    auto owner = std::make_shared<Prop>();
    // The field named here holds a string and cannot drive a bar. The binding is reported by name,
    // and the bar goes on working through setValue.
    auto bar = std::make_shared<FlxBar>(0, 0, FlxBarFillDirection::LEFT_TO_RIGHT, 50, 5, owner, "label", 0, 10);
    EXPECT_TRUE(capture.contains("\"label\""));
    // A range of zero length would mean dividing by zero when computing the percentage. Both this
    // call and the NaN one must be refused whole, leaving 0 to 10 in place.
    bar->setRange(5, 5);
    bar->setRange(0, NAN);
    EXPECT_EQ(bar->min(), 0);
    EXPECT_EQ(bar->max(), 10);
    bar->setValue(NAN);
    EXPECT_EQ(bar->value(), 0);
    bar->setValue(7);
    // With no usable binding, update must keep the value set by hand: 7 of 10 is 70 percent, or 35
    // of 50 pixels.
    bar->update(0.016);
    EXPECT_NEAR(bar->percent(), 70, 1e-9);
    EXPECT_EQ(bar->filledLength(), 35);
}

TEST_F(Extras, FlickerTogglesThenEndsWithItsVisibility) {
    auto item = std::make_shared<Prop>();
    int done = 0, progress = 0;
    FlxFlicker::flicker(
        item, 1.1, 0.15, false, true, [&](FlxFlicker&) { ++done; }, [&](FlxFlicker&) { ++progress; });
    EXPECT_TRUE(FlxFlicker::isFlickering(*item));
    // The flicker advances only with the global manager, so the test sets its pace. Odd toggles
    // hide the item and even ones show it.
    FlxTimer::globalManager->update(0.15);
    EXPECT_FALSE(item->visible);
    FlxTimer::globalManager->update(0.15);
    EXPECT_TRUE(item->visible);
    for (int i = 0; i < 10; ++i) FlxTimer::globalManager->update(0.15);
    EXPECT_EQ(done, 1);
    // 1.1 / 0.15 is 7.33, so there are seven whole toggles. Twelve updates were made in all, which
    // shows that nothing fires after the end.
    EXPECT_EQ(progress, 7);  // 1.1 / 0.15 toggles
    EXPECT_FALSE(item->visible);
    EXPECT_FALSE(FlxFlicker::isFlickering(*item));
}

TEST_F(Extras, FlickerOfADestroyedObjectStopsQuietly) {
    auto item = std::make_shared<Prop>();
    int done = 0;
    FlxFlicker::flicker(item, 1, 0.1, true, true, [&](FlxFlicker&) { ++done; });
    FlxTimer::globalManager->update(0.1);
    // The shared pointer keeps the memory alive after destroy, so the item's state can still be
    // read.
    item->destroy();
    // Taken after destroy, so that only a change made by a later flicker tick would show up.
    const bool vis = item->visible;
    for (int i = 0; i < 20; ++i) FlxTimer::globalManager->update(0.1);
    EXPECT_EQ(item->visible, vis);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(FlxFlicker::isFlickering(*item));
    // The flicker's timer must leave the manager as well, not just stay silent.
    EXPECT_EQ(FlxTimer::globalManager->size(), 0u);
}

TEST_F(Extras, TypedTextAdvancesByWholeDelays) {
    auto t = std::make_shared<FlxTypeText>(0, 0, 0, "", 16);
    int completed = 0;
    t->resetText("Hello: there");
    EXPECT_EQ(t->text(), "");
    t->start(0.04, true, [&] { ++completed; });
    t->update(0.039);
    EXPECT_EQ(t->text(), "");
    // 0.039 + 0.002 passes one delay of 0.04 and leaves about 0.001 over. The remainder is kept,
    // so the next 0.12 yields three characters.
    t->update(0.002);
    EXPECT_EQ(t->text(), "H");
    t->update(0.12);  // a long frame types three more
    EXPECT_EQ(t->text(), "Hell");
    // Eight characters are left, so 20 updates run well past the end and would expose a repeated
    // completion call.
    for (int i = 0; i < 20; ++i) t->update(0.04);
    EXPECT_EQ(t->text(), "Hello: there");
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t->typing());

    // Restarting types from the first character again.
    t->resetText("Hi");
    t->start(0.04, true);
    t->update(0.041);
    EXPECT_EQ(t->text(), "H");
    t->skip();
    EXPECT_EQ(t->text(), "Hi");
}

TEST_F(Extras, TypedTextKeepsWordsOnTheirLine) {
    auto t = std::make_shared<FlxTypeText>(0, 0, 120, "", 16);
    t->resetText("alpha beta gamma delta epsilon");
    t->start(0.01, true);
    int lines = 0;
    // The text has 30 characters at about one per update, so the last updates also check that the
    // line count holds once typing is over.
    for (int i = 0; i < 40; ++i) {
        t->update(0.01);
        EXPECT_GE(t->numLines(), lines) << "a typed word never moves back up";
        lines = t->numLines();
    }
    EXPECT_GT(lines, 1);
}

struct TransitionCase {
    TransitionType type;
    FlxPoint direction;
};

TEST_F(Extras, TransitionsCoverAndRevealThenCallBackOnce) {
    const TransitionCase cases[] = {{TransitionType::FADE, {0, 0}},
                                    {TransitionType::FADE, {0, -1}},
                                    {TransitionType::FADE, {0, 1}},
                                    {TransitionType::TILES, {1, 0}}};
    for (const auto& c : cases) {
        // One TransitionData serves both the IN and the OUT run, so a transition must not use it
        // up or alter it.
        auto data = std::make_shared<TransitionData>(c.type, FlxColor::BLACK, 1.0, c.direction,
                                                     TransitionTileData{GraphicTransTileDiamond::graphic(), 32, 32},
                                                     FlxRect(-20, -20, 200, 120));
        for (auto status : {TransitionStatus::IN, TransitionStatus::OUT}) {
            auto trans = std::make_shared<Transition>(data);
            int finished = 0;
            trans->finishCallback = [&] { ++finished; };
            trans->start(status);
            for (int i = 0; i < 9; ++i) trans->update(0.1);
            EXPECT_EQ(finished, 0);
            EXPECT_NEAR(trans->progress(), 0.9, 1e-9);
            trans->update(0.1);
            // Ten additions of 0.1 in floating point end just below 1.0, so the tenth update may
            // fall short of the end. The extra one covers that, and also shows that the callback
            // does not fire twice.
            trans->update(0.1);
            EXPECT_EQ(finished, 1) << int(c.type) << " " << int(status);
            // IN ends with the screen covered and OUT with it clear.
            EXPECT_EQ(trans->status(),
                      status == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY);
            trans->destroy();
        }
    }
}

TEST_F(Extras, DiamondGraphicIsCachedAndGrows) {
    auto g = GraphicTransTileDiamond::graphic();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g, GraphicTransTileDiamond::graphic());
    EXPECT_EQ(g->width(), 32 * GraphicTransTileDiamond::FRAMES);
    auto bmp = g->bitmap();
    EXPECT_EQ(bmp->getPixel32(0, 0) >> 24, 0u) << "the first frame leaves the corners empty";
    // Frames lie side by side in one strip, each 32 pixels wide, so this is the left column of the
    // last one.
    const int last = 32 * (GraphicTransTileDiamond::FRAMES - 1);
    EXPECT_EQ(bmp->getPixel32(last, 0), 0xFFFFFFFFu) << "the last frame covers the whole tile";
    EXPECT_EQ(bmp->getPixel32(last + 31, 31), 0xFFFFFFFFu);
}

TEST_F(Extras, TransitionableStateTakesDefaultsAndSkips) {
    auto fadeIn = std::make_shared<TransitionData>(TransitionType::FADE, FlxColor::BLACK, 1.0);
    // The default must be set before the state is constructed, because the state's transIn is
    // checked straight after construction.
    FlxTransitionableState::defaultTransIn = fadeIn;
    auto s = std::make_shared<FlxTransitionableState>();
    EXPECT_EQ(s->transIn, fadeIn);
    EXPECT_FALSE(s->hasTransOut());
    EXPECT_TRUE(s->switchTo(nullptr)) << "no out-transition: leaving is allowed at once";
    auto own = std::make_shared<TransitionData>(TransitionType::NONE);
    auto s2 = std::make_shared<FlxTransitionableState>(own, own);
    // Data of type NONE counts as no transition even though the pointer is set, and it takes
    // precedence over the fade default.
    EXPECT_FALSE(s2->hasTransIn());
    // The default is static and outlives this test; left set, it would give later states a fade
    // they did not ask for.
    FlxTransitionableState::defaultTransIn = nullptr;
}

}  // namespace
