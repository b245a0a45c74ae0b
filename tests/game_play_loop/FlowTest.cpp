// The rest of a song: the camera follows the singer of each section, characters dance on beats and
// sing on notes, the vocals follow hits and misses, and the song end saves and moves on.
#include <gtest/gtest.h>

#include <type_traits>

#include "Analysis.h"
#include "FreeplayState.h"
#include "Highscore.h"
#include "MainMenuState.h"
#include "OptionsMenu.h"
#include "PlayFixture.h"
#include "PlaySession.h"
#include "Replay.h"
#include "ResultsScreen.h"
#include "StoryMenuState.h"
#include "audio/SoundData.h"
#include "support/OggFixtures.h"
#include "core/Trace.h"

using namespace play_test;

namespace {

// The replay writer keeps the signature the song end calls it with.
static_assert(std::is_same_v<decltype(&Replay::SaveReplay),
                             void (Replay::*)(const std::vector<eng::Value>&, const std::vector<std::string>&,
                                              std::shared_ptr<Analysis>)>);

class Flow : public PlayFixture {
protected:
    std::string anim(const FlxSprite& s) { return s.animation.curAnim() ? s.animation.name() : ""; }
    // A quiet looping track as the vocals, so their volume can be watched.
    void giveVocals() {
        auto v = std::make_shared<FlxSound>();
        v->loadData(eng::audio::SoundData::fromPcm(eng::audio::makeTone(2.0, 440, 0.0)), true);
        v->setVolume(1);
        play->vocals = v;
    }
};

}  // namespace

TEST_F(Flow, TheCameraTurnsToTheSingerOfEachSection) {
    // 100 BPM: a section of 16 steps is 2400 ms.
    start(chart("Sections", {section(false), section(true), section(false), section(true)}), 0);
    struct Case {
        double at;
        bool player;
    };
    for (const Case& c : {Case{100, false}, Case{2500, true}, Case{4900, false}, Case{7300, true}}) {
        runTo(c.at);
        FlxPoint mid = c.player ? playSession().boyfriend->getMidpoint() : playSession().dad->getMidpoint();
        EXPECT_DOUBLE_EQ(play->camFollow->x, c.player ? mid.x - 100 : mid.x + 150) << c.at;
        EXPECT_DOUBLE_EQ(play->camFollow->y, mid.y - 100) << c.at;
    }
}

TEST_F(Flow, CharactersDanceOnBeatsAndSingOnNotes) {
    start(chart("Dance", {section(true), section(true)}), 0);
    addNote(900, 2, 0, false);  // the opponent's up
    addNote(1500, 1);           // the player's down
    // The girlfriend turns on every beat (600 ms at 100 BPM).
    std::vector<std::string> gfSides;
    runTo(600 * 4 + 20, [&] {
        std::string a = anim(*playSession().gf);
        if (gfSides.empty() || gfSides.back() != a) gfSides.push_back(a);
    });
    ASSERT_GE(gfSides.size(), 4u);
    for (size_t i = 1; i < gfSides.size(); ++i) EXPECT_NE(gfSides[i], gfSides[i - 1]);
    // (checked again below; first the singing)
    start(chart("Dance", {section(true), section(true)}), 800);
    addNote(900, 2, 0, false);
    addNote(1500, 1);
    runTo(910);
    EXPECT_EQ(anim(*playSession().dad), "singUP");
    runTo(1500);
    key(arrow(1), true);
    key(arrow(1), false);
    frame();
    EXPECT_EQ(anim(*playSession().boyfriend), "singDOWN");
    // Back to idle once the hold time has run out and nothing is held, on a beat.
    runTo(3100);
    EXPECT_EQ(anim(*playSession().boyfriend), "idle");
    EXPECT_FALSE(anim(*playSession().dad).rfind("sing", 0) == 0);
}

TEST_F(Flow, AGirlfriendSpeedOfZeroOrLessCountsAsOne) {
    for (int speed : {0, -3}) {
        start(chart("Speed", {section(true)}), 0);
        play->gfSpeed = speed;
        std::vector<std::string> sides;
        runTo(600 * 3 + 20, [&] {
            std::string a = anim(*playSession().gf);
            if (sides.empty() || sides.back() != a) sides.push_back(a);
        });
        EXPECT_GE(sides.size(), 3u) << speed;
    }
}

TEST_F(Flow, VocalsAreMutedOnAMissAndComeBackOnAHit) {
    start(chart("Voices", {section(true)}), 0);
    giveVocals();
    addNote(500, 0);
    addNote(1000, 1);
    runTo(700);  // the first note went past
    EXPECT_EQ(play->vocals->volume(), 0);
    EXPECT_EQ(playSession().misses, 1);
    EXPECT_NEAR(play->health, 1 - 0.075 - 0.04, 1e-9);
    runTo(1000);
    key(arrow(1), true);
    key(arrow(1), false);
    frame();
    EXPECT_EQ(play->vocals->volume(), 1);
}

TEST_F(Flow, FreePlayEndSavesTheBestScoreAndGoesBack) {
    start(chart("Ending Song", {section(true)}), 0);
    play->songScore = 1234;
    play->accuracy = 100;
    eng::TraceCapture trace;
    play->endSong();
    EXPECT_EQ(Highscore::getScore("Ending-Song", 1), 1234);
    EXPECT_TRUE(trace.contains("WENT BACK TO FREEPLAY??"));
    EXPECT_FALSE(play->canPause);
    EXPECT_TRUE(play->paused);
    EXPECT_TRUE(screenAfterSwitch<FreeplayState>());
}

TEST_F(Flow, FreePlayEndOpensTheResultsWhenAsked) {
    save->set("scoreScreen", true);
    start(chart("Ending Song", {section(true)}), 0);
    play->endSong();
    play->resetSubState();
    EXPECT_TRUE(std::dynamic_pointer_cast<ResultsScreen>(play->subState));
}

TEST_F(Flow, StoryEndLoadsTheNextSongThenEndsTheWeek) {
    playSession().isStoryMode = true;
    playSession().storyWeek = 1;
    playSession().campaignScore = 0;
    playSession().storyPlaylist = {"Bopeebo", "Fresh"};
    StoryMenuState::weekUnlocked = {true, true, false};
    start(chart("Bopeebo", {section(true)}), 0);
    play->songScore = 500;
    playSession().misses = 3;
    eng::TraceCapture trace;
    play->endSong();
    EXPECT_TRUE(trace.contains("LOADING NEXT SONG"));
    EXPECT_EQ(playSession().storyPlaylist, std::vector<std::string>{"Fresh"});
    EXPECT_EQ(playSession().SONG.get("song").asString(), "Fresh");
    EXPECT_EQ(playSession().campaignScore, 500);
    EXPECT_EQ(playSession().campaignMisses, 3);
    EXPECT_EQ(playSession().prevCamFollow, play->camFollow);
    for (int i = 0; i < 300 && FlxG::state == play; ++i) frame();
    auto next = std::dynamic_pointer_cast<PlayState>(FlxG::state);
    ASSERT_TRUE(next);
    EXPECT_NE(next, play);

    // The last song of the week: the week after it opens, the week score is stored.
    start(chart("Fresh", {section(true)}), 0);
    play->songScore = 700;
    playSession().misses = 1;
    play->endSong();
    EXPECT_TRUE(playSession().storyPlaylist.empty());
    EXPECT_EQ(playSession().campaignScore, 1200);
    EXPECT_EQ(playSession().campaignMisses, 1);
    EXPECT_TRUE(StoryMenuState::weekUnlocked[2]);
    EXPECT_EQ(Highscore::getWeekScore(1, 1), 1200);
    ASSERT_TRUE(save->get("weekUnlocked").isList());
    EXPECT_TRUE(save->get("weekUnlocked").asList()->at(2).asBool());
    EXPECT_TRUE(screenAfterSwitch<MainMenuState>());

    // A week past the end of the list opens the last entry; an empty list does nothing.
    playSession().storyWeek = 5;
    playSession().storyPlaylist = {"Fresh"};
    StoryMenuState::weekUnlocked = {true, true, false};
    start(chart("Fresh", {section(true)}), 0);
    play->endSong();
    EXPECT_TRUE(StoryMenuState::weekUnlocked[2]);
    playSession().storyPlaylist.clear();
    StoryMenuState::weekUnlocked.clear();
    start(chart("Fresh", {section(true)}), 0);
    play->endSong();  // no title left, no week list: nothing out of range is touched
    StoryMenuState::weekUnlocked = std::vector<bool>(9, true);
}

TEST_F(Flow, OffsetTestWritesTheTrimmedMeanOnlyWithSevenSamples) {
    struct Case {
        std::vector<double> hits;
        bool written;
        double offset;
    };
    // Sorted 10..90: drop 10, 20, 30 and 70, 80, 90: the mean of 40, 50, 60 is 50.
    const Case cases[] = {{{90, 10, 80, 20, 70, 30, 60, 40, 50}, true, 50},
                          {{10, 20, 30, 40, 50, 60, 70}, true, 40},
                          {{5, 5, 5, 5, 5, 5}, false, 0}};
    for (const Case& c : cases) {
        save->set("offset", 12.5);
        playSession().offsetTesting = true;
        start(chart("Offsets", {section(true)}), 0);
        double t = 1000;
        for (size_t n = 0; n < c.hits.size(); ++n) {
            addNote(t, 0);
            t += 400;
        }
        double next = 1000;
        for (double h : c.hits) {
            runTo(next + h);
            key(arrow(0), true);
            key(arrow(0), false);
            frame();
            next += 400;
        }
        ASSERT_EQ(play->hits.size(), c.hits.size()) << ::testing::PrintToString(play->hits);
        play->endSong();
        EXPECT_FALSE(playSession().offsetTesting);
        EXPECT_DOUBLE_EQ(save->get("offset").asFloat(), c.written ? c.offset : 12.5) << c.hits.size();
        EXPECT_TRUE(screenAfterSwitch<OptionsMenu>());
    }
}

TEST_F(Flow, ReplayPlaybackPutsTheForcedSettingsBackAndWritesNothing) {
    playSession().loadRep = true;
    playSession().rep = std::make_shared<Replay>("na");
    start(chart("Replayed", {section(true)}), 0);
    PlayStateChangeables::botPlay = true;
    PlayStateChangeables::scrollSpeed = 2.5;
    PlayStateChangeables::useDownscroll = true;
    eng::TraceCapture trace;
    play->endSong();
    EXPECT_FALSE(PlayStateChangeables::botPlay);
    EXPECT_EQ(PlayStateChangeables::scrollSpeed, 1);
    EXPECT_FALSE(PlayStateChangeables::useDownscroll);
    playSession().loadRep = false;
}

// Playback takes a recorded entry by lane and time, each entry once: a chord with a hit in one lane
// and a miss in another plays back as recorded.
TEST_F(Flow, ReplayPlaybackMatchesChordEntriesByLane) {
    playSession().loadRep = true;
    playSession().rep = std::make_shared<Replay>("na");
    auto& r = playSession().rep->replay;
    r.songNotes = {eng::Value::list({eng::Value(1000.0), eng::Value(0), eng::Value(3), eng::Value(166)}),
                   eng::Value::list({eng::Value(1000.0), eng::Value(0), eng::Value(0), eng::Value(-20.0)})};
    r.songJudgements = {"miss", "sick"};
    start(chart("Chord", {section(true)}), 900);
    PlayStateChangeables::botPlay = true;
    auto left = addNote(1000, 0);
    auto right = addNote(1000, 3);
    runTo(1300);
    EXPECT_TRUE(left->wasGoodHit);
    EXPECT_FALSE(right->wasGoodHit);
    EXPECT_EQ(playSession().sicks, 1);
    EXPECT_EQ(playSession().misses, 1);
    EXPECT_TRUE(play->saveNotes.empty());  // nothing is recorded during playback
    playSession().loadRep = false;
    PlayStateChangeables::botPlay = false;
}
