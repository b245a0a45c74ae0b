// The results screen over a stand-in play screen: its texts and ratios for a known play, empty
// statistics, the hit graph's points and labels, the checked chart loads of F1 and F2, and a
// screenshot with the graph's points.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Ana.h"
#include "Analysis.h"
#include "Conductor.h"
#include "HitGraph.h"
#include "OFLSprite.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "Replay.h"
#include "Ratings.h"
#include "ResultsScreen.h"
#include "flixel/FlxText.h"
#include "game_overlays/OverlaysSupport.h"
#include "gfx/BitmapData.h"

namespace {

using overlays_test::OverlaysTest;

eng::Value entry(double a, double b, double c, double d) {
    return eng::Value::list({eng::Value(a), eng::Value(b), eng::Value(c), eng::Value(d)});
}

class Results : public OverlaysTest {
protected:
    void SetUp() override {
        OverlaysTest::SetUp();
        // Set before the replay is created further down, since the expected texts show the
        // replay's safe frames as SF: 10.
        Conductor::safeFrames = 10;
        playSession().SONG = eng::Value::record();
        // A title without a chart, so that the loads started by F1 and F2 can't succeed and leave
        // the screen.
        playSession().SONG.set("song", "No Such Song");
        playSession().isStoryMode = false;
        playSession().storyWeek = 1;
        playSession().storyDifficulty = 2;
        // These counts give the ratios used below: 7 / 2 = 3.5 for sicks to goods and 2 / 1 = 2
        // for goods to bads.
        playSession().sicks = 7;
        playSession().goods = 2;
        playSession().bads = 1;
        playSession().misses = 3;
        playSession().highestCombo = 9;
        playSession().instance = std::make_shared<PlayState>();
        playSession().instance->songScore = 4321;
        playSession().instance->accuracy = 93.456;
        // The path "na" marks a replay without a file, which is what F1 reports in the case on
        // failed loads.
        playSession().rep = std::make_shared<Replay>("na");
    }
    // The session and its counters outlive the fixture, so they go back to neutral values before
    // the next test runs.
    void TearDown() override {
        playSession().instance.reset();
        playSession().rep.reset();
        playSession().SONG = eng::Value();
        playSession().sicks = playSession().goods = playSession().bads = playSession().misses =
            playSession().highestCombo = 0;
        playSession().storyWeek = 0;
        playSession().storyDifficulty = 1;
        OverlaysTest::TearDown();
    }
    std::shared_ptr<ResultsScreen> open(double songLength = 10000) {
        auto r = std::make_shared<ResultsScreen>();
        // Given before the sub-state opens, because a point's horizontal place is its time divided
        // by the song length.
        r->songLength = songLength;
        screen->openSubState(r);
        step(2);
        return r;
    }
};

TEST_F(Results, TextsRatiosAndMeanOfAKnownPlay) {
    auto& rec = playSession().rep->replay;
    // Two taps, one hold piece (the -1) and one miss. Each kind is treated differently by the mean
    // and by the graph.
    rec.songNotes = {entry(1000, 0, 0, 12.346), entry(1100, -1, 0, 0), entry(2000, 0, 1, -3.125),
                     entry(3000, 0, 2, 166)};
    rec.songJudgements = {"sick", "sick", "sick", "miss"};
    auto r = open();
    EXPECT_EQ(r->text->text(), "Song Cleared!");
    // The accuracy 93.456 is shown rounded to 93.46. The expected rank comes from Ratings with the
    // unrounded value, so this check doesn't fix the rank's wording. The sixteen blanks at the end
    // are part of the text and have to match too.
    EXPECT_EQ(r->comboText->text(),
              "Judgements:\nSicks - 7\nGoods - 2\nBads - 1\n\nCombo Breaks: 3\nHighest Combo: 9\n\nScore: 4321\n"
              "Accuracy: 93.46%\n\n" +
                  Ratings::GenerateLetterRank(93.456) + "\n\nF1 - View replay\nF2 - Replay song\n" +
                  std::string(16, ' '));
    EXPECT_EQ(r->contText->text(), "Press ENTER to continue.");
    // SA 3.5 shows as 4, GA 2; the mean is that of the two taps, (12.346 - 3.125) / 2 = 4.6105 -> 4.61:
    // the hold piece and the miss (with its safe zone of 166) stay out of it.
    EXPECT_EQ(r->settingsText->text(), "SF: 10 | Ratio (SA/GA): 4:1 2:1 | Mean: 4.61ms | Played on No Such Song HARD");
    // The sustain piece draws no point; the miss does.
    EXPECT_EQ(r->graph->history.size(), 3u);

    struct Case {
        int a, b;
        double ratio;
    };
    // A zero on either side gives 0, so nothing is divided by zero. Other results keep one
    // decimal: 1 / 3 gives 0.3.
    const Case cases[] = {{10, 0, 0}, {0, 3, 0}, {7, 2, 3.5}, {2, 1, 2}, {0, 0, 0}, {1, 3, 0.3}};
    for (const Case& c : cases) EXPECT_EQ(ResultsScreen::ratio(c.a, c.b), c.ratio) << c.a << "/" << c.b;
}

TEST_F(Results, EmptyStatisticsShowZeroAndSpecialWeekColours) {
    // With no goods and no bads both ratios have a zero divisor, and the replay has no notes for a
    // mean. Each must show 0.
    playSession().sicks = playSession().goods = playSession().bads = playSession().highestCombo = 0;
    playSession().storyWeek = 7;
    auto r = open();
    EXPECT_EQ(r->settingsText->text(), "SF: 10 | Ratio (SA/GA): 0:1 0:1 | Mean: 0ms | Played on No Such Song HARD");
    // No hit: no combo.
    EXPECT_NE(r->comboText->text().find("\nHighest Combo: 0\n"), std::string::npos) << r->comboText->text();
    EXPECT_EQ(r->text->text(), "Song Cleared!");  // free play of the special week
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(uint32_t(r->text->color.argb) & 0xFFFFFF, 0x9867C5u);
    EXPECT_EQ(r->settingsText->text().find("NaN"), std::string::npos);
}

// A record of only hold pieces and misses has no tap to take the mean of: 0, not NaN, not the misses'
// safe zone.
TEST_F(Results, MeanOfPiecesAndMissesAloneIsZero) {
    auto& rec = playSession().rep->replay;
    rec.songNotes = {entry(1100, -1, 0, -80), entry(1250, -1, 0, -75), entry(3000, 0, 2, 166)};
    rec.songJudgements = {"good", "good", "miss"};
    auto r = open();
    // The ratios still read 4:1 and 2:1, because they come from the session's counters and not
    // from the judgements in the record.
    EXPECT_EQ(r->settingsText->text(), "SF: 10 | Ratio (SA/GA): 4:1 2:1 | Mean: 0ms | Played on No Such Song HARD");
}

TEST_F(Results, FailedChartLoadsAndAMissingReplayKeepTheScreen) {
    auto r = open();
    for (int key : {FlxKey::F1, FlxKey::F2}) {
        eng::TraceCapture cap;
        press(key);
        step(2);
        // Both are checked: the sub-state must not close, and the state under it must not be
        // switched.
        EXPECT_EQ(screen->subState, r) << key;
        EXPECT_EQ(FlxG::state, screen) << key;
        EXPECT_TRUE(cap.contains(key == FlxKey::F1 ? "no replay file to view" : "could not be loaded")) << key;
        bool cancel = false;
        // Entries of the sound list can be null, hence the test before the id is read.
        for (auto& s : FlxG::sound->list)
            if (s && s->id().find("cancelMenu") != std::string::npos) cancel = true;
        EXPECT_TRUE(cancel) << key;
    }
    // The replay stays in the session after both failures, so the screen can go on using it.
    EXPECT_TRUE(playSession().rep);
}

TEST(HitGraphDrawing, PointsLinesAndLabelsStandWhereTheirOffsetsMapTo) {
    Conductor::safeFrames = 10;
    playSession().rep = std::make_shared<Replay>("na");
    auto g = std::make_shared<HitGraph>(0, 0, 495, 240);
    // The limits are the safe zone plus 95 on each side: 166 + 95 = 261. The smaller graph at the
    // end follows the same sum with 83.
    EXPECT_EQ(g->minValue, -261);
    EXPECT_EQ(g->maxValue, 261);
    EXPECT_EQ(g->earlyLabel->text(), "Early (-166ms)");
    EXPECT_EQ(g->lateLabel->text(), "Late (166ms)");
    // Early offsets are drawn low, so the early label stands at the bottom.
    EXPECT_GT(g->earlyLabel->y, g->lateLabel->y);
    // Screen y grows downwards, so a greater y is a lower place.
    EXPECT_GT(g->yOf(-200), g->yOf(200));

    g->songLength = 10000;
    const double w = g->width();
    // The arguments are offset, judgement and time; the helper below takes the time first.
    g->addToHistory(0, "sick", 5000);
    g->addToHistory(-200, "good", 2000);
    g->addToHistory(200, "bad", 8000);
    // A judgement that the graph doesn't know is still drawn, in white.
    g->addToHistory(10, "weird", 9000);
    g->update();
    auto at = [&](double time, double offset) {
        // Repeats the graph's own mapping and then steps two pixels in from the corner, so that
        // the sample falls inside the point and not on its edge.
        int x = int(std::floor(w * time / 10000)) + 2, y = int(std::floor(g->yOf(offset))) + 2;
        return g->bitmap->getPixel32(x, y);
    };
    EXPECT_EQ(at(5000, 0), 0xFF00FFFFu);
    EXPECT_EQ(at(2000, -200), 0xFF00FF00u);
    EXPECT_EQ(at(8000, 200), 0xFFFF0000u);
    EXPECT_EQ(at(9000, 10), 0xFFFFFFFFu);
    // The limits are symmetric, so offset 0 falls in the middle between them, which is 119 at a
    // height of 240.
    EXPECT_NEAR(g->yOf(0), 119, 1e-9);
    // Nothing where no point was drawn.
    EXPECT_EQ(g->bitmap->getPixel32(int(w * 0.3), 60) >> 24, 0u);

    // Five safe frames halve the windows and the labels.
    Conductor::safeFrames = 5;
    // The replay and the graph are built again after the change, since the first graph keeps the
    // limits it was made with.
    playSession().rep = std::make_shared<Replay>("na");
    auto half = std::make_shared<HitGraph>(0, 0, 495, 240);
    EXPECT_EQ(half->earlyLabel->text(), "Early (-83ms)");
    EXPECT_EQ(half->maxValue, 83 + 95);
    playSession().rep.reset();
    Conductor::safeFrames = 10;
}

TEST_F(Results, ScreenshotShowsTheGraphPoints) {
    auto& rec = playSession().rep->replay;
    rec.songNotes = {entry(2000, 0, 0, 0), entry(3000, 0, 1, -150), entry(4000, 0, 2, 120), entry(5000, 0, 3, 166)};
    rec.songJudgements = {"sick", "good", "bad", "miss"};
    auto r = open(10000);
    stepSeconds(1);
    shot("results_screen.png");
    const double w = r->graph->width();
    // The mapping of the bitmap test, moved by the position of the graph's sprite, so it reads the
    // same points from the finished screen.
    auto point = [&](double time, double offset) {
        return pixel(int(r->graphSprite->x + std::floor(w * time / 10000)) + 2,
                     int(r->graphSprite->y + std::floor(r->graph->yOf(offset))) + 2);
    };
    overlays_test::Pixel sick = point(2000, 0);
    EXPECT_LT(sick.r, 60);
    EXPECT_GT(sick.g, 200);
    EXPECT_GT(sick.b, 200);
    overlays_test::Pixel bad = point(4000, 120);
    EXPECT_GT(bad.r, 200);
    EXPECT_LT(bad.g, 60);
}

}  // namespace
