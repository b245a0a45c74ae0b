// Judging and scoring of one hit or miss without a play screen: the judgement windows, the score,
// health, counters, combo and accuracy they change, sustain pieces, bot play, replay playback and
// the two accuracy modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EtternaFunctions.h"
#include "HitJudge.h"
#include "Note.h"
#include "PlaySession.h"
#include "PlayStateChangeables.h"
#include "Replay.h"
#include "ScoreSheet.h"
#include "core/FlxSave.h"
#include "game_common/GameTestSupport.h"

namespace {

// The song's tallies a play screen keeps, with the start values of a fresh play screen.
struct Tally {
    // Tests preset these members directly when a case needs a running state, such as combo 10 or
    // health 1.95. Such a preset bypasses the judge, so the session's highest combo does not learn
    // of it.
    int combo = 0;
    int songScore = 0;
    int songScoreDef = 0;
    double health = 1.0;
    // Stays true only while hits are sick: the window table starts with it set and expects good,
    // bad and shit to clear it.
    bool ss = false;
    double totalNotesHit = 0;
    // The counterpart of totalNotesHit for accuracyDefault. The assertions in these tests read
    // totalNotesHit and accuracy, not this pair.
    double totalNotesHitDefault = 0;
    int totalPlayed = 0;
    double accuracy = 0;
    double accuracyDefault = 0;
    int mashing = 0;
    int mashViolations = 0;
    std::vector<double> notesHitArray;
    std::vector<eng::Value> saveNotes;
    std::vector<std::string> saveJudge;
    std::vector<double> hits;
    double offsetTest = 0;

    // The sheet aliases this tally: what HitJudge changes through it shows up in the members,
    // which is how the tests read results. The tally must therefore outlive the sheet. The
    // initializer goes by position, and neighbours such as songScore and songScoreDef share a
    // type, so a swapped pair would still compile and cross the two values.
    ScoreSheet sheet() {
        return ScoreSheet{combo,
                          songScore,
                          songScoreDef,
                          health,
                          ss,
                          totalNotesHit,
                          totalNotesHitDefault,
                          totalPlayed,
                          accuracy,
                          accuracyDefault,
                          mashing,
                          mashViolations,
                          notesHitArray,
                          saveNotes,
                          saveJudge,
                          hits,
                          offsetTest};
    }
};

// Hit times are written as kStrum plus an offset, so a positive offset is a late hit and a
// negative one an early hit.
constexpr double kStrum = 1000;

// A plain note gets a sustain length of 300 so that the replay entry has a recognisable value in
// its second slot. A sustain piece gets 0, which lets a test tell the recorded -1 apart from a
// copied length.
std::shared_ptr<Note> playerNote(int lane, bool sustain = false) {
    auto n = std::make_shared<Note>();
    n->strumTime = kStrum;
    n->noteData = lane;
    n->mustPress = true;
    n->isSustainNote = sustain;
    n->sustainLength = sustain ? 0 : 300;
    return n;
}

// The score values live in tally, but judgement counts, misses, highest combo and the replay live
// in the shared session. A test that runs several cases has to reset both, and the judge too.
class HitJudgeTest : public game_test::GameTest {
protected:
    // Table tests also call this by hand before each case, so it must leave a clean start when it
    // runs repeatedly within one test. It does not touch tally or judge; those loops assign fresh
    // ones themselves.
    void SetUp() override {
        GameTest::SetUp();
        playSession().sicks = playSession().goods = playSession().bads = playSession().shits = 0;
        playSession().misses = 0;
        playSession().highestCombo = 0;
        playSession().offsetTesting = false;
        playSession().rep = nullptr;
    }
    // The session is reached through a global accessor, so a replay or a running offset test left
    // in it could steer the next test. They are cleared before the base class tears down.
    void TearDown() override {
        playSession().rep = nullptr;
        playSession().offsetTesting = false;
        playSession().highestCombo = 0;
        GameTest::TearDown();
    }
    // A whole hit as the play screen runs it: rating, counting, replay entry, accuracy.
    HitJudge::Rated hit(Note& n, double songTime, std::optional<HitJudge::Scored>* shown = nullptr) {
        // One sheet serves all the steps below, so each step sees what the one before it wrote to
        // the tally.
        ScoreSheet s = tally.sheet();
        // The literal 12345 is the time stamp that ends up in notesHitArray; it is unrelated to
        // songTime. The true before it is the flag that one test passes as false to see a mash
        // violation forgiven.
        HitJudge::Rated rated = judge.rate(playSession(), s, n, songTime, true, 12345);
        // A note already hit or a stored miss ends here: no score, no replay entry, no accuracy
        // update. The caller's shown is left as it was.
        if (!rated.counts) return rated;
        auto scored = judge.count(playSession(), s, n, songTime);
        // An empty value means there is no feedback to display, as for a sustain piece, so tests
        // check has_value before reading it.
        if (shown) *shown = scored;
        // The entry takes the offset that rate returned, not the timing meant for display. The two
        // differ in bot play, where the display reads 0 and the entry keeps the real offset.
        HitJudge::record(playSession(), s, n, rated.offset);
        // From here on rate refuses this note, so a second hit on it cannot score twice.
        n.wasGoodHit = true;
        // Accuracy comes last because it divides the weight this hit has just added. One good hit
        // gives 0.75 / 1 * 100 = 75.
        HitJudge::updateAccuracy(s);
        return rated;
    }
    HitJudge judge;
    Tally tally;
};

TEST_F(HitJudgeTest, EachWindowEdgeScoresItsJudgement) {
    struct Case {
        double offset;
        const char* rating;
        int score;
        int scoreDef;
        double health;
        int sicks, goods, bads, shits, misses;
        // The weight the hit adds to totalNotesHit under the fixed weights. A shit takes a whole
        // note away, so a first shit leaves -1 and accuracy has to be held at 0.
        double notesHit;
        bool ss;
        // A shit counts as a miss and drops the combo of 10 to 0, then counts as a hit itself,
        // which leaves 1. The other judgements go from 10 to 11.
        int comboAfter;
        // The combo for display is taken before this hit is added: 10 for a kept run and 0 after a
        // shit, one less than comboAfter in both.
        int comboShown;
    };
    // Start: combo 10, health 1, ss set.
    const Case cases[] = {
        {0, "sick", 350, 350, 1.1, 1, 0, 0, 0, 0, 1, true, 11, 10},
        {44.9, "sick", 350, 350, 1.1, 1, 0, 0, 0, 0, 1, true, 11, 10},
        {-44.9, "sick", 350, 350, 1.1, 1, 0, 0, 0, 0, 1, true, 11, 10},
        {45, "good", 200, 200, 1.04, 0, 1, 0, 0, 0, 0.75, false, 11, 10},
        {-45, "good", 200, 200, 1.04, 0, 1, 0, 0, 0, 0.75, false, 11, 10},
        {89.9, "good", 200, 200, 1.04, 0, 1, 0, 0, 0, 0.75, false, 11, 10},
        {90, "bad", 0, 0, 0.94, 0, 0, 1, 0, 0, 0.5, false, 11, 10},
        {-90, "bad", 0, 0, 0.94, 0, 0, 1, 0, 0, 0.5, false, 11, 10},
        {134.9, "bad", 0, 0, 0.94, 0, 0, 1, 0, 0, 0.5, false, 11, 10},
        {135, "shit", -300, -300, 0.8, 0, 0, 0, 1, 1, -1, false, 1, 0},
        {-135, "shit", -300, -300, 0.8, 0, 0, 0, 1, 1, -1, false, 1, 0},
        {166, "shit", -300, -300, 0.8, 0, 0, 0, 1, 1, -1, false, 1, 0},
        {-165.9, "shit", -300, -300, 0.8, 0, 0, 0, 1, 1, -1, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // gtest runs SetUp once per test, not per row, so the session counters would add up across
        // the cases without this call.
        SetUp();
        tally = Tally{};
        // A fresh judge keeps anything remembered from the previous row out of this one.
        judge = HitJudge{};
        tally.combo = 10;
        tally.ss = true;
        auto n = playerNote(2);
        std::optional<HitJudge::Scored> shown;
        HitJudge::Rated rated = hit(*n, kStrum + c.offset, &shown);
        ASSERT_TRUE(rated.counts);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(n->rating, c.rating);
        EXPECT_EQ(shown->rating, c.rating);
        // The tolerance is needed because 1000 + 44.9 - 1000 does not come back as exactly 44.9 in
        // double arithmetic.
        EXPECT_NEAR(rated.offset, c.offset, 1e-9);
        EXPECT_EQ(tally.songScore, c.score);
        EXPECT_EQ(tally.songScoreDef, c.scoreDef);
        EXPECT_NEAR(tally.health, c.health, 1e-12);
        EXPECT_EQ(playSession().sicks, c.sicks);
        EXPECT_EQ(playSession().goods, c.goods);
        EXPECT_EQ(playSession().bads, c.bads);
        EXPECT_EQ(playSession().shits, c.shits);
        EXPECT_EQ(playSession().misses, c.misses);
        EXPECT_DOUBLE_EQ(tally.totalNotesHit, c.notesHit);
        EXPECT_EQ(tally.ss, c.ss);
        EXPECT_EQ(tally.combo, c.comboAfter);
        EXPECT_EQ(shown->comboBefore, 10);
        EXPECT_EQ(shown->comboShown, c.comboShown);
        // For a shit this is 1 although the combo stood at 10 before, since that 10 was written
        // straight into the tally and no judged hit ever reached it.
        EXPECT_EQ(playSession().highestCombo, c.comboAfter) << "the combo this hit reaches";
        EXPECT_NEAR(shown->timing, c.offset, 1e-9);
        EXPECT_FALSE(shown->hideFeedback);
        EXPECT_EQ(tally.totalPlayed, 1);
        // Only one note has been played, so the accuracy is its weight times 100: 75 for a good,
        // 50 for a bad, and 0 rather than -100 for a shit.
        EXPECT_DOUBLE_EQ(tally.accuracy, std::max(0.0, c.notesHit * 100));
        ASSERT_EQ(tally.notesHitArray.size(), 1u);
        EXPECT_EQ(tally.notesHitArray[0], 12345);
        // The replay entry: strum time, sustain length, lane, offset; and the judgement.
        ASSERT_EQ(tally.saveNotes.size(), 1u);
        const auto* e = tally.saveNotes[0].asList();
        // ASSERT stops the test when the value is no list, so the element reads below cannot go
        // through a null pointer.
        ASSERT_TRUE(e && e->size() == 4);
        EXPECT_EQ((*e)[0].asFloat(), kStrum);
        EXPECT_EQ((*e)[1].asFloat(), 300);
        EXPECT_EQ((*e)[2].asInt(), 2);
        EXPECT_NEAR((*e)[3].asFloat(), c.offset, 1e-9);
        EXPECT_EQ(tally.saveJudge, std::vector<std::string>{c.rating});
    }
}

TEST_F(HitJudgeTest, HealthGainsStopOnlyOnceHealthReachedTwo) {
    // One sick gain of 0.1 from here crosses 2, which shows that the limit is tested before the
    // gain and that the result is not clamped.
    tally.health = 1.95;
    auto a = playerNote(0);
    hit(*a, kStrum);
    EXPECT_NEAR(tally.health, 2.05, 1e-12) << "below 2 before the gain";
    auto b = playerNote(1);
    // 50 ms late is a good, worth 0.04 below the limit; 100 ms late further down is a bad, which
    // costs 0.06 and takes 2.05 to 1.99.
    hit(*b, kStrum + 50);
    EXPECT_NEAR(tally.health, 2.05, 1e-12) << "a good hit at 2.05 gains nothing";
    auto c = playerNote(1);
    hit(*c, kStrum + 100);
    EXPECT_NEAR(tally.health, 1.99, 1e-12) << "losses apply at any health";
}

TEST_F(HitJudgeTest, MissesWithAndWithoutANote) {
    playSession().rep = std::make_shared<Replay>();
    // The frame count from which a miss derives its recorded offset: 10 / 60 * 1000 = 166.67,
    // floored to 166.
    playSession().rep->replay.sf = 10;
    tally.combo = 7;
    tally.songScore = 100;
    ScoreSheet s = tally.sheet();
    auto n = playerNote(3);
    // miss returns the combo it broke. The first call gives 7 and the second 0, because the first
    // has already reset the combo through the same sheet.
    EXPECT_EQ(HitJudge::miss(playSession(), s, 3, n.get(), 2500), 7);
    EXPECT_EQ(HitJudge::miss(playSession(), s, 1, nullptr, 2500), 0);
    // One accuracy update per miss, matching the one per hit that the fixture makes. After both,
    // totalPlayed stands at 2.
    HitJudge::updateAccuracy(s);
    HitJudge::updateAccuracy(s);
    EXPECT_EQ(tally.combo, 0);
    EXPECT_EQ(playSession().misses, 2);
    // Each miss costs 0.04 health and 10 points, so two of them take 1 to 0.92 and 100 to 80.
    EXPECT_NEAR(tally.health, 0.92, 1e-12);
    EXPECT_EQ(tally.songScore, 80);
    EXPECT_EQ(tally.totalNotesHit, 0) << "fixed weights: a miss weighs nothing";
    EXPECT_EQ(tally.totalPlayed, 2);
    EXPECT_EQ(tally.accuracy, 0);
    ASSERT_EQ(tally.saveNotes.size(), 2u);
    // [strum time (the song position without a note), 0, lane, floor(sf / 60 * 1000)]
    const std::vector<std::vector<double>> want = {{kStrum, 0, 3, 166}, {2500, 0, 1, 166}};
    for (size_t i = 0; i < want.size(); ++i) {
        const auto* e = tally.saveNotes[i].asList();
        ASSERT_TRUE(e && e->size() == 4);
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ((*e)[k].asFloat(), want[i][k]) << i << " " << k;
    }
    EXPECT_EQ(tally.saveJudge, (std::vector<std::string>{"miss", "miss"}));

    // Playback silences the recording alone. The miss itself still counts, so the session goes
    // from 2 to 3 misses while the saved list stays at two entries.
    playSession().loadRep = true;
    HitJudge::miss(playSession(), s, 0, nullptr, 3000);
    EXPECT_EQ(tally.saveNotes.size(), 2u) << "nothing recorded while a replay plays";
    EXPECT_EQ(playSession().misses, 3);
}

TEST_F(HitJudgeTest, SustainPieceCountsForAccuracyOnly) {
    tally.combo = 4;
    auto n = playerNote(1, true);
    std::optional<HitJudge::Scored> shown;
    // 100 ms late would be a bad on a plain note, costing health and adding to bads. The checks
    // below show that a piece skips all of that.
    HitJudge::Rated rated = hit(*n, kStrum + 100, &shown);
    ASSERT_TRUE(rated.counts);
    EXPECT_FALSE(shown.has_value()) << "nothing to show";
    EXPECT_EQ(tally.totalNotesHit, 1) << "a full weight whatever its offset";
    EXPECT_EQ(tally.combo, 4);
    EXPECT_EQ(tally.songScore, 0);
    EXPECT_EQ(tally.songScoreDef, 0);
    EXPECT_EQ(tally.health, 1.0);
    EXPECT_EQ(playSession().bads, 0);
    EXPECT_TRUE(tally.notesHitArray.empty()) << "pieces are no hits for the notes-per-second";
    ASSERT_EQ(tally.saveNotes.size(), 1u);
    EXPECT_EQ((*tally.saveNotes[0].asList())[1].asFloat(), -1) << "a piece records -1 as its length";
    EXPECT_EQ(tally.accuracy, 100);
}

TEST_F(HitJudgeTest, AHitAlreadyCountedOrJudgedMissChangesOnlyTheMashCounters) {
    tally.mashing = 3;
    tally.mashViolations = 2;
    auto n = playerNote(0);
    // This flag alone makes the hit not count. The rating is still written to the note, since 100
    // ms late yields bad.
    n->wasGoodHit = true;
    ScoreSheet s = tally.sheet();
    // rate is called directly, not through the fixture's hit, because the forgiving of a violation
    // needs false for the flag that hit passes as true.
    HitJudge::Rated rated = judge.rate(playSession(), s, *n, kStrum + 100, false, 7);
    EXPECT_FALSE(rated.counts);
    EXPECT_EQ(n->rating, "bad");
    EXPECT_EQ(tally.mashing, 0);
    EXPECT_EQ(tally.mashViolations, 1) << "a hit that resets no violation forgives one";
    EXPECT_EQ(tally.notesHitArray, std::vector<double>{7});
    EXPECT_EQ(tally.songScore, 0);
    EXPECT_TRUE(tally.saveNotes.empty());
}

TEST_F(HitJudgeTest, BotPlayJudgesSickAndHidesTheFeedback) {
    // Bot play has two switches, the saved option and the play state's flag, and different code
    // reads each, so both are set here.
    save->set("botplay", true);
    PlayStateChangeables::botPlay = true;
    auto n = playerNote(2);
    std::optional<HitJudge::Scored> shown;
    // 150 ms late would be a shit worth -300 for a player, so the sick and the 350 below can come
    // only from bot play.
    HitJudge::Rated rated = hit(*n, kStrum + 150, &shown);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->rating, "sick");
    EXPECT_TRUE(shown->hideFeedback);
    EXPECT_EQ(shown->timing, 0) << "the timing text reads 0 in bot play";
    EXPECT_EQ(tally.songScore, 350);
    EXPECT_EQ(tally.songScoreDef, 350) << "both scores count a bot's hit as sick";
    EXPECT_EQ(rated.offset, 150) << "the replay entry keeps the real offset";
    EXPECT_EQ(playSession().sicks, 1);
}

TEST_F(HitJudgeTest, ReplayPlaybackTakesTheStoredJudgementAndOffset) {
    playSession().rep = std::make_shared<Replay>();
    // Builds an entry with the same four slots that record writes: strum time, sustain length,
    // lane, offset.
    auto entry = [](double strum, int lane, double offset) {
        return eng::Value::list({eng::Value(strum), eng::Value(0), eng::Value(lane), eng::Value(offset)});
    };
    // Notes and judgements are paired by index. The second entry's strum time is 0.5 ms off its
    // note to exercise the matching tolerance, and the third pairs with a miss.
    playSession().rep->replay.songNotes = {entry(kStrum, 1, 60.25), entry(kStrum + 0.5, 2, -10), entry(kStrum, 3, 5)};
    playSession().rep->replay.songJudgements = {"good", "sick", "miss"};
    playSession().loadRep = true;
    PlayStateChangeables::botPlay = true;

    auto a = playerNote(1);
    std::optional<HitJudge::Scored> shown;
    // The live hit is exactly on time and would be a sick, while the stored judgement is good.
    // Each expectation below thus reveals which source it was drawn from.
    HitJudge::Rated rated = hit(*a, kStrum, &shown);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->rating, "good") << "the stored judgement, not the live one";
    EXPECT_EQ(rated.offset, 60.25);
    EXPECT_EQ(shown->timing, 60.25) << "the stored offset is shown";
    EXPECT_FALSE(shown->hideFeedback) << "bot play shows the feedback of a replay";
    EXPECT_EQ(tally.songScoreDef, 350) << "the fixed-window score judges the live offset";
    EXPECT_TRUE(tally.saveNotes.empty()) << "nothing recorded while a replay plays";

    auto again = playerNote(1);
    // The hit above used up entry 0, so an identical note in lane 1 finds nothing and gets -1.
    EXPECT_EQ(judge.replayEntryFor(playSession(), *again, false), -1) << "an entry serves one hit";
    auto near = playerNote(2);
    // The result is an index into songNotes. Entries 0 and 2 have the note's exact strum time but
    // other lanes, so the lane has to match as well.
    EXPECT_EQ(judge.replayEntryFor(playSession(), *near, false), 1) << "under 1 ms apart in the same lane";

    auto missed = playerNote(3);
    EXPECT_FALSE(hit(*missed, kStrum).counts) << "a stored miss leaves the note to scroll on";
    EXPECT_EQ(playSession().goods, 1);
    EXPECT_EQ(playSession().sicks, 0);
}

TEST_F(HitJudgeTest, HighestComboIsTheHighestComboReached) {
    // A play as a list of offsets; a miss is a note let pass.
    constexpr double kMiss = 1e9;
    struct Case {
        const char* what;
        std::vector<double> offsets;
        // The peak over the whole play, whereas comboAfter is what the last run stands at. For 0,
        // 0, 0, 150, 0 the combo goes 1, 2, 3, 1, 2, giving 3 and 2.
        int highest;
        int comboAfter;
    };
    const Case cases[] = {
        {"one hit", {0}, 1, 1},
        {"an unbroken run", {0, 10, -30, 50, 100}, 5, 5},
        {"a shit breaks the run and starts the next", {0, 0, 0, 150, 0}, 3, 2},
        {"a miss breaks the run", {0, 0, kMiss, 0}, 2, 1},
        {"the later run is higher", {0, kMiss, 0, 0, 0}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        tally = Tally{};
        judge = HitJudge{};
        for (double o : c.offsets) {
            // Exact comparison works because the marker passes through the table unchanged, and no
            // real offset comes near it.
            if (o == kMiss) {
                ScoreSheet s = tally.sheet();
                HitJudge::miss(playSession(), s, 0, nullptr, 0);
                HitJudge::updateAccuracy(s);
            } else {
                auto n = playerNote(0);
                hit(*n, kStrum + o);
            }
            // Checked after every step rather than at the end, so a peak that lags behind by one
            // hit is caught even if a later hit would make up for it.
            EXPECT_LE(tally.combo, playSession().highestCombo) << "the combo never exceeds the highest";
        }
        EXPECT_EQ(playSession().highestCombo, c.highest);
        EXPECT_EQ(tally.combo, c.comboAfter);
    }
}

TEST_F(HitJudgeTest, AccuracyModes) {
    struct Case {
        int mode;
        double offset;
        double notesHitAfterHit;
    };
    // Taken from the function itself, as this test is about how the weight enters the totals. The
    // curve's own values are checked in the Wife3 test.
    const double wife = EtternaFunctions::wife3(20, 1);
    ASSERT_GT(wife, 0.5) << "a near hit weighs most of a note";
    // Mode 0 uses the fixed weights and mode 1 the Wife3 curve. The early hit at -20 must weigh
    // the same as the late one at 20, although wife3 itself returns a full 1 for negative input,
    // so the judge has to hand it the magnitude.
    const Case cases[] = {{0, 70, 0.75}, {1, 20, wife}, {1, -20, wife}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.offset));
        SetUp();
        tally = Tally{};
        judge = HitJudge{};
        save->set("accuracyMod", c.mode);
        auto n = playerNote(0);
        hit(*n, kStrum + c.offset);
        EXPECT_DOUBLE_EQ(tally.totalNotesHit, c.notesHitAfterHit);
        EXPECT_DOUBLE_EQ(tally.accuracy, std::max(0.0, c.notesHitAfterHit * 100));
        ScoreSheet s = tally.sheet();
        HitJudge::miss(playSession(), s, 0, nullptr, 0);
        HitJudge::updateAccuracy(s);
        // A miss takes a whole note off in mode 1 and nothing in mode 0. With two notes played,
        // mode 0 gives 0.75 / 2 * 100 = 37.5, while mode 1 falls to zero or below and is held at
        // 0.
        const double afterMiss = c.notesHitAfterHit - (c.mode == 1 ? 1 : 0);
        EXPECT_DOUBLE_EQ(tally.totalNotesHit, afterMiss);
        EXPECT_DOUBLE_EQ(tally.accuracy, std::max(0.0, afterMiss / 2 * 100)) << "never below 0";
    }
}

TEST_F(HitJudgeTest, PlaybackWeighsTheStoredOffsetAsThePlayDid) {
    // The play hit lane 1 60.25 ms late; the bot hits it at another time. Lane 2 has no entry:
    // its hit is judged with an offset of 0, whatever the hit before it stored.
    auto entry = [](double strum, int lane, double offset) {
        return eng::Value::list({eng::Value(strum), eng::Value(0), eng::Value(lane), eng::Value(offset)});
    };
    struct Case {
        int mode;
        double liveOffset;
        double weight;
    };
    // The live offset varies while the expected weight stays put, so any influence of the live
    // timing would show. In the last row the live hit is as far off as the stored one but early.
    const Case cases[] = {{0, 0, 0.75},
                          {0, 30, 0.75},
                          {1, 0, EtternaFunctions::wife3(60.25, 1)},
                          {1, 30, EtternaFunctions::wife3(60.25, 1)},
                          {1, -60.25, EtternaFunctions::wife3(60.25, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.liveOffset));
        SetUp();
        tally = Tally{};
        judge = HitJudge{};
        save->set("accuracyMod", c.mode);
        playSession().rep = std::make_shared<Replay>();
        playSession().rep->replay.songNotes = {entry(kStrum, 1, 60.25)};
        playSession().rep->replay.songJudgements = {"good"};
        playSession().loadRep = true;
        PlayStateChangeables::botPlay = true;

        auto a = playerNote(1);
        std::optional<HitJudge::Scored> shown;
        hit(*a, kStrum + c.liveOffset, &shown);
        ASSERT_TRUE(shown.has_value());
        EXPECT_DOUBLE_EQ(tally.totalNotesHit, c.weight);
        EXPECT_DOUBLE_EQ(tally.accuracy, c.weight * 100);

        auto b = playerNote(2);
        // With no stored entry to supply a judgement, the note is given one beforehand.
        b->rating = "sick";
        hit(*b, kStrum + c.liveOffset, &shown);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->timing, 0) << "no stored offset: 0, not the last hit's";
        // The second note adds 1 in both modes, the weight of a sick or of wife3 at offset 0.
        EXPECT_DOUBLE_EQ(tally.totalNotesHit, c.weight + (c.mode == 1 ? EtternaFunctions::wife3(0, 1) : 1));
        // The fixture's SetUp does not list this flag among its resets, so each round switches
        // playback off itself.
        playSession().loadRep = false;
    }
}

TEST_F(HitJudgeTest, OffsetTestTakesTheTrimmedMeanOfItsSamples) {
    playSession().offsetTesting = true;
    const double offsets[] = {10, -20, 30, 40.5, 5, 100, -60};
    // Sorted, the samples are -60, -20, 5, 10, 30, 40.5, 100, with 10 in the middle. Their plain
    // mean would be about 15.07, so the expected value tells the two apart.
    for (double o : offsets) {
        auto n = playerNote(0);
        hit(*n, kStrum + o);
    }
    EXPECT_EQ(tally.hits.size(), 7u);
    EXPECT_DOUBLE_EQ(tally.offsetTest, 10) << "the middle of seven sorted samples";
}

}  // namespace
