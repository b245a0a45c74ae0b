// The overlays reached from a real play screen on a stepped clock with the loopback output: the
// pause key mid-song and in the frame in which the countdown reaches 0, game over from zero
// health, and the school songs' dialogue in story mode.
#include <gtest/gtest.h>

#include <string>

#include "DialogueBox.h"
#include "GameOverSubstate.h"
#include "KeyBinds.h"
#include "PauseSubState.h"
#include "PlaySession.h"
#include "PlaySetupSupport.h"
#include "Song.h"
#include "VelkEngineData.h"
#include "flixel/FlxRandom.h"
#include "audio/AudioOutput.h"
#include "flixel/FlxTypeText.h"
#include "input/FlxKey.h"
#include "input/Input.h"

namespace {

class OverlaysInPlay : public play_test::LoopbackPlayTest {
protected:
    void SetUp() override {
        LoopbackPlayTest::SetUp();
        if (!havePack) return;
        VelkEngineData::initSave();  // the settings' defaults, as the title screen writes them
        PlayerSettings::player1->controls->loadKeyBinds();
    }
    void TearDown() override {
        playSession().storyPlaylist.clear();
        LoopbackPlayTest::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A key pressed for one frame and released in the next.
    void press(int key) {
        eng::input::injectKey(key, true);
        frame();
        eng::input::injectKey(key, false);
        frame();
    }
    void runToSong(double ms) {
        for (int i = 0; i < 2000 && (!ps->songStarted || Conductor::songPosition < ms); ++i) frame();
    }
    // The pause key opens the alternate pause screen one time in a thousand: a seed whose next draws
    // stay clear of it.
    static void noEasterEgg() { FlxG::random = std::make_shared<FlxRandom>(12345); }
    std::shared_ptr<PauseSubState> pauseMenu() const { return std::dynamic_pointer_cast<PauseSubState>(ps->subState); }
};

TEST_F(OverlaysInPlay, PauseKeyStopsBothTracksAndResumeGoesOnWhereTheyWere) {
    ASSERT_TRUE(play(play_test::makeChart("Bopeebo", 100)));
    runToSong(2000);
    ASSERT_TRUE(ps->songStarted);
    auto& music = FlxG::sound->music;
    ASSERT_TRUE(music && music->playing() && ps->vocals->playing());

    noEasterEgg();
    eng::input::injectKey(FlxKey::ENTER, true);
    frame();
    eng::input::injectKey(FlxKey::ENTER, false);
    ASSERT_TRUE(pauseMenu());
    EXPECT_TRUE(ps->paused);
    const double inst = music->time(), voices = ps->vocals->time(), clock = Conductor::songPosition;
    frames(100);
    // A second of pause: both tracks and the clock stand, while the menu's own music fades in.
    EXPECT_FALSE(music->playing());
    EXPECT_FALSE(ps->vocals->playing());
    EXPECT_NEAR(music->time(), inst, 1);
    EXPECT_NEAR(ps->vocals->time(), voices, 1);
    EXPECT_NEAR(Conductor::songPosition, clock, 1);
    ASSERT_TRUE(pauseMenu()->pauseMusic);
    EXPECT_TRUE(pauseMenu()->pauseMusic->playing());
    EXPECT_GT(pauseMenu()->pauseMusic->volume(), 0);
    EXPECT_EQ(pauseMenu()->curSelected, 0);  // "Resume"

    press(FlxKey::ENTER);
    frames(20);
    EXPECT_FALSE(ps->subState);
    EXPECT_FALSE(ps->paused);
    ASSERT_TRUE(music->playing());
    EXPECT_TRUE(ps->vocals->playing());
    // About 20 frames on from where they stood, together.
    EXPECT_GT(music->time(), inst + 100);
    EXPECT_LT(music->time(), inst + 400);
    EXPECT_NEAR(ps->vocals->time(), music->time(), 30);
    EXPECT_NEAR(Conductor::songPosition, music->time(), 30);
}

TEST_F(OverlaysInPlay, PausingInTheFrameTheCountdownReachesZeroResumesBothTracks) {
    ASSERT_TRUE(play(play_test::makeChart("Bopeebo", 100)));
    // Up to the last frame before 0.
    for (int i = 0; i < 1000 && Conductor::songPosition + 10 < 0; ++i) frame();
    ASSERT_LT(Conductor::songPosition, 0);
    ASSERT_FALSE(ps->songStarted);
    noEasterEgg();
    eng::input::injectKey(FlxKey::ENTER, true);
    frame();
    eng::input::injectKey(FlxKey::ENTER, false);
    // The song started in the frame that opened the pause: its tracks are loaded, and stand.
    ASSERT_TRUE(pauseMenu());
    ASSERT_TRUE(ps->songStarted);
    ASSERT_TRUE(FlxG::sound->music);
    EXPECT_EQ(FlxG::sound->music->id(), "songs:assets/songs/bopeebo/Inst.ogg");
    EXPECT_TRUE(FlxG::sound->music->onComplete != nullptr);
    frames(30);
    EXPECT_FALSE(FlxG::sound->music->playing());
    EXPECT_FALSE(ps->vocals->playing());

    press(FlxKey::ENTER);
    frames(20);
    EXPECT_FALSE(ps->paused);
    EXPECT_TRUE(FlxG::sound->music->playing());
    EXPECT_TRUE(ps->vocals->playing());
    EXPECT_NEAR(ps->vocals->time(), FlxG::sound->music->time(), 30);
}

TEST_F(OverlaysInPlay, ZeroHealthStopsTheSongAndOpensGameOver) {
    ASSERT_TRUE(play(play_test::makeChart("Bopeebo", 100)));
    runToSong(500);
    ps->health = 0;
    frame();
    auto over = std::dynamic_pointer_cast<GameOverSubstate>(ps->subState);
    ASSERT_TRUE(over);
    EXPECT_TRUE(ps->paused);
    EXPECT_FALSE(ps->vocals->playing());
    EXPECT_TRUE(!FlxG::sound->music || !FlxG::sound->music->playing() ||
                FlxG::sound->music->id().find("Inst") == std::string::npos);
    EXPECT_EQ(ps->subState->cameras, std::vector<std::shared_ptr<FlxCamera>>{FlxG::camera});
    // Back leaves for free play.
    frames(5);
    press(FlxKey::ESCAPE);
    bool left = false;
    for (int i = 0; i < 300 && !left; ++i) {
        frame();
        left = FlxG::state != ps;
    }
    EXPECT_TRUE(left);
}

// Story mode: the school songs open with their dialogue (after the cover, the angry cue or the
// cut-scene); the lines type out with their speaker's portrait, ENTER runs through them, and the
// box's end starts the countdown.
TEST_F(OverlaysInPlay, SchoolSongsInStoryModeOpenWithTheirDialogue) {
    struct Case {
        const char* folder;
        const char* music;  // the dialogue's music, "" when none
        int maxFrames;      // until the box shows
        bool leftPortrait;  // the first line is the opponent's; roses hides that portrait
    };
    const Case cases[] = {
        {"senpai", "Lunchbox", 600, true}, {"roses", "", 600, false}, {"thorns", "LunchboxScary", 2000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        playSession().isStoryMode = true;
        playSession().storyWeek = 6;
        playSession().storyPlaylist = {c.folder};
        eng::Value song = Song::loadFromJson(c.folder, c.folder);
        ASSERT_TRUE(song.isRecord());
        ASSERT_TRUE(play(song));
        EXPECT_FALSE(ps->startedCountdown);
        std::shared_ptr<DialogueBox> box;
        for (int i = 0; i < c.maxFrames && !box; ++i) {
            frame();
            for (auto& m : ps->members)
                if (auto b = std::dynamic_pointer_cast<DialogueBox>(m)) box = b;
        }
        ASSERT_TRUE(box);
        if (*c.music) {
            ASSERT_TRUE(FlxG::sound->music);
            EXPECT_NE(FlxG::sound->music->id().find(c.music), std::string::npos) << FlxG::sound->music->id();
        }
        // The first line types out letter by letter under its speaker's portrait.
        for (int i = 0; i < 400 && !box->dialogueStarted; ++i) frame();
        ASSERT_TRUE(box->dialogueStarted);
        frames(10);
        const size_t early = box->swagDialogue->text().size();
        frames(30);
        EXPECT_GT(box->swagDialogue->text().size(), early);
        EXPECT_EQ(box->curCharacter, "dad");
        EXPECT_EQ(box->portraitLeft->visible, c.leftPortrait);
        EXPECT_FALSE(box->portraitRight->visible);
        EXPECT_TRUE(ps->inCutscene);
        // ENTER through every line; the fade-out then starts the countdown.
        for (int i = 0; i < 40 && !ps->startedCountdown; ++i) {
            press(FlxKey::ENTER);
            frames(8);
        }
        for (int i = 0; i < 400 && !ps->startedCountdown; ++i) frame();
        EXPECT_TRUE(ps->startedCountdown);
        EXPECT_FALSE(ps->inCutscene);
        playSession().isStoryMode = false;
    }
}

}  // namespace
