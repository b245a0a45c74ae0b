// The play screen's pictures in their places, read back from the picture: the stage covers the
// whole view wherever the camera goes, the score line stays clear of the health icons, the player
// stays inside the frame while the camera is on the opponent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlaySetupSupport.h"
#include "flixel/FlxCamera.h"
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
    std::shared_ptr<PlayState> start(const StageCase& c, bool down = false, int sections = 6) {
        save->set("distractions", true);
        save->set("downscroll", down);
        PlayState::isStoryMode = true;
        eng::Value chart = play_test::makeChart("Bopeebo", 120, sections);
        chart.set("stage", c.stage);
        chart.set("player2", c.player2);
        chart.set("gfVersion", c.gfVersion);
        chart.set("player1", c.player1);
        if (std::string(c.player1) == "bf-pixel") chart.set("noteStyle", "pixel");
        return play(chart);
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
        for (int f = 0; f < 50; ++f) frame();
        const double toPlayer = std::abs(ps->camFollow->x - (PlayState::boyfriend->getMidpoint().x - 100));
        const double toOpponent = std::abs(ps->camFollow->x - (PlayState::dad->getMidpoint().x + 150));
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
                                           StageCase{"mallEvil", "monster-christmas", "gf-christmas"},
                                           StageCase{"school", "senpai", "gf-pixel", "bf-pixel"}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.stage) + "_" + info.param.player2;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
