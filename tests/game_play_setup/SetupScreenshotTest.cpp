// Screenshots of the set-up on three stages under the headless renderer: the stage, three
// characters, two rows of receptors and the HUD. Pixels checked: a receptor at its x, a
// character's body and both colours of the health bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "flixel/FlxBar.h"
#include "flixel/FlxCamera.h"
#include "PlaySetupSupport.h"

namespace {

struct Shot {
    const char* stage;
    const char* player2;
    const char* gfVersion;
    const char* player1;
};

class SetupScreenshot : public play_test::PlayScreenTest, public ::testing::WithParamInterface<Shot> {
protected:
    uint32_t pixel(int x, int y) {
        auto px = game->readPixels();
        size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
        return (uint32_t(px[i]) << 16) | (uint32_t(px[i + 1]) << 8) | uint32_t(px[i + 2]);
    }
    // Where the centre of `s` lands in the game picture.
    FlxPoint centreOnScreen(const FlxSprite& s, const FlxCamera& cam) {
        FlxPoint view = s.getScreenPosition(&cam);
        // Scaling keeps the picture's centre at the origin, the frame's middle.
        view.x += s.frameWidth / 2.0 - s.offset.x;
        view.y += s.frameHeight / 2.0 - s.offset.y;
        return cam.viewToGame(view);
    }
    // Whether hiding `s` for one frame changes the picture at (x, y).
    bool drawnAt(FlxBasic& s, int x, int y) {
        uint32_t shown = pixel(x, y);
        s.visible = false;
        step();
        uint32_t hidden = pixel(x, y);
        s.visible = true;
        step();
        return shown != hidden;
    }
    // Pixels that hiding `s` changes, and their centre.
    int changedBy(FlxBasic& s, FlxPoint* centre) {
        auto shown = game->readPixels();
        s.visible = false;
        step();
        auto hidden = game->readPixels();
        s.visible = true;
        step();
        int n = 0;
        double sx = 0, sy = 0;
        for (size_t i = 0; i + 3 < shown.size(); i += 4) {
            if (shown[i] == hidden[i] && shown[i + 1] == hidden[i + 1] && shown[i + 2] == hidden[i + 2]) continue;
            ++n;
            sx += double((i / 4) % 1280);
            sy += double((i / 4) / 1280);
        }
        if (n) *centre = {sx / n, sy / n};
        return n;
    }
};

TEST_P(SetupScreenshot, StageCharactersReceptorsAndHud) {
    const Shot& c = GetParam();
    save->set("distractions", true);
    playSession().isStoryMode = true;  // receptors stand at their place at once
    eng::Value chart = play_test::makeChart("Bopeebo", 60);
    chart.set("stage", c.stage);
    chart.set("player2", c.player2);
    chart.set("gfVersion", c.gfVersion);
    chart.set("player1", c.player1);
    if (std::string(c.stage) == "school") chart.set("noteStyle", "pixel");
    auto ps = play(chart);
    ASSERT_TRUE(ps);
    step(30);  // half a second: before the first tick at one beat (1 s)
    const std::string file = (testing_support::outputDir() / ("play-setup-" + std::string(c.stage) + ".png")).string();
    ASSERT_TRUE(game->savePNG(file));

    // A receptor of each row at its x on the strum line.
    for (auto group : {playSession().cpuStrums, playSession().playerStrums}) {
        auto r = group->members[0];
        const FlxPoint p = centreOnScreen(*r, *ps->camHUD);
        EXPECT_NEAR(r->x, group == playSession().cpuStrums ? 50 : 690, 1e-9);
        EXPECT_TRUE(drawnAt(*r, int(p.x), int(p.y))) << c.stage << " receptor at " << p.x << "," << p.y;
    }
    // The three characters' bodies: hiding each changes a body-sized patch of the picture around
    // where the camera shows its frame.
    for (auto ch :
         std::vector<std::shared_ptr<Character>>{playSession().dad, playSession().boyfriend, playSession().gf}) {
        const FlxPoint p = centreOnScreen(*ch, *ps->camGame);
        FlxPoint seen;
        const int n = changedBy(*ch, &seen);
        EXPECT_GT(n, 5000) << c.stage << " " << ch->curCharacter;
        const double halfW = ch->frameWidth * std::abs(ch->scale.x) * ps->camGame->zoom() / 2;
        const double halfH = ch->frameHeight * std::abs(ch->scale.y) * ps->camGame->zoom() / 2;
        EXPECT_NEAR(seen.x, p.x, halfW) << c.stage << " " << ch->curCharacter;
        EXPECT_NEAR(seen.y, p.y, halfH) << c.stage << " " << ch->curCharacter;
    }
    // The health bar at health 1: the left half empty (red), the right half filled (green).
    const int barY = int(ps->healthBar->y + ps->healthBar->height / 2);
    EXPECT_EQ(pixel(int(ps->healthBar->x + 20), barY), 0xFF0000u);
    EXPECT_EQ(pixel(int(ps->healthBar->x + ps->healthBar->width - 20), barY), 0x66FF33u);
}

INSTANTIATE_TEST_SUITE_P(Stages, SetupScreenshot,
                         ::testing::Values(Shot{"stage", "dad", "gf", "bf"}, Shot{"philly", "pico", "gf", "bf"},
                                           Shot{"school", "senpai", "gf-pixel", "bf-pixel"}));

}  // namespace
