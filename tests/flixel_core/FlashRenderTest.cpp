// Flash and fade colours drawn on a camera, read back from an offscreen picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxState.h"
#include "gfx/Window.h"
#include "support/TestSupport.h"
#include "support/SteppedGame.h"

namespace {

constexpr int W = 64, H = 48;
constexpr double kFrame = 1000.0 / 120.0;

TEST(CameraFlashRender, ColourWithoutAlphaByteFlashesOpaque) {
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    auto game = testing_support::makeSteppedGame([] { return std::make_shared<FlxState>(); }, W, H);
    game->step(kFrame);

    struct Case {
        uint32_t color;
        int r, g, b;
    };
    const Case cases[] = {
        {0x8E32F9u, 0x8E, 0x32, 0xF9},    // written without alpha: opaque
        {0xFF8E32F9u, 0x8E, 0x32, 0xF9},  // the same colour with its alpha byte
        {0x80FFFFFFu, 128, 128, 128},     // half-transparent white over black stays half
    };
    for (const auto& c : cases) {
        FlxG::camera->bgColor = FlxColor::BLACK;
        FlxG::camera->flash(c.color, 100, nullptr, true);
        game->step(kFrame);
        auto px = game->readPixels();
        ASSERT_EQ(px.size(), size_t(W) * H * 4);
        size_t i = (size_t(H / 2) * W + W / 2) * 4;
        EXPECT_NEAR(px[i], c.r, 3) << std::hex << c.color;
        EXPECT_NEAR(px[i + 1], c.g, 3) << std::hex << c.color;
        EXPECT_NEAR(px[i + 2], c.b, 3) << std::hex << c.color;
        FlxG::camera->stopFX();
    }
}

}  // namespace
