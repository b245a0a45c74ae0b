// Drawing through the real renderer (offscreen GL): every character in each of its animations on one
// sheet, and the wiggle shader's five waves bending a test image.
#include <gtest/gtest.h>

#include <cmath>

#include "Character.h"
#include "CharacterTestSupport.h"
#include "WiggleEffect.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxGraphic.h"
#include "flixel/FlxState.h"
#include "gfx/BitmapData.h"
#include "gfx/Window.h"
#include "support/SteppedGame.h"

namespace {

constexpr double kFrame = 1000.0 / 120.0;

std::unique_ptr<FlxGame> makeGame(std::shared_ptr<FlxState> screen, int w, int h) {
    return testing_support::makeSteppedGame([screen] { return screen; }, w, h);
}

using character_test::kIds;

}  // namespace

// One row per character, one cell per animation (its middle frame), each pose scaled into its cell.
TEST(CharacterRender, EveryPoseOfEveryCharacterHasVisiblePixels) {
    REQUIRE_PACK();
    constexpr int kCell = 80, kCols = 15;
    const int W = kCell * kCols, H = kCell * int(kIds.size());
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    auto screen = std::make_shared<FlxState>();
    auto game = makeGame(screen, W, H);
    game->step(kFrame);
    FlxG::camera->bgColor = FlxColor(0xFF202020u);

    struct Pose {
        std::string id, anim;
        int cx, cy;
    };
    std::vector<Pose> poses;
    for (size_t r = 0; r < kIds.size(); ++r) {
        auto probe = std::make_shared<Character>(0, 0, kIds[r]);
        std::vector<std::string> names = probe->animation.getNameList();
        ASSERT_FALSE(names.empty()) << kIds[r];
        ASSERT_LE(names.size(), size_t(kCols));
        for (size_t col = 0; col < names.size(); ++col) {
            auto c = std::make_shared<Character>(0, 0, kIds[r]);
            c->playAnim(names[col], true);
            FlxAnimation* a = c->animation.curAnim();
            ASSERT_NE(a, nullptr);
            a->setCurFrame(a->numFrames() / 2);
            a->pause();
            double s = double(kCell - 4) / std::max(c->frameWidth, c->frameHeight);
            c->scale.set(s, s);
            c->updateHitbox();
            c->x = double(col) * kCell + 2;
            c->y = double(r) * kCell + 2;
            c->flipX = false;
            screen->add(c);
            poses.push_back({kIds[r], names[col], int(col) * kCell, int(r) * kCell});
        }
    }
    game->step(kFrame);
    std::vector<uint8_t> px = game->readPixels();
    ASSERT_EQ(px.size(), size_t(W) * H * 4);
    game->savePNG((testing_support::outputDir() / "characters-all-poses.png").string());

    for (const Pose& p : poses) {
        int visible = 0;
        for (int y = p.cy; y < p.cy + kCell; ++y)
            for (int x = p.cx; x < p.cx + kCell; ++x) {
                size_t i = (size_t(y) * W + size_t(x)) * 4;
                if (std::abs(px[i] - 0x20) + std::abs(px[i + 1] - 0x20) + std::abs(px[i + 2] - 0x20) > 24) ++visible;
            }
        EXPECT_GT(visible, kCell * kCell / 50) << p.id << " " << p.anim;
    }
    game.reset();
}

namespace {

// A 64 x 64 test card: colour varies along both axes, with a dark grid every 8 pixels.
std::shared_ptr<FlxGraphic> testCard() {
    auto bmp = std::make_shared<openfl::BitmapData>(64, 64, true, 0xFF000000u);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t r = uint32_t(x * 4), g = uint32_t(y * 4), b = (x % 8 == 0 || y % 8 == 0) ? 0 : 200;
            bmp->setPixel32(x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
        }
    return FlxG::bitmap.add(bmp, false, "wiggle-test-card");
}

}  // namespace

// The five waves each bend the picture, each differently; amplitude 0 leaves it as drawn without the
// shader; the sprite's alpha and tint do not reach the shader's output.
TEST(WiggleRender, FiveWavesBendTheImageDifferently) {
    constexpr int W = 128, H = 128;
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    auto screen = std::make_shared<FlxState>();
    auto game = makeGame(screen, W, H);
    game->step(kFrame);
    auto sprite = std::make_shared<FlxSprite>(0, 0);
    sprite->loadGraphic(testCard());
    sprite->scale.set(2, 2);
    sprite->updateHitbox();
    screen->add(sprite);

    auto draw = [&] {
        game->step(kFrame);
        return game->readPixels();
    };
    const std::vector<uint8_t> plain = draw();
    ASSERT_EQ(plain.size(), size_t(W) * H * 4);

    auto effect = std::make_shared<WiggleEffect>();
    sprite->shader = effect->shader;
    effect->set_waveFrequency(10);
    effect->set_waveSpeed(1);
    effect->update(0.7);

    // Amplitude 0: unchanged for every wave, even with the sprite half transparent and tinted.
    effect->set_waveAmplitude(0);
    sprite->alpha = 0.5;
    sprite->color = FlxColor(0xFF00FF00u);
    for (int t = 0; t <= 4; ++t) {
        effect->set_effectType(WiggleEffectType(t));
        EXPECT_EQ(draw(), plain) << "type " << t;
    }
    EXPECT_FALSE(effect->shader->failed()) << effect->shader->errorLog();

    effect->set_waveAmplitude(0.05);
    std::vector<std::vector<uint8_t>> bent;
    for (int t = 0; t <= 4; ++t) {
        effect->set_effectType(WiggleEffectType(t));
        bent.push_back(draw());
        game->savePNG((testing_support::outputDir() /
                       ("wiggle-" + std::string(wiggleEffectTypeName(WiggleEffectType(t))) + ".png"))
                          .string());
        EXPECT_NE(bent.back(), plain) << wiggleEffectTypeName(WiggleEffectType(t));
    }
    for (size_t a = 0; a < bent.size(); ++a)
        for (size_t b = a + 1; b < bent.size(); ++b) EXPECT_NE(bent[a], bent[b]) << a << " vs " << b;

    // A horizontal wave moves colours along x only: the green channel (y gradient) stays put.
    auto greenColumnsEqual = [&](const std::vector<uint8_t>& img) {
        for (int y = 4; y < H - 4; y += 9)
            for (int x = 8; x < W - 8; x += 7) {
                size_t i = (size_t(y) * W + size_t(x)) * 4 + 1;
                if (std::abs(int(img[i]) - int(plain[i])) > 8) return false;
            }
        return true;
    };
    EXPECT_TRUE(greenColumnsEqual(bent[0])) << "DREAMY moved a row vertically";
    EXPECT_TRUE(greenColumnsEqual(bent[2])) << "HEAT_WAVE_HORIZONTAL moved a row vertically";
    EXPECT_FALSE(greenColumnsEqual(bent[1])) << "WAVY did not move vertically";

    // Speed 0: the wave stands still however far time runs.
    effect->set_effectType(WiggleEffectType::FLAG);
    effect->set_waveSpeed(0);
    std::vector<uint8_t> still = draw();
    effect->update(123.4);
    EXPECT_EQ(draw(), still);
    game.reset();
}
