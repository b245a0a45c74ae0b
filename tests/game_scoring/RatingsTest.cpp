// Judgement bands, points, Wife3 weights, rank texts, the HUD score line and rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ConvertScore.h"
#include "EtternaFunctions.h"
#include "HelperFunctions.h"
#include "PlaySession.h"
#include "Ratings.h"
#include "core/Reflection.h"
#include "game_common/GameTestSupport.h"

namespace {
using Judge = game_test::GameTest;
// NaN makes every ordered comparison false, so it shows which result a chain of threshold tests
// falls through to.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST_F(Judge, BandsAtTimeScaleOne) {
    struct Case {
        double offset;
        const char* rating;
        int points;
    };
    // Each edge belongs to the worse judgement: 44.9 is sick and 45 good. The outer limit differs
    // by side, as 166 is still a shit but -166 is already outside. Anything outside the windows,
    // NaN included, yields sick.
    const Case cases[] = {
        {0, "sick", 350},       {44.9, "sick", 350},  {45, "good", 200},   {89.9, "good", 200},  {90, "bad", 0},
        {134.9, "bad", 0},      {135, "shit", -300},  {166, "shit", -300}, {166.1, "sick", 350}, {-44.9, "sick", 350},
        {-45, "good", 200},     {-89.9, "good", 200}, {-90, "bad", 0},     {-134.9, "bad", 0},   {-135, "shit", -300},
        {-165.9, "shit", -300}, {-166, "sick", 350},  {1000, "sick", 350}, {kNaN, "sick", 350},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ratings::CalculateRating(c.offset), c.rating) << c.offset;
        EXPECT_EQ(Ratings::checkRating(c.offset, 1), c.rating) << c.offset;
        EXPECT_EQ(ConvertScore::convertScore(c.offset), c.points) << c.offset;
    }
}

TEST_F(Judge, TimeScaleAndCustomSafeZone) {
    // The scale multiplies every edge. At 0.5 the sick window ends at 22.5 instead of 45 and the
    // outermost at 83 instead of 166.
    EXPECT_EQ(Ratings::checkRating(22.4, 0.5), "sick");
    EXPECT_EQ(Ratings::checkRating(22.5, 0.5), "good");
    EXPECT_EQ(Ratings::checkRating(83, 0.5), "shit");
    EXPECT_EQ(Ratings::checkRating(83.1, 0.5), "sick");

    // 30 ms lies past the scaled edge of 22.5 but inside the default 45, which is why the
    // judgement is good and the points are still 350.
    Conductor::timeScale = 0.5;
    EXPECT_EQ(Ratings::CalculateRating(30), "good") << "the clock's scale";
    EXPECT_EQ(ConvertScore::convertScore(30), 350) << "points always use the default windows";
    Conductor::timeScale = 2;
    // At scale 2 the good window runs from 90 to 180, so 100 fits.
    EXPECT_EQ(Ratings::CalculateRating(100), "good");
    // The second argument replaces the clock's scale of 2 with zone / 166. With 166 the bad window
    // starts at 90 again; with 332 the scale is 2 and 100 is good once more.
    EXPECT_EQ(Ratings::CalculateRating(100, 166), "bad") << "custom zone 166 means scale 1";
    EXPECT_EQ(Ratings::CalculateRating(100, 332), "good");
}

TEST_F(Judge, BotPlayJudgesEverythingSickUnlessAReplayPlays) {
    save->set("botplay", true);
    EXPECT_EQ(Ratings::CalculateRating(150), "sick");
    EXPECT_EQ(ConvertScore::convertScore(150), 350);
    // The option stays on; playback alone brings the real windows back, turning 150 ms into a shit
    // at -300.
    playSession().loadRep = true;
    EXPECT_EQ(Ratings::CalculateRating(150), "shit");
    EXPECT_EQ(ConvertScore::convertScore(150), -300);
}

TEST_F(Judge, Wife3Weights) {
    struct Case {
        double offset, scale, weight, tolerance;
    };
    // Rows with tolerance 0 lie on the flat parts and must match exactly: 1 for early hits and up
    // to 5 ms times the scale, -5.5 far out. The curve crosses zero at 65 ms. The looser 5e-4 goes
    // with expected values written to four digits.
    const Case cases[] = {
        {-50, 1, 1, 0},       {-50, 0.5, 1, 0},      {-500, 3, 1, 0},  {0, 1, 1, 0},
        {5, 1, 1, 0},         {30, 1, 0.9708, 5e-4}, {65, 1, 0, 1e-9}, {100, 1, -1.674, 5e-4},
        {180, 1, -5.5, 1e-9}, {181, 1, -5.5, 0},     {2.5, 0.5, 1, 0}, {1000, 2, -5.5, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EtternaFunctions::wife3(c.offset, c.scale), c.weight, c.tolerance) << c.offset << " @" << c.scale;
    // The curve falls monotonically from 1 to -5.5 between 5 ms and 180 ms.
    double last = 1;
    // Steps of 0.5 are exact in binary, so the loop really lands on 5, 65, 180 and 181 without
    // drift. The slack of 1e-12 allows for rounding where the curve is flat.
    for (double t = 5; t <= 181; t += 0.5) {
        const double w = EtternaFunctions::wife3(t, 1);
        EXPECT_LE(w, last + 1e-12) << t;
        EXPECT_GE(w, -5.5) << t;
        last = w;
    }
}

TEST(Erf, MatchesTheLibraryWithinTheApproximation) {
    for (double x : {-3.0, -1.0, -0.25, 0.0, 0.1, 0.5, 1.0, 2.0, 5.0})
        EXPECT_NEAR(EtternaFunctions::erf(x), std::erf(x), 2e-7) << x;
    EXPECT_NEAR(EtternaFunctions::erf(0), 0.0, 2e-9) << "the approximation is 1e-9 off at 0";
    // Exact equality holds only if a negative argument is computed from its magnitude with the
    // sign flipped afterwards.
    EXPECT_DOUBLE_EQ(EtternaFunctions::erf(-0.5), -EtternaFunctions::erf(0.5));
}

TEST_F(Judge, RankTexts) {
    struct Case {
        int misses, goods, bads, shits;
        double accuracy;
        const char* rank;
    };
    // The bracket comes from the counters alone: no flaws MFC, goods GFC, bads or shits FC, 1 to 9
    // misses SDCB, 10 or more Clear. The letters come from the accuracy alone. Exactly 0 gives N/A
    // whatever the counters say, but -5 is a D. NaN equals nothing and passes no threshold, so its
    // bracket stands without letters.
    const Case cases[] = {
        {0, 0, 0, 0, 100, "(MFC) AAAAA"},
        {0, 0, 0, 0, 99.9935, "(MFC) AAAAA"},
        {0, 1, 0, 0, 99.99, "(GFC) AAAA:"},
        {0, 3, 0, 0, 99.97, "(GFC) AAAA."},
        {0, 0, 1, 0, 99.96, "(FC) AAAA"},
        {0, 0, 0, 1, 99.95, "(FC) AAA:"},
        {0, 0, 0, 0, 99.8, "(MFC) AAA."},
        {0, 0, 0, 0, 99.7, "(MFC) AAA"},
        {1, 0, 0, 0, 99, "(SDCB) AA:"},
        {2, 1, 0, 0, 97.12, "(SDCB) AA."},
        {9, 0, 0, 0, 93, "(SDCB) AA"},
        {10, 0, 0, 0, 90, "(Clear) A:"},
        {10, 0, 0, 0, 85, "(Clear) A."},
        {10, 0, 0, 0, 80, "(Clear) A"},
        {10, 0, 0, 0, 70, "(Clear) B"},
        {10, 0, 0, 0, 60, "(Clear) C"},
        {12, 0, 0, 0, 59.99, "(Clear) D"},
        {12, 0, 0, 0, -5, "(Clear) D"},
        {0, 0, 0, 0, 0, "N/A"},
        {40, 3, 2, 1, 0, "N/A"},
        {0, 0, 0, 0, kNaN, "(MFC)"},
        {0, 0, 0, 0, kInf, "(MFC) AAAAA"},
    };
    for (const Case& c : cases) {
        // All four counters are written for each row, so no row depends on the one before.
        playSession().misses = c.misses;
        playSession().goods = c.goods;
        playSession().bads = c.bads;
        playSession().shits = c.shits;
        EXPECT_EQ(Ratings::GenerateLetterRank(c.accuracy), c.rank) << c.accuracy;
    }
}

TEST_F(Judge, RankInBotPlay) {
    save->set("botplay", true);
    EXPECT_EQ(Ratings::GenerateLetterRank(50), "BotPlay");
    // The check for accuracy 0 wins over bot play, so N/A appears there too.
    EXPECT_EQ(Ratings::GenerateLetterRank(0), "N/A");
    playSession().loadRep = true;
    EXPECT_EQ(Ratings::GenerateLetterRank(100), "(MFC) AAAAA");
}

TEST_F(Judge, ScoreLine) {
    struct Case {
        const char* what;
        bool nps, accuracy, botPlay, replay;
        int safeFrames;
        const char* line;
    };
    // The accuracy switch governs combo breaks and rank as well. Safe frames other than 10 append
    // the default-window score in brackets. Bot play drops everything but the NPS part, which
    // leaves an empty line when that is off, unless a replay is playing.
    const Case cases[] = {
        {"everything shown", true, true, false, false, 10,
         "NPS: 5 (Max 9) | Score:12340 | Combo Breaks:2 | Accuracy:97.12 % | (SDCB) AA."},
        {"no NPS", false, true, false, false, 10, "Score:12340 | Combo Breaks:2 | Accuracy:97.12 % | (SDCB) AA."},
        {"no accuracy", true, false, false, false, 10, "NPS: 5 (Max 9) | Score:12340"},
        {"score only", false, false, false, false, 10, "Score:12340"},
        {"other safe frames", false, false, false, false, 12, "Score:12340 (4200)"},
        {"bot play", true, true, true, false, 10, "NPS: 5 (Max 9)"},
        {"bot play without NPS", false, true, true, false, 10, ""},
        {"bot-play replay", true, false, true, true, 10, "NPS: 5 (Max 9) | Score:12340"},
    };
    for (const Case& c : cases) {
        save->set("npsDisplay", c.nps);
        save->set("accuracyDisplay", c.accuracy);
        // The score line follows this flag rather than the saved option set in the tests above.
        PlayStateChangeables::botPlay = c.botPlay;
        playSession().loadRep = c.replay;
        Conductor::safeFrames = c.safeFrames;
        playSession().misses = 2;
        // Two misses and the accuracy of 97.12345 produce the rank (SDCB) AA. in the expected
        // lines.
        playSession().goods = 1;
        EXPECT_EQ(Ratings::CalculateRanking(12340, 4200, 5, 9, 97.12345), c.line) << c.what;
    }
}

TEST(TruncateFloat, RoundsHalfUpInDoublePrecision) {
    struct Case {
        double x;
        int decimals;
        double out;
    };
    // Halves go towards positive infinity: 2.5 becomes 3 but -2.5 becomes -2. A negative count
    // rounds left of the point, so 123.456 with -1 gives 120. The values of 1e12 and -3e15 would
    // not fit a 32-bit integer on the way.
    const Case cases[] = {
        {97.12345, 2, 97.12},   {99.995, 2, 100}, {-1.005, 2, -1}, {2.5, 0, 3},       {-2.5, 0, -2},
        {1234.5678, 1, 1234.6}, {0, 2, 0},        {1e12, 2, 1e12}, {-3e15, 0, -3e15}, {123.456, -1, 120},
    };
    for (const Case& c : cases) EXPECT_NEAR(HelperFunctions::truncateFloat(c.x, c.decimals), c.out, 1e-9) << c.x;
    // NaN compares unequal even to itself, so it needs isnan. The infinities use exact equality
    // because a difference of two infinities is NaN and would fail a tolerance check.
    EXPECT_TRUE(std::isnan(HelperFunctions::truncateFloat(kNaN, 2)));
    EXPECT_EQ(HelperFunctions::truncateFloat(kInf, 2), kInf);
    EXPECT_EQ(HelperFunctions::truncateFloat(-kInf, 2), -kInf);
}

TEST(GCD, EuclidOnMagnitudes) {
    EXPECT_EQ(HelperFunctions::GCD(12, 18), 6);
    EXPECT_EQ(HelperFunctions::GCD(-4, 6), 2);
    EXPECT_EQ(HelperFunctions::GCD(7, 0), 7);
    EXPECT_EQ(HelperFunctions::GCD(-7, 0), 7);
    EXPECT_EQ(HelperFunctions::GCD(0, 0), 0);
    // The magnitude of the smallest int64_t does not fit in int64_t, so this case fails if the
    // sign is dropped by plain negation.
    EXPECT_EQ(HelperFunctions::GCD(std::numeric_limits<int64_t>::min(), -1), 1);
}

TEST_F(Judge, ChartCountsByName) {
    // Five entries over two sections, among them a negative lane, a fractional lane and a bare 4
    // that is no list, none of which may stop the count.
    playSession().SONG = eng::rec(
        {{"notes", eng::lst({eng::rec({{"sectionNotes",
                                        eng::lst({eng::lst({0, 0, 0}), eng::lst({10, 5, 0}), eng::lst({20, -1, 0})})}}),
                             eng::rec({{"sectionNotes", eng::lst({eng::lst({30, 2.7, 0}), 4})}})})}});
    EXPECT_EQ(eng::getStatic("EtternaFunctions", "getNotes")->call().asInt(), 3);
    // Every list entry has 0 in its third slot, yet two count here, so that slot does not decide
    // it. The two counts add up to the five entries, and the maximum score uses the 3 alone: 3 *
    // 350 = 1050.
    EXPECT_EQ(eng::getStatic("EtternaFunctions", "getHolds")->call().asInt(), 2);
    EXPECT_EQ(eng::getStatic("EtternaFunctions", "getMapMaxScore")->call().asInt(), 3 * 350);
    // These calls look the function up by class and method name and pass dynamic values, here an
    // integer where the rating works with a fractional offset.
    EXPECT_EQ(eng::getStatic("Ratings", "CalculateRating")->call({50}).asString(), "good");
    EXPECT_EQ(eng::getStatic("HelperFunctions", "truncateFloat")->call({1.239, 2}).asFloat(), 1.24);
}
