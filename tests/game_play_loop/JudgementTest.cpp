// Scripted presses judged through the key listener and the per-frame input: early, late, missed,
// ghost taps, chords and held notes, checked against values worked out by hand; gamepad presses;
// the replay entries; removal while walking the notes.
#include <gtest/gtest.h>

#include <cmath>

#include "Ana.h"
#include "Analysis.h"
#include "KeyBinds.h"
#include "PlayFixture.h"
#include "PlaySession.h"
#include "Ratings.h"
#include "input/Input.h"

using namespace play_test;

namespace {

class Judgement : public PlayFixture {};

struct Press {
    double at;  // song time of the key-down (the key goes up one frame later unless held)
    int lane;
    double holdUntil = 0;
};

struct Checkpoint {
    const char* what;
    double after;  // song time after which the values hold
    int score, combo, misses;
    double health, accuracy;
    int sicks, goods, bads, shits;
};

}  // namespace

// Hand-worked (windows 45/90/135/166 ms, accuracy weights sick 1, good 0.75, bad 0.5, shit -1,
// held piece 1; a passed note costs 0.075 + 0.04 health, 10 points and a combo break):
//   1000 lane 0 pressed at 1010 (10 ms late): sick, +350, health 1.1, 1/1
//   1500 lane 1 pressed at 1440 (60 ms early): good, +200, health 1.14, 1.75/2
//   2000 lane 2 pressed at 2100 (100 ms late): bad, +0, health 1.08, 2.25/3
//   2500 lane 3 pressed at 2350 (150 ms early): shit, -300, combo 0 then 1, a combo break, health 0.88, 1.25/4
//   3000 lane 0 never pressed: passed at 3170, -10, combo 0, health 0.765, 1.25/5
//   ghost tap lane 1 at 3300: nothing
//   4000 lanes 0 and 3 pressed together at 4020: two sicks, +700, combo 2, health 0.965, 3.25/7
//   5000 lane 2 held from 5000 to 5400 with pieces at 5150 and 5300: sick +350, combo 3,
//        health 1.065, then each piece +1: 6.25/10 = 62.5 %
TEST_F(Judgement, ScriptedPressesGiveTheHandWorkedScoreComboHealthAndAccuracy) {
    start(chart("Judged", {section(true), section(true), section(true)}), 0);
    addNote(1000, 0);
    addNote(1500, 1);
    addNote(2000, 2);
    addNote(2500, 3);
    addNote(3000, 0);
    addNote(4000, 0);
    addNote(4000, 3);
    addNote(5000, 2, 300);
    const Press presses[] = {{1010, 0}, {1440, 1}, {2100, 2}, {2350, 3},
                             {3300, 1}, {4020, 0}, {4020, 3}, {5000, 2, 5400}};
    const Checkpoint checks[] = {
        {"sick", 1030, 350, 1, 0, 1.1, 100, 1, 0, 0, 0},
        {"good", 1460, 550, 2, 0, 1.14, 87.5, 1, 1, 0, 0},
        {"bad", 2120, 550, 3, 0, 1.08, 75, 1, 1, 1, 0},
        {"shit", 2370, 250, 1, 1, 0.88, 31.25, 1, 1, 1, 1},
        {"passed", 3200, 240, 0, 2, 0.765, 25, 1, 1, 1, 1},
        {"ghost tap", 3330, 240, 0, 2, 0.765, 25, 1, 1, 1, 1},
        {"chord", 4040, 940, 2, 2, 0.965, 3.25 / 7 * 100, 3, 1, 1, 1},
        {"held", 5500, 1290, 3, 2, 1.065, 62.5, 4, 1, 1, 1},
    };
    size_t nextPress = 0, nextCheck = 0;
    std::vector<std::pair<double, int>> releases;
    while (Conductor::songPosition < 5600) {
        double now = Conductor::songPosition;
        for (auto it = releases.begin(); it != releases.end();) {
            if (it->first <= now + 1e-6) {
                key(arrow(it->second), false);
                it = releases.erase(it);
            } else {
                ++it;
            }
        }
        while (nextPress < std::size(presses) && presses[nextPress].at <= now + 1e-6) {
            const Press& p = presses[nextPress++];
            key(arrow(p.lane), true);
            releases.push_back({p.holdUntil > 0 ? p.holdUntil : now + kFrameMs, p.lane});
        }
        frame();
        while (nextCheck < std::size(checks) && checks[nextCheck].after <= Conductor::songPosition + 1e-6) {
            const Checkpoint& c = checks[nextCheck++];
            SCOPED_TRACE(c.what);
            EXPECT_EQ(play->songScore, c.score);
            EXPECT_EQ(play->combo, c.combo);
            EXPECT_EQ(playSession().misses, c.misses);
            EXPECT_NEAR(play->health, c.health, 1e-9);
            EXPECT_NEAR(play->accuracy, c.accuracy, 1e-9);
            EXPECT_EQ(playSession().sicks, c.sicks);
            EXPECT_EQ(playSession().goods, c.goods);
            EXPECT_EQ(playSession().bads, c.bads);
            EXPECT_EQ(playSession().shits, c.shits);
        }
    }
    EXPECT_EQ(nextCheck, std::size(checks));
    EXPECT_EQ(Ratings::GenerateLetterRank(play->accuracy), "(SDCB) C");
    EXPECT_EQ(play->scoreTxt->text(), "Score:1290 | Combo Breaks:2 | Accuracy:62.5 % | (SDCB) C");
    EXPECT_EQ(playSession().highestCombo, 3);  // reached by the bad hit, and again by the held note

    // Replay entries: one per judged note and piece, the miss with its song time and the window.
    ASSERT_EQ(play->saveNotes.size(), play->saveJudge.size());
    const std::vector<std::string> judges = {"sick", "good", "bad",  "shit", "miss",
                                             "sick", "sick", "sick", "good", "good"};
    // (held pieces are taken 80 ms early, while they enter their window: judged "good", scored as pieces)
    EXPECT_EQ(play->saveJudge, judges);
    auto entry = [&](size_t i) { return *play->saveNotes[i].asList(); };
    EXPECT_EQ(entry(0)[0].asFloat(), 1000);
    EXPECT_EQ(entry(0)[1].asFloat(), 0);
    EXPECT_EQ(entry(0)[2].asInt(), 0);
    EXPECT_NEAR(entry(0)[3].asFloat(), 10, 1e-9);
    EXPECT_NEAR(entry(1)[3].asFloat(), -60, 1e-9);
    EXPECT_EQ(entry(4)[0].asFloat(), 3000);
    EXPECT_EQ(entry(4)[2].asInt(), 0);
    EXPECT_EQ(entry(8)[1].asFloat(), -1);  // a hold piece
}

TEST_F(Judgement, TwoNotesOfOneLaneNeedTwoPressesAndTheEarlierGoesFirst) {
    start(chart("Twice", {section(true)}), 900);
    auto first = addNote(1000, 1);
    auto second = addNote(1100, 1);
    runTo(1000);
    key(arrow(1), true);
    key(arrow(1), false);
    frame();
    EXPECT_TRUE(first->wasGoodHit);
    EXPECT_FALSE(second->wasGoodHit);
    EXPECT_EQ(play->combo, 1);
    key(arrow(1), true);
    key(arrow(1), false);
    frame();
    EXPECT_TRUE(second->wasGoodHit);
    EXPECT_EQ(playSession().sicks, 1);  // 1000 at 1000
    EXPECT_EQ(playSession().bads, 1);   // 1100 at 1010: 90 ms early
}

TEST_F(Judgement, KeyboardGhostTapsNeverMissWhateverTheSetting) {
    for (bool ghost : {false, true}) {
        save->set("ghost", ghost);
        start(chart("Ghost", {section(true)}), 0);
        addNote(2000, 0);
        runTo(500);
        for (int lane = 0; lane < 4; ++lane) {
            key(arrow(lane), true);
            key(arrow(lane), false);
        }
        frame();
        EXPECT_EQ(playSession().misses, 0) << ghost;
        EXPECT_EQ(play->songScore, 0) << ghost;
        EXPECT_EQ(play->health, 1) << ghost;
        EXPECT_TRUE(play->saveNotes.empty()) << ghost;
    }
}

// With Wife3 accuracy a hit weighs by the size of its offset: as late as early, and a late hit is no
// longer perfect however late it comes.
TEST_F(Judgement, Wife3WeighsLateHitsAsEarlyOnes) {
    save->set("accuracyMod", 1);
    double weight[2] = {0, 0}, offset[2] = {0, 0};
    for (int late = 0; late < 2; ++late) {
        start(chart("Wife", {section(true)}), 900);
        addNote(1000, 0);
        runTo(late ? 1060 : 940);  // 60 ms either way
        key(arrow(0), true);
        key(arrow(0), false);
        frame();
        ASSERT_EQ(playSession().goods, 1) << late;
        ASSERT_EQ(play->saveNotes.size(), 1u);
        offset[late] = (*play->saveNotes[0].asList())[3].asFloat();
        weight[late] = play->totalNotesHit;
    }
    ASSERT_LT(offset[0], -45);
    ASSERT_GT(offset[1], 45);
    EXPECT_NEAR(offset[0], -offset[1], 1e-9);
    // erf((65 - |offset|) / 22.7) at a time scale of 1, early and late alike
    EXPECT_NEAR(weight[0], std::erf((65 - offset[1]) / 22.7), 0.001);
    EXPECT_NEAR(weight[1], weight[0], 1e-9);
    EXPECT_LT(weight[1], 0.5);
    save->set("accuracyMod", 0);
}

// Each keyboard press on a lane is kept for the replay: one that hits gives the note and the
// judgement of its offset; one that hits nothing is a "miss" with no note. A key on no lane is not kept.
TEST_F(Judgement, KeyboardPressesAreKeptForTheReplay) {
    start(chart("Presses", {section(true)}), 900);
    addNote(1000, 0, 300);
    runTo(1040);
    key(arrow(0), true);  // 40 ms late: sick
    key(arrow(0), false);
    key(arrow(2), true);  // no note in lane 2
    key(arrow(2), false);
    key(FlxKey::SPACE, true);  // bound to no lane
    key(FlxKey::SPACE, false);
    frame();
    const auto& presses = play->replayAna->anaArray;
    ASSERT_EQ(presses.size(), 2u);
    const Ana& hit = *presses[0];
    EXPECT_EQ(hit.key, 0);
    EXPECT_TRUE(hit.hit);
    EXPECT_EQ(hit.hitJudge, "sick");
    EXPECT_NEAR(hit.hitTime, 1040, 1e-9);
    ASSERT_TRUE(hit.nearestNote.asList());
    EXPECT_EQ(hit.nearestNote.asList()->size(), 3u);
    EXPECT_EQ((*hit.nearestNote.asList())[0].asFloat(), 1000);
    EXPECT_EQ((*hit.nearestNote.asList())[1].asInt(), 0);
    EXPECT_EQ((*hit.nearestNote.asList())[2].asFloat(), 300);
    const Ana& empty = *presses[1];
    EXPECT_EQ(empty.key, 2);
    EXPECT_FALSE(empty.hit);
    EXPECT_EQ(empty.hitJudge, "miss");
    EXPECT_TRUE(empty.nearestNote.isNull());
    EXPECT_EQ(playSession().misses, 0);  // kept, but still no miss
}

// Gamepad mode reads the game actions in frames without a keyboard press: a lane without a
// hittable note misses unless ghost tapping is on; two notes of a lane under 10 ms apart count once.
TEST_F(Judgement, GamepadPressesThroughAVirtualPad) {
    eng::input::initSdlInput();
    eng::input::VirtualGamepad pad;
    if (!pad.attached()) SKIP_OR_FAIL_UNDER_CI() << "no virtual gamepad";
    eng::input::pumpSdlEvents();
    PlayerSettings::player1->controls->loadKeyBinds();
    KeyBinds::gamepad = true;

    struct Case {
        const char* what;
        bool ghost;
        std::vector<int> buttons;  // SDL buttons pressed together
        int hits, misses, living;
    };
    // DPAD left = lane 0, DPAD right = lane 3 (the default gamepad bindings).
    const Case cases[] = {
        {"note lane and empty lane, ghost off", false, {13, 14}, 1, 1, 0},
        {"note lane and empty lane, ghost on", true, {13, 14}, 1, 0, 0},
        {"only empty lanes, ghost off", false, {11, 14}, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save->set("ghost", c.ghost);
        start(chart("Pad", {section(true)}), 980);
        addNote(1000, 0);
        addNote(1005, 0);  // a near duplicate: destroyed, not hit
        runTo(1000);
        for (int b : c.buttons) pad.setButton(b, true);
        eng::input::pumpSdlEvents();
        frame();
        for (int b : c.buttons) pad.setButton(b, false);
        eng::input::pumpSdlEvents();
        frame();
        int hits = playSession().sicks + playSession().goods + playSession().bads + playSession().shits;
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(playSession().misses, c.misses);
        EXPECT_EQ(play->notes->countLiving(), c.living);
        EXPECT_EQ(play->replayAna->anaArray.size(), c.buttons.size());
        playSession().sicks = playSession().goods = playSession().bads = playSession().shits = playSession().misses = 0;
    }
}

// Notes removed while the note pass walks the group (the opponent's hits and passed notes leave
// in the same frame) are neither skipped nor reached again.
TEST_F(Judgement, NotesLeavingDuringTheWalkSkipNoOther) {
    start(chart("Walk", {section(false)}), -200);
    for (int i = 0; i < 12; ++i) addNote(100, i % 4, 0, i % 2 == 0);  // opponent and player notes together
    runTo(60);
    ASSERT_EQ(play->notes->countLiving(), 12);
    runTo(300);  // every opponent note sung, every player note passed, in one or two frames
    EXPECT_EQ(play->notes->countLiving(), 0);
    EXPECT_EQ(playSession().misses, 6);
}
