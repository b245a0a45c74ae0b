// clipRect cuts a frame's picture to a rectangle of picture coordinates, the same way for plain,
// trimmed and rotated atlas frames: held-note pieces show only the part below (downscroll: above)
// the strum line.
#include <gtest/gtest.h>

#include "FlixelTestSupport.h"
#include "flixel/FlxSprite.h"
#include "gfx/Window.h"
#include "support/TestSupport.h"

using flixel_test::atlas;
using flixel_test::subTexture;

namespace {

constexpr int W = 240, H = 120;
constexpr double kFrame = 1000.0 / 120.0;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// One 16 x 32 picture in four bands of 8 rows (red, green, blue, white from the top), stored three
// times: plain, turned clockwise, and turned clockwise inside a trimmed 24 x 36 picture (at 4, 2).
std::shared_ptr<FlxAtlasFrames> bandAtlas() {
    auto bmp = std::make_shared<openfl::BitmapData>(96, 32, true, 0xFF000000u);
    const uint32_t bands[] = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < 4; ++i) {
        bmp->fillRect(openfl::Rectangle{0, double(i * 8), 16, 8}, bands[i]);
        // Turned clockwise the top of the picture lies at the right of the stored cell.
        bmp->fillRect(openfl::Rectangle{double(16 + 24 - i * 8), 0, 8, 16}, bands[i]);
        bmp->fillRect(openfl::Rectangle{double(48 + 24 - i * 8), 0, 8, 16}, bands[i]);
    }
    auto g = FlxG::bitmap.add(bmp, false, "clip-bands");
    return FlxAtlasFrames::fromSparrow(
        g, atlas(subTexture("plain0000", 0, 0, 16, 32) + subTexture("turned0000", 16, 0, 32, 16, "rotated=\"true\"") +
                 subTexture("trimmed0000", 48, 0, 32, 16,
                            "rotated=\"true\" frameX=\"-4\" frameY=\"-2\" frameWidth=\"24\" frameHeight=\"36\"")));
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }
Rgb rgb(uint32_t c) { return {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)}; }

}  // namespace

TEST(ClipRect, CutsPlainTrimmedAndRotatedFramesAlikeInBothDirections) {
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    auto screen = std::make_shared<FlxState>();
    auto game = flixel_test::makeGame([&] { return screen; }, W, H);
    game->step(kFrame);

    auto frames = bandAtlas();
    struct Kind {
        const char* anim;
        double top;  // picture row of the cell's first row
    };
    const Kind kinds[] = {{"plain", 0}, {"turned", 0}, {"trimmed", 2}};
    // Downscroll keeps the part above the line (the clip's height shrinks, the rows below go);
    // upscroll the part below it (the clip's y moves down).
    struct Cut {
        const char* name;
        double clipY, clipH;
    };
    const Cut cuts[] = {{"downscroll", 0, 12}, {"upscroll", 20, 100}, {"none", 0, 0}};

    for (const Cut& cut : cuts) {
        screen->clear();
        std::vector<std::shared_ptr<FlxSprite>> sprites;
        for (int k = 0; k < 3; ++k) {
            auto s = std::make_shared<FlxSprite>(10 + 80 * k, 10);
            s->setFrames(frames);
            s->animation.addByPrefix(kinds[k].anim, kinds[k].anim);
            s->animation.play(kinds[k].anim);
            s->scale.set(2, 2);
            s->updateHitbox();  // picture's top-left stays at (x, y), drawn twice as large
            if (cut.clipH > 0) s->clipRect = FlxRect(0, cut.clipY, s->frameWidth * 2, cut.clipH);
            screen->add(s);
            sprites.push_back(s);
        }
        game->step(kFrame);
        auto px = game->readPixels();
        ASSERT_EQ(px.size(), size_t(W) * H * 4);
        game->savePNG((testing_support::outputDir() / (std::string("flixel-cliprect-") + cut.name + ".png")).string());
        auto at = [&](int x, int y) {
            size_t i = (size_t(y) * W + size_t(x)) * 4;
            return Rgb{px[i], px[i + 1], px[i + 2]};
        };
        const uint32_t bands[] = {kRed, kGreen, kBlue, kWhite};
        for (int k = 0; k < 3; ++k) {
            int cx = int(sprites[k]->x) + 2 * (kinds[k].top > 0 ? 4 : 0) + 16;  // middle of the cell's columns
            for (int row = 0; row < 32; ++row) {
                double picRow = kinds[k].top + row + 0.5;
                bool shown = cut.clipH <= 0 || (picRow >= cut.clipY && picRow < cut.clipY + cut.clipH);
                int sy = 10 + int(2 * picRow);
                Rgb want = shown ? rgb(bands[row / 8]) : Rgb{0, 0, 0};
                EXPECT_EQ(at(cx, sy), want) << cut.name << " " << kinds[k].anim << " picture row " << row;
            }
        }
    }
}
