// The play screen's pictures in their places, read back from the picture: the stage covers the
// whole view wherever the camera goes, the score line stays clear of the health icons, the player
// stays inside the frame while the camera is on the opponent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HealthIcon.h"
#include "PauseSubState.h"
#include "PlaySession.h"
#include "ResultsScreen.h"
#include "PlaySetupSupport.h"
#include "VelkEngineData.h"
#include "flixel/FlxText.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxRandom.h"
#include "input/FlxKey.h"
#include "input/Input.h"
#include "support/Footprint.h"

namespace {

using testing_support::Footprint;
using testing_support::footprint;

std::string box(const Footprint& f) {
    return "(" + std::to_string(f.left) + ", " + std::to_string(f.top) + ") .. (" + std::to_string(f.right) + ", " +
           std::to_string(f.bottom) + "), " + std::to_string(f.count) + " pixels";
}

struct StageCase {
    const char* stage;
    const char* player2;
    const char* gfVersion;
    const char* player1 = "bf";
};

class PlayLayoutTest : public play_test::LoopbackPlayTest {
protected:
    std::shared_ptr<PlayState> start(const StageCase& c, bool down = false, int sections = 6, double bpm = 120) {
        VelkEngineData::initSave();  // a new player's settings
        save->set("distractions", true);
        save->set("downscroll", down);
        playSession().isStoryMode = true;
        eng::Value chart = play_test::makeChart("Bopeebo", bpm, sections);
        chart.set("stage", c.stage);
        chart.set("player2", c.player2);
        chart.set("gfVersion", c.gfVersion);
        chart.set("player1", c.player1);
        if (std::string(c.player1) == "bf-pixel") chart.set("noteStyle", "pixel");
        auto s = play(chart);
        // The screen runs on a variable step; whole fixed steps let a footprint redraw one frame as it is.
        FlxG::fixedTimestep = true;
        return s;
    }
    // One update step with its audio (at the update rate the screen asks for): whole steps leave no time over, so a
    // footprint's redraws (step(0)) draw the same frame without updating.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            const double ms = 1000.0 / FlxG::updateFramerate();
            step(1, ms);
            eng::audio::renderMs(ms);
        }
    }
    // Which side the camera follows: the point the screen gives the player's or the opponent's turn, or else
    // the opening view on the opponent.
    enum class Side { player, opponent, opening };
    Side cameraSide() const {
        const auto b = playSession().boyfriend->getMidpoint(), d = playSession().dad->getMidpoint();
        const double x = ps->camFollow->x, y = ps->camFollow->y;
        if (std::hypot(x - (b.x - 100), y - (b.y - 100)) < 1) return Side::player;
        if (std::hypot(x - (d.x + 150), y - (d.y - 100)) < 1) return Side::opponent;
        return Side::opening;
    }
    static const char* name(Side s) {
        return s == Side::player ? "player" : s == Side::opponent ? "opponent" : "opponent (opening view)";
    }
    // Whether the game camera has come to rest on the point it follows.
    bool cameraSettled() const {
        const double cx = ps->camGame->scroll.x + ps->camGame->width / 2.0;
        const double cy = ps->camGame->scroll.y + ps->camGame->height / 2.0;
        return std::hypot(cx - ps->camFollow->x, cy - ps->camFollow->y) < 8;
    }
    // Pixels of the game camera that nothing covers: drawn once with a magenta backdrop.
    int uncovered(FlxCamera& cam, int* firstX = nullptr, int* firstY = nullptr) {
        const FlxColor bg = cam.bgColor;
        cam.bgColor = FlxColor(0xFFFF00FFu);
        const bool hud = ps->camHUD->visible;
        ps->camHUD->visible = false;
        game->step(0);
        const auto px = game->readPixels();
        cam.bgColor = bg;
        ps->camHUD->visible = hud;
        int n = 0, minX = 1280, minY = 720;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (px[i] == 255 && px[i + 1] == 0 && px[i + 2] == 255) {
                ++n;
                minX = std::min(minX, int((i / 4) % 1280));
                minY = std::min(minY, int((i / 4) / 1280));
            }
        if (firstX) *firstX = minX;
        if (firstY) *firstY = minY;
        return n;
    }
};

class StageCoverTest : public PlayLayoutTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageCoverTest, StageFillsTheViewOnBothSidesOfTheSong) {
    const StageCase& c = GetParam();
    ASSERT_TRUE(start(c));
    bool sawPlayer = false, sawOpponent = false;
    // The countdown, then sections that turn the camera to the player and to the opponent.
    for (int t = 0; t < 24; ++t) {
        tick(60);
        const double toPlayer = std::abs(ps->camFollow->x - (playSession().boyfriend->getMidpoint().x - 100));
        const double toOpponent = std::abs(ps->camFollow->x - (playSession().dad->getMidpoint().x + 150));
        const bool onPlayer = toPlayer < toOpponent;
        const bool onOpponent = !onPlayer;
        sawPlayer = sawPlayer || onPlayer;
        sawOpponent = sawOpponent || onOpponent;
        int x = 0, y = 0;
        const int n = uncovered(*ps->camGame, &x, &y);
        EXPECT_EQ(n, 0) << c.stage << " at " << t * 0.5 << " s, camera on " << (onPlayer ? "player" : "opponent")
                        << ": first uncovered pixel at (" << x << ", " << y << "), zoom " << ps->camGame->zoom()
                        << ", scroll " << ps->camGame->scroll.x << ", " << ps->camGame->scroll.y;
        if (n && t % 4 == 0) {
            game->step(0);
            game->savePNG((testing_support::outputDir() /
                           ("play-cover-" + std::string(c.stage) + "-" + c.player2 + "-" + std::to_string(t) + ".png"))
                              .string());
        }
    }
    EXPECT_TRUE(sawPlayer && sawOpponent);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageCoverTest,
                         ::testing::Values(StageCase{"halloween", "spooky", "gf"},
                                           StageCase{"halloween", "monster", "gf"}, StageCase{"lab", "quorvex", "gf"},
                                           StageCase{"stage", "dad", "gf"}, StageCase{"philly", "pico", "gf"},
                                           StageCase{"limo", "mom-car", "gf-car"},
                                           StageCase{"mall", "parents-christmas", "gf-christmas"},
                                           StageCase{"mallEvil", "monster-christmas", "gf-christmas"},
                                           StageCase{"school", "senpai", "gf-pixel", "bf-pixel"},
                                           StageCase{"schoolEvil", "spirit", "gf-pixel", "bf-pixel"}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.stage) + "_" + info.param.player2;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

class HudLayoutTest : public PlayLayoutTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HudLayoutTest, ScoreLineStaysClearOfTheHealthIcons) {
    const bool down = GetParam();
    ASSERT_TRUE(start(StageCase{"stage", "dad", "gf"}, down));
    // Through the countdown and the first beats, the icons bumping on each beat.
    for (int t = 0; t < 30; ++t) {
        tick(12);
        const Footprint score = footprint(*game, *ps->scoreTxt, {ps->iconP1.get(), ps->iconP2.get()});
        const Footprint p1 = footprint(*game, *ps->iconP1);
        const Footprint p2 = footprint(*game, *ps->iconP2);
        ASSERT_FALSE(score.empty() || p1.empty() || p2.empty()) << score.count << " " << p1.count << " " << p2.count;
        SCOPED_TRACE(std::string(down ? "downscroll" : "upscroll") + " at " + std::to_string(t * 0.1) + " s: score " +
                     box(score) + ", icons " + box(p1) + " and " + box(p2));
        EXPECT_EQ(score.overlap(p1), 0);
        EXPECT_EQ(score.overlap(p2), 0);
        EXPECT_TRUE(p1.top > 0 && p2.top > 0 && p1.bottom < 719 && p2.bottom < 719);
        if (t == 12) {
            game->step(0);
            game->savePNG(
                (testing_support::outputDir() / (std::string("play-hud-") + (down ? "down" : "up") + ".png")).string());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scroll, HudLayoutTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "down" : "up"); });

// The bot-play label, with the camera settled on each side in turn, stands clear of the characters.
class BotplayLabelTest : public PlayLayoutTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BotplayLabelTest, LabelStaysClearOfTheCharacters) {
    const bool down = GetParam();
    VelkEngineData::initSave();
    save->set("botplay", true);
    ASSERT_TRUE(start(StageCase{"stage", "dad", "gf"}, down, 8, 60));
    ASSERT_TRUE(ps->botPlayState);
    bool saw[3] = {false, false, false};
    for (int t = 0; t < 120; ++t) {
        tick(15);
        if (!cameraSettled()) continue;  // only once the camera has come to rest on its side
        const Side side = cameraSide();
        if (saw[int(side)]) continue;
        saw[int(side)] = true;
        const Footprint label = footprint(*game, *ps->botPlayState);
        const Footprint bf = footprint(*game, *playSession().boyfriend, {ps->botPlayState.get()});
        const Footprint dad = footprint(*game, *playSession().dad, {ps->botPlayState.get()});
        const Footprint gf = footprint(*game, *playSession().gf, {ps->botPlayState.get()});
        ASSERT_FALSE(label.empty());
        SCOPED_TRACE(std::string(down ? "downscroll" : "upscroll") + ", camera on " + name(side) + ": label " +
                     box(label) + ", player " + box(bf) + ", opponent " + box(dad) + ", girlfriend " + box(gf));
        EXPECT_EQ(label.overlap(bf), 0);
        EXPECT_EQ(label.overlap(dad), 0);
        EXPECT_EQ(label.overlap(gf), 0);
        EXPECT_TRUE(label.left > 0 && label.top > 0 && label.right < 1279 && label.bottom < 719);
        game->step(0);
        game->savePNG((testing_support::outputDir() /
                       (std::string("play-botplay-") + (down ? "down-" : "up-") + std::to_string(int(side)) + ".png"))
                          .string());
    }
    EXPECT_TRUE(saw[0] && saw[1] && saw[2]);
}

INSTANTIATE_TEST_SUITE_P(Scroll, BotplayLabelTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "down" : "up"); });

// Week 1's stage from the song's start, the camera settled on each side in turn (the opening view too): the
// player's and the opponent's figures stand inside the frame, head to feet.
TEST_F(PlayLayoutTest, CharactersStayInsideTheFrameOnBothSides) {
    ASSERT_TRUE(start(StageCase{"stage", "dad", "gf"}, false, 8, 60));
    bool saw[3] = {false, false, false};
    for (int t = 0; t < 120; ++t) {
        tick(15);
        if (!cameraSettled()) continue;
        const Side side = cameraSide();
        if (saw[int(side)]) continue;
        saw[int(side)] = true;
        const Footprint bf = footprint(*game, *playSession().boyfriend);
        const Footprint dad = footprint(*game, *playSession().dad);
        ASSERT_FALSE(bf.empty() || dad.empty());
        SCOPED_TRACE(std::string("camera on ") + name(side) + " at " + std::to_string(t * 0.25) + " s: player " +
                     box(bf) + ", opponent " + box(dad));
        EXPECT_TRUE(bf.top > 0 && bf.bottom < 719);
        EXPECT_TRUE(dad.top > 0 && dad.bottom < 719);
        game->step(0);
        game->savePNG((testing_support::outputDir() / ("play-frame-" + std::to_string(int(side)) + ".png")).string());
    }
    EXPECT_TRUE(saw[0] && saw[1] && saw[2]);
}

// The results screen over the play screen it ends, in either scroll direction: its footer (the continue prompt
// and the statistics line) stays clear of the play screen's own line of text at the window's bottom or top.
class ResultsFooterTest : public PlayLayoutTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ResultsFooterTest, FooterStaysClearOfThePlayScreensTextLine) {
    const bool down = GetParam();
    ASSERT_TRUE(start(StageCase{"stage", "dad", "gf"}, down));
    tick(120);
    auto results = std::make_shared<ResultsScreen>();
    results->songLength = 10000;
    ps->openSubState(results);
    tick(90);  // past the screen's half-second slide-in
    const Footprint cont = footprint(*game, *results->contText);
    const Footprint stats = footprint(*game, *results->settingsText);
    const Footprint mark =
        footprint(*game, *ps->velkEngineWatermark, {results->contText.get(), results->settingsText.get()});
    const Footprint score = footprint(*game, *ps->scoreTxt, {results->contText.get(), results->settingsText.get()});
    ASSERT_FALSE(cont.empty() || stats.empty() || mark.empty());
    SCOPED_TRACE(std::string(down ? "downscroll" : "upscroll") + ": prompt " + box(cont) + ", statistics " +
                 box(stats) + ", watermark " + box(mark) + ", score " + box(score));
    for (const Footprint* f : {&cont, &stats}) {
        EXPECT_EQ(f->overlap(mark), 0);
        EXPECT_EQ(f->overlap(score), 0);
        EXPECT_TRUE(f->left > 0 && f->right < 1279 && f->bottom < 719);
    }
    game->step(0);
    game->savePNG((testing_support::outputDir() / (std::string("results-over-play-") + (down ? "down" : "up") + ".png"))
                      .string());
}

INSTANTIATE_TEST_SUITE_P(Scroll, ResultsFooterTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "down" : "up"); });

// The pause menu's offset line, once the menu has faded in, stands clear of the play screen's lines
// and bar that show through the dimmed backdrop, of the arrows and of the menu's own entries.
class PauseOffsetLineTest : public PlayLayoutTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PauseOffsetLineTest, LineStaysClearOfTheHudAndTheEntries) {
    const bool down = GetParam();
    ASSERT_TRUE(start(StageCase{"stage", "dad", "gf"}, down));
    tick(180);
    FlxG::random = std::make_shared<FlxRandom>(12345);  // no easter-egg screen instead of the menu
    eng::input::injectKey(FlxKey::ENTER, true);
    tick();
    eng::input::injectKey(FlxKey::ENTER, false);
    auto pause = std::dynamic_pointer_cast<PauseSubState>(ps->subState);
    ASSERT_TRUE(pause && pause->perSongOffset);
    tick(120);
    FlxBasic* line = pause->perSongOffset.get();
    const Footprint offset = footprint(*game, *line);
    ASSERT_FALSE(offset.empty());
    EXPECT_TRUE(offset.left >= 0 && offset.top >= 0 && offset.right < 1280 && offset.bottom < 720) << box(offset);
    const std::pair<const char*, FlxBasic*> others[] = {
        {"watermark", ps->velkEngineWatermark.get()}, {"score", ps->scoreTxt.get()},
        {"health bar", ps->healthBarBG.get()},        {"player icon", ps->iconP1.get()},
        {"opponent icon", ps->iconP2.get()},          {"arrows", playSession().strumLineNotes.get()},
        {"entries", pause->grpMenuShit.get()}};
    for (const auto& [what, other] : others) {
        const Footprint f = footprint(*game, *other, {line});
        EXPECT_FALSE(f.empty()) << what;
        EXPECT_EQ(offset.overlap(f), 0) << (down ? "downscroll" : "upscroll") << ": offset line " << box(offset) << ", "
                                        << what << " " << box(f);
    }
    game->step(0);
    game->savePNG((testing_support::outputDir() / (std::string("pause-") + (down ? "down" : "up") + ".png")).string());
}

INSTANTIATE_TEST_SUITE_P(Scroll, PauseOffsetLineTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "down" : "up"); });

}  // namespace
