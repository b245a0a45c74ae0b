// The countdown on a stepped clock: five ticks one beat apart with their sprites and sounds, the
// song clock running up from minus five beats, and both tracks starting at 0 (read back from the
// loopback output). Also the song start's bar and its pause rule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "audio/AudioOutput.h"
#include "flixel/FlxBar.h"
#include "Paths.h"
#include "PlaySetupSupport.h"

namespace {

using namespace eng::audio;

// Sum of absolute sample values of the capture from `from` on.
double energy(size_t from) {
    const auto& c = captured();
    double e = 0;
    for (size_t i = from; i < c.size(); ++i) e += std::abs(int(c[i]));
    return e;
}

class Countdown : public play_test::LoopbackPlayTest {
protected:
    void SetUp() override {
        LoopbackPlayTest::SetUp();
        setCapture(true);
    }
    static int soundsNamed(const std::string& name) {
        int n = 0;
        for (auto& s : FlxG::sound->list)
            if (s && s->id().find(name) != std::string::npos) ++n;
        return n;
    }
    // Countdown sprites on screen: members with the picture `key`.
    int spritesShowing(const std::string& key) const {
        int n = 0;
        for (auto& m : ps->members) {
            auto s = std::dynamic_pointer_cast<FlxSprite>(m);
            if (s && s->exists && !s->isDestroyed() && s->graphic() &&
                s->graphic()->key.find("images/" + key + ".png") != std::string::npos)
                ++n;
        }
        return n;
    }
};

TEST_F(Countdown, TicksSpritesSoundsAndBothTracks) {
    auto ps = play(play_test::makeChart("Bopeebo", 100));
    ASSERT_TRUE(ps);
    ASSERT_TRUE(ps->startedCountdown);
    EXPECT_FALSE(ps->talking);
    // At 100 BPM the clock starts five beats of 600 ms before 0.
    EXPECT_NEAR(Conductor::songPosition, -3000, 10);
    EXPECT_EQ(ps->startTimer->time, 0.6);
    EXPECT_EQ(ps->startTimer->loops, 5);

    struct Tick {
        double atMs;
        const char* sound;
        const char* sprite;
    };
    const Tick ticks[] = {
        {600, "intro3", nullptr}, {1200, "intro2", "ready"}, {1800, "intro1", "set"}, {2400, "introGo", "go"}};
    double t = 0, startedAt = -1;
    auto frame = [&] {
        this->frame();
        if (ps->songStarted && startedAt < 0) startedAt = t + 10;
    };
    for (const Tick& tick : ticks) {
        while (t < tick.atMs - 20) frame(), t += 10;
        EXPECT_EQ(soundsNamed(tick.sound), 0) << tick.sound;
        while (t < tick.atMs + 20) frame(), t += 10;
        EXPECT_EQ(soundsNamed(tick.sound), 1) << tick.sound;
        if (tick.sprite) {
            EXPECT_EQ(spritesShowing(tick.sprite), 1) << tick.sprite;
        }
        EXPECT_LT(Conductor::songPosition, 0);
        EXPECT_FALSE(ps->songStarted);
    }
    // The "go" sprite fades in place over one beat, then goes.
    while (t < 2400 + 700) frame(), t += 10;
    EXPECT_EQ(spritesShowing("go"), 0);
    // Each countdown picture shows once: gone from the image cache with its sprite.
    for (const char* name : {"ready", "set", "go"}) EXPECT_FALSE(FlxG::bitmap.checkCache(Paths::image(name))) << name;
    while (startedAt < 0 && t < 4000) frame(), t += 10;

    ASSERT_TRUE(ps->songStarted);
    EXPECT_NEAR(startedAt, 3000, 20);
    EXPECT_FALSE(ps->startingSong);
    ASSERT_TRUE(FlxG::sound->music);
    EXPECT_EQ(FlxG::sound->music->id(), "songs:assets/songs/bopeebo/Inst.ogg");
    EXPECT_GT(ps->songLength, 10000);
    EXPECT_EQ(playSession().songPosBar, nullptr);  // no bar without the setting

    // Both tracks play: each is heard alone at a point of the song where both have sound.
    frame();
    EXPECT_TRUE(FlxG::sound->music->playing());
    EXPECT_TRUE(ps->vocals->playing());
    EXPECT_GT(FlxG::sound->music->time(), 0);
    EXPECT_NEAR(ps->vocals->time(), FlxG::sound->music->time(), 30);
    const double seek = 12000;
    FlxG::sound->music->setTime(seek);
    ps->vocals->setTime(seek);
    ps->vocals->setVolume(0);
    frame();
    size_t mark = captured().size();
    renderMs(300);
    const double inst = energy(mark);
    FlxG::sound->music->setVolume(0);
    ps->vocals->setVolume(1);
    frame();
    mark = captured().size();
    renderMs(300);
    const double voices = energy(mark);
    EXPECT_GT(inst, 0);
    EXPECT_GT(voices, 0);
}

TEST_F(Countdown, PixelStagesTakeThePixelAssetsAndSchoolPrefixesScale) {
    eng::Value chart = play_test::makeChart("Senpai", 200);
    chart.set("stage", "school");
    auto ps = play(chart);
    ASSERT_TRUE(ps);
    EXPECT_NEAR(Conductor::songPosition, -1500, 10);
    double t = 0;
    while (t < 700) frame(), t += 10;
    EXPECT_EQ(soundsNamed("intro3-pixel"), 1);
    EXPECT_EQ(soundsNamed("intro2-pixel"), 1);
    EXPECT_EQ(spritesShowing("weeb/pixelUI/ready-pixel"), 1);
    for (auto& m : ps->members) {
        auto s = std::dynamic_pointer_cast<FlxSprite>(m);
        if (s && s->graphic() && s->graphic()->key.find("ready-pixel") != std::string::npos) {
            EXPECT_EQ(s->width, std::floor(s->frameWidth * 6));
        }
    }
}

TEST_F(Countdown, SongStartBuildsTheBarAndAShortTrackKeepsAValidRange) {
    save->set("songPosition", true);
    auto ps = play(play_test::makeChart("Bopeebo", 300));
    ASSERT_TRUE(ps);
    auto setupBar = playSession().songPosBar;
    ASSERT_TRUE(setupBar);
    EXPECT_EQ(setupBar->max(), 90000);
    double t = 0;
    while (!ps->songStarted && t < 2000) frame(), t += 10;
    ASSERT_TRUE(ps->songStarted);
    ASSERT_TRUE(playSession().songPosBar);
    EXPECT_NE(playSession().songPosBar, setupBar);
    EXPECT_EQ(slotOf(setupBar), -1);
    EXPECT_EQ(playSession().songPosBar->max(), ps->songLength - 1000);
    EXPECT_EQ(playSession().songPosBar->numDivisions(), 1000);
    EXPECT_EQ(playSession().songPosBar->cameras, std::vector<std::shared_ptr<FlxCamera>>{ps->camHUD});

    // A track under a second: the bar spans the whole track instead of an inverted range.
    ps->paused = false;
    ps->startingSong = true;
    ps->songStarted = false;
    FlxG::sound->playMusic("assets/sounds/intro3.ogg", 1, false);
    playSession().SONG.set("song", "Intro Three");
    // No such song folder: the silent stand-in lasts until the last note ends, here at 300 ms.
    ps->unspawnNotes.clear();
    ps->unspawnNotes.push_back(std::make_shared<Note>(300, 0, nullptr));
    ps->startSong();
    EXPECT_LT(ps->songLength, 1000);
    EXPECT_GT(playSession().songPosBar->max(), 0);
}

TEST_F(Countdown, StartingWhilePausedLoadsBothTracksPaused) {
    auto ps = play(play_test::makeChart("Bopeebo", 100));
    ASSERT_TRUE(ps);
    ps->paused = true;
    ps->startSong();
    frame();
    ASSERT_TRUE(FlxG::sound->music);
    EXPECT_EQ(FlxG::sound->music->id(), "songs:assets/songs/bopeebo/Inst.ogg");
    EXPECT_FALSE(FlxG::sound->music->playing());
    EXPECT_FALSE(ps->vocals->playing());
    EXPECT_TRUE(FlxG::sound->music->onComplete != nullptr);
    // Closing the pause resynchronises: both tracks play together.
    ps->closeSubState();
    frame();
    EXPECT_FALSE(ps->paused);
    EXPECT_TRUE(FlxG::sound->music->playing());
    EXPECT_TRUE(ps->vocals->playing());
}

TEST_F(Countdown, PausingStopsTheCountdownTimerAndClosingRunsItAgain) {
    auto ps = play(play_test::makeChart("Bopeebo", 100));
    ASSERT_TRUE(ps);
    ps->paused = true;
    ps->openSubState(std::make_shared<FlxSubState>());
    frame();
    EXPECT_FALSE(ps->startTimer->active);
    ps->closeSubState();
    frame();
    EXPECT_TRUE(ps->startTimer->active);
    EXPECT_FALSE(ps->paused);
    // An overlay opened without pausing leaves the timer alone.
    ps->openSubState(std::make_shared<FlxSubState>());
    frame();
    EXPECT_TRUE(ps->startTimer->active);
}

// The step hook compares the instrumental with the song clock: within 20 ms nothing happens (the
// vocals keep whatever offset they have); further apart, the clock and the vocals go back onto the
// instrumental.
TEST_F(Countdown, TracksMoreThan20msFromTheClockAreResyncedAtTheNextStep) {
    auto ps = play(play_test::makeChart("Bopeebo", 100));
    ASSERT_TRUE(ps);
    for (int i = 0; i < 1000 && Conductor::songPosition < 1000; ++i) frame();
    ASSERT_TRUE(ps->songStarted);
    auto music = FlxG::sound->music;
    ASSERT_TRUE(music && music->playing());

    music->setTime(Conductor::songPosition + 10);
    ps->vocals->setTime(music->time() + 50);
    for (int i = 0; i < 30; ++i) frame();  // two steps of 150 ms
    EXPECT_NEAR(ps->vocals->time() - music->time(), 50, 15);
    EXPECT_NEAR(music->time() - Conductor::songPosition, 10, 15);

    music->setTime(Conductor::songPosition + 100);
    for (int i = 0; i < 16; ++i) frame();
    EXPECT_NEAR(Conductor::songPosition, music->time(), 15);
    EXPECT_NEAR(ps->vocals->time(), music->time(), 15);
    EXPECT_TRUE(ps->vocals->playing());
}

}  // namespace
