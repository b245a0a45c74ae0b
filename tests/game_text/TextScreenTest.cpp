// A screen showing bitmap-font text: a bold line, a plain line and a typed line, drawn offscreen;
// the picture shows glyphs where the layout put them and nothing elsewhere.
#include <gtest/gtest.h>

#include "Alphabet.h"
#include "MusicBeatState.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxTimer.h"
#include "game_common/GameTestSupport.h"
#include "gfx/Window.h"
#include "support/SteppedGame.h"

namespace {

constexpr int W = 640, H = 360;

class TextScreen : public MusicBeatState {
public:
    std::shared_ptr<Alphabet> bold, plain, typed;
    void create() override {
        MusicBeatState::create();
        bold = std::make_shared<Alphabet>(0, 10, "BOLD TEXT", true);
        plain = std::make_shared<Alphabet>(0, 100, "plain text");
        typed = std::make_shared<Alphabet>(0, 200, "typed", false, true);
        add(bold);
        add(plain);
        add(typed);
    }
};

// Share of the pixels inside the glyphs' boxes that are not the black background (the plain
// glyphs are dark grey, so any light above black counts).
double inkInside(const Alphabet& text, const std::vector<uint8_t>& px) {
    long ink = 0, total = 0;
    for (const auto& g : text.listOAlphabets) {
        for (int y = int(g->y); y < int(g->y + g->height); ++y) {
            for (int x = int(g->x); x < int(g->x + g->width); ++x) {
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                const size_t i = (size_t(y) * W + size_t(x)) * 4;
                ink += (px[i] + px[i + 1] + px[i + 2]) > 12;
                ++total;
            }
        }
    }
    return total ? double(ink) / double(total) : 0;
}

}  // namespace

TEST(TextOnScreen, BoldPlainAndTypedGlyphsShow) {
    if (!game_test::registerPack()) SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    game_test::resetClock();
    auto screen = std::make_shared<TextScreen>();
    auto game = testing_support::makeSteppedGame([screen] { return screen; }, W, H);
    for (int i = 0; i < 120; ++i) game->step(1000.0 / 120);
    ASSERT_EQ(screen->typed->listOAlphabets.size(), 5u) << "typing finished within a second";
    const auto px = game->readPixels();
    ASSERT_EQ(px.size(), size_t(W) * H * 4);
    game->savePNG((testing_support::outputDir() / "bitmap_font_text.png").string());

    EXPECT_EQ(screen->bold->listOAlphabets.size(), 8u);
    EXPECT_EQ(screen->plain->listOAlphabets.size(), 9u);
    EXPECT_GT(inkInside(*screen->bold, px), 0.2);
    EXPECT_GT(inkInside(*screen->plain, px), 0.2);
    EXPECT_GT(inkInside(*screen->typed, px), 0.2);
    // Typed glyphs sit 90 px to the right of their pen position.
    EXPECT_DOUBLE_EQ(screen->typed->listOAlphabets.front()->x, 90);

    // Right of every line the picture is empty.
    long stray = 0;
    for (int y = 0; y < H; ++y)
        for (int x = W - 40; x < W; ++x) {
            const size_t i = (size_t(y) * W + size_t(x)) * 4;
            stray += (px[i] + px[i + 1] + px[i + 2]) > 12;
        }
    EXPECT_EQ(stray, 0);
    game.reset();
    FlxTimer::globalManager->clear();
}
