// A generated song played from start to end in bot play, and pictures of a song in both scroll
// directions: notes, held notes cut at the strum line, the judgement sprite and the combo digits.
#include <gtest/gtest.h>

#include "FreeplayState.h"
#include "Paths.h"
#include "PlayFixture.h"
#include "PlaySession.h"
#include "Song.h"
#include "audio/AudioOutput.h"
#include "core/Trace.h"

using namespace play_test;

namespace {

class Song_ : public PlayFixture {
protected:
    struct Rgb {
        int r, g, b;
    };
    Rgb at(const std::vector<uint8_t>& px, int x, int y) {
        size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    static bool dark(const Rgb& c) { return c.r < 40 && c.g < 40 && c.b < 40; }
};

}  // namespace

// The tutorial's normal chart with its instrumental on the loopback output (rendered 40 ms per
// update at 25 updates a second, so the music and the clock run together); without a window
// nothing is rasterised, which keeps the minute of song quick.
TEST_F(Song_, BotPlayReachesTheSongEndWithEveryNoteSick) {
    save->set("botplay", true);
    game.reset();
    window.reset();
    eng::audio::closeOutput();
    ASSERT_TRUE(eng::audio::openOutput(eng::audio::OutputKind::Loopback));
    game = std::make_unique<FlxGame>(FlxGame::Options{.gameWidth = 1280,
                                                      .gameHeight = 720,
                                                      .initialState = [] { return std::make_shared<FlxState>(); },
                                                      .updateFramerate = 25,
                                                      .drawFramerate = 25,
                                                      .steppedClock = true,
                                                      .headless = true});
    FlxG::fixedTimestep = true;
    game->step(kFrameMs);
    FlxG::save = save;
    constexpr double kSlowFrame = 40;
    auto render = FlxG::signals.postUpdate.add([] { eng::audio::renderMs(kSlowFrame); });

    eng::Value song = Song::loadFromJson("tutorial", "tutorial");
    ASSERT_FALSE(song.isNull());
    start(song, -500);
    PlayStateChangeables::botPlay = true;
    int playerNotes = fillFromChart();
    size_t pieces = 0, heads = 0;
    for (auto& n : play->unspawnNotes)
        if (n->mustPress) (n->isSustainNote ? pieces : heads) += 1;
    ASSERT_GT(heads, 20u);
    if (!FlxG::sound->music || !FlxG::sound->music->playing()) {
        FlxG::sound->playMusic(Paths::inst("tutorial"), 1, false);
        std::weak_ptr<PlayState> weak = play;
        FlxG::sound->music->onComplete = [weak] {
            if (auto p = weak.lock()) p->endSong();
        };
    }
    double length = FlxG::sound->music->length();
    ASSERT_GT(length, 10000);
    Conductor::songPosition = 0;
    FlxG::sound->music->setTime(0);
    eng::TraceCapture trace;
    bool ended = false;
    for (int i = 0; i < int(length / kSlowFrame) + 500 && !ended; ++i) {
        game->step(kSlowFrame);
        ended = trace.contains("WENT BACK TO FREEPLAY??");
    }
    FlxG::signals.postUpdate.remove(render);
    ASSERT_TRUE(ended) << "the song end was not reached: clock " << Conductor::songPosition << " music "
                       << (FlxG::sound->music ? FlxG::sound->music->time() : -1) << " of " << length << " playing "
                       << (FlxG::sound->music && FlxG::sound->music->playing()) << " state " << (FlxG::state == play);
    EXPECT_EQ(size_t(playSession().sicks), heads) << playerNotes;
    EXPECT_EQ(playSession().goods + playSession().bads + playSession().shits + playSession().misses, 0);
    EXPECT_EQ(play->saveJudge.size(), heads + pieces);
    for (auto& j : play->saveJudge) EXPECT_EQ(j, "sick");
    EXPECT_EQ(play->combo, int(heads));
    EXPECT_DOUBLE_EQ(play->accuracy, 100);
    EXPECT_TRUE(screenAfterSwitch<FreeplayState>());
    eng::audio::closeOutput();
}

// Mid-song with a chord, a hold and a pressed note: the picture keeps the notes on their lanes,
// the hold below (upscroll) or above (downscroll) its head, and the judgement and digits.
TEST_F(Song_, ScreenshotsMidSongInBothScrollDirections) {
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "downscroll" : "upscroll");
        save->set("downscroll", down);
        PlayStateChangeables::useDownscroll = down;
        start(chart("Pictures", {section(true), section(true)}), 0);
        onlyNotesAndReceptors();
        double line = down ? 555 : 50;
        play->strumLine->y = line;
        for (auto& s : playSession().strumLineNotes->members) s->y = line;
        addNote(1000, 0);
        addNote(1600, 1);
        addNote(1600, 2);
        addNote(1800, 3, 600);
        runTo(1000);
        key(arrow(0), true);
        key(arrow(0), false);
        runTo(1100);
        auto px = game->readPixels();
        ASSERT_EQ(px.size(), size_t(1280) * 720 * 4);
        game->savePNG(
            (testing_support::outputDir() / (std::string("play-") + (down ? "downscroll" : "upscroll") + ".png"))
                .string());
        // At 1100 the 1600 chord is 500 ms away: 225 px from the line at speed 1.
        double noteY = down ? line - 225 : line + 225;
        for (int lane : {1, 2}) {
            double cx = 50 + Note::swagWidth * lane + 640 + Note::swagWidth / 2;
            EXPECT_FALSE(dark(at(px, int(cx), int(noteY + 50)))) << "lane " << lane;
        }
        // The hold of lane 3 starts 315 px away and runs on past it (down the screen in upscroll).
        double holdX = 50 + Note::swagWidth * 3 + 640 + Note::swagWidth / 2;
        double holdY = down ? line - 315 - 120 : line + 315 + 120;
        if (holdY > 0 && holdY < 720) {
            EXPECT_FALSE(dark(at(px, int(holdX), int(holdY))));
        }
        // The column of the lane already hit is background between the receptors and the characters.
        EXPECT_TRUE(dark(at(px, int(50 + Note::swagWidth * 0 + 640 + Note::swagWidth / 2), 200)));
        // The judgement sprite (0.55 of the width minus 125, near the middle of the height) and the digits.
        int lit = 0;
        for (int y = 200; y < 520; y += 4)
            for (int x = 500; x < 760; x += 4)
                if (!dark(at(px, x, y))) ++lit;
        EXPECT_GT(lit, 100);
        EXPECT_EQ(playSession().sicks, 1);
    }
}

// In bot play every hold piece is cut at the strum line from the moment it is placed: nothing of
// the hold shows past the receptors' middle.
TEST_F(Song_, HoldPiecesAreCutAtTheStrumLineInBothDirections) {
    save->set("botplay", true);
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "downscroll" : "upscroll");
        save->set("downscroll", down);
        PlayStateChangeables::useDownscroll = down;
        start(chart("Holds", {section(true), section(true), section(true)}), 0);
        PlayStateChangeables::botPlay = true;
        onlyNotesAndReceptors();
        double line = down ? 555 : 50;
        play->strumLine->y = line;
        for (auto& s : playSession().strumLineNotes->members) {
            s->y = line;
            s->makeGraphic(78, 78, 0x00000000u);  // see-through: only the notes in the picture
        }
        addNote(1000, 2, 1500);
        runTo(1700);  // the hold runs across the line
        auto px = game->readPixels();
        game->savePNG((testing_support::outputDir() / (std::string("play-hold-cut-") + (down ? "down" : "up") + ".png"))
                          .string());
        int cx = int(50 + Note::swagWidth * 2 + 640 + Note::swagWidth / 2);
        double L = line + Note::swagWidth / 2;
        // Past the line (above it in upscroll, below it in downscroll): nothing.
        for (int d = 8; d < 40; d += 8) EXPECT_TRUE(dark(at(px, cx, int(down ? L + d : L - d)))) << d;
        // Before the line: the rest of the hold.
        int shown = 0;
        for (int d = 8; d < 200; d += 8)
            if (!dark(at(px, cx, int(down ? L - d : L + d)))) ++shown;
        EXPECT_GT(shown, 10);
    }
}

// A hold reads as one bar from its head to the end cap's tip: no gap, no ink line and no darker
// filtered row where the last piece meets the end cap, in both scroll directions, at speeds where the pieces are taller
// and shorter than the end cap. The column runs down the middle of the bar.
TEST_F(Song_, HoldsShowNoSeamBetweenTheLastPieceAndTheEndCap) {
    struct Case {
        bool down;
        double speed;
    };
    for (const Case& c : {Case{false, 1}, Case{true, 1}, Case{false, 2}, Case{true, 2}}) {
        SCOPED_TRACE(std::string(c.down ? "downscroll" : "upscroll") + " at speed " + std::to_string(c.speed));
        save->set("downscroll", c.down);
        PlayStateChangeables::useDownscroll = c.down;
        eng::Value song = chart("Seams", {section(true), section(true)});
        song.set("speed", c.speed);
        start(song, 0);
        onlyNotesAndReceptors();
        double line = c.down ? 555 : 50;
        play->strumLine->y = line;
        for (auto& s : playSession().strumLineNotes->members) {
            s->y = line;
            s->makeGraphic(78, 78, 0x00000000u);
        }
        addNote(1000, 2, 450);  // the head, two body pieces and the end cap
        runTo(900);
        auto px = game->readPixels();
        ASSERT_EQ(px.size(), size_t(1280) * 720 * 4);
        game->savePNG((testing_support::outputDir() / ("play-hold-seam-" + std::string(c.down ? "down" : "up") + "-" +
                                                       std::to_string(int(c.speed)) + ".png"))
                          .string());
        const int cx = int(50 + Note::swagWidth * 2 + 640 + Note::swagWidth / 2);
        // The head's top edge is 100 ms from the line; the bar starts past the head.
        const double headTop = c.down ? line - 100 * 0.45 * c.speed : line + 100 * 0.45 * c.speed;
        const int from = int(c.down ? headTop - 2 : headTop + Note::swagWidth + 2);
        const int step = c.down ? -1 : 1;
        auto lit = [&](int y) { return at(px, cx, y).g > 100; };
        ASSERT_TRUE(lit(from));
        int tip = from;
        for (int y = from; y >= 0 && y < 720; y += step)
            if (lit(y)) tip = y;
        // The bar reaches about as far as the hold's length on screen.
        EXPECT_GT(std::abs(tip - from), int(450 * 0.45 * c.speed - Note::swagWidth) / 2);
        // Along the bar the colour stays that of the body (a filtered edge row shows as a darker
        // line); the last pixels before the tip are its outline.
        const int body = at(px, cx, from).g;
        int seam = -1;
        for (int y = from; y != tip - 3 * step && seam < 0; y += step)
            if (at(px, cx, y).g < body * 0.85) seam = y;
        EXPECT_EQ(seam, -1) << "the bar runs from y " << from << " to " << tip;
    }
}
