// A text drawn smaller or larger than its picture (a zoomed camera, a scaled text) keeps every
// stroke: a one-pixel stem never falls between the sampled columns.
#include <gtest/gtest.h>

#include <string>

#include "FlixelTestSupport.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxText.h"
#include "gfx/Window.h"
#include "support/TestSupport.h"

namespace {

constexpr int W = 640, H = 120;
constexpr double kFrame = 1000.0 / 120.0;

// Light runs (the white fill, not its black outline) along row y between x0 and x1.
int runs(const std::vector<uint8_t>& px, int y, int x0, int x1) {
    int n = 0;
    bool in = false;
    for (int x = x0; x < x1; ++x) {
        const uint8_t* p = &px[(size_t(y) * W + x) * 4];
        const bool lit = p[0] + p[1] + p[2] > 3 * 100;
        n += lit && !in;
        in = lit;
    }
    return n;
}

}  // namespace

TEST(TextScale, ThinStemsSurviveZoomAndScale) {
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    auto screen = std::make_shared<FlxState>();
    auto game = flixel_test::makeGame([&] { return screen; }, W, H);
    game->step(kFrame);

    // The monospaced screen face has one-pixel stems at this size; the outline darkens their sides.
    const std::string stems(24, '|');
    struct Case {
        const char* name;
        double zoom, scale;
    };
    const Case cases[] = {{"zoom 0.9", 0.9, 1}, {"zoom 1.1", 1.1, 1}, {"scale 0.85", 1, 0.85}, {"plain", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->clear();
        FlxG::camera->setZoom(c.zoom);
        auto t = std::make_shared<FlxText>(40, 40, 0, stems, 16);
        t->setFormat("IBM3270", 16, FlxColor::WHITE, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
        t->scale.set(c.scale, c.scale);
        screen->add(t);
        game->step(kFrame);
        const auto px = game->readPixels();
        ASSERT_EQ(px.size(), size_t(W) * H * 4);
        game->savePNG(
            (testing_support::outputDir() / ("flixel-text-scale-" + std::to_string(&c - cases) + ".png")).string());
        // Rows through the middle of the stems, wherever the zoom put them.
        int best = 0;
        for (int y = 30; y < 90; ++y) best = std::max(best, runs(px, y, 0, W));
        EXPECT_EQ(best, int(stems.size()));
    }
    FlxG::camera->setZoom(1);
}
