// Cameras drawn straight onto the window when nothing needs an intermediate picture: for each kind
// of scene the window and the game picture read back the same pixels as the composited path, and
// the frame goes straight to the window exactly when it may.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "FlixelTestSupport.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxGraphicsShader.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "gfx/Filters.h"
#include "gfx/Renderer.h"
#include "gfx/Stage.h"
#include "gfx/Texture.h"
#include "gfx/Window.h"

namespace {

constexpr int W = 160, H = 120;
constexpr double kFrame = 1000.0 / 120.0;

struct Scene {
    const char* name;
    bool direct;    // may go straight to the window
    int tolerance;  // largest channel difference allowed (rounding of blend order)
    std::function<void(FlxState&, FlxGame&)> build;
};

std::shared_ptr<FlxSprite> box(double x, double y, int w, int h, uint32_t argb) {
    auto s = std::make_shared<FlxSprite>(x, y);
    s->makeGraphic(w, h, FlxColor(argb));
    return s;
}

// A game camera with sprites and a transparent camera above it holding a translucent panel and text.
std::shared_ptr<FlxCamera> withHud(FlxState& st) {
    st.add(box(10, 10, 60, 40, 0xFFE04020u));
    st.add(box(40.5, 30.25, 50, 50, 0xFF2060E0u));
    auto hud = std::make_shared<FlxCamera>();
    hud->bgColor = FlxColor(0x00000000u);
    FlxG::cameras.add(hud, false);
    auto panel = box(20, 70, 100, 30, 0x8000FF00u);
    panel->cameras = {hud};
    st.add(panel);
    auto t = std::make_shared<FlxText>(5, 5, 0, "HUD 123", 12);
    t->cameras = {hud};
    st.add(t);
    return hud;
}

const Scene kScenes[] = {
    {"oneOpaqueCamera", true, 0,
     [](FlxState& st, FlxGame&) {
         FlxG::camera->bgColor = FlxColor(0xFF303040u);
         st.add(box(10, 10, 60, 40, 0xFFE04020u));
         st.add(box(40.5, 30.25, 50, 50, 0x802060E0u));
         st.add(std::make_shared<FlxText>(5, 90, 0, "Score: 100", 14));
     }},
    {"transparentHudOverGame", true, 2, [](FlxState& st, FlxGame&) { withHud(st); }},
    {"smallCameraOverStageColour", true, 0,
     [](FlxState& st, FlxGame&) {
         FlxG::camera->bgColor = FlxColor(0x00000000u);
         auto cam = std::make_shared<FlxCamera>(20, 10, 80, 60);
         cam->bgColor = FlxColor(0xFF406080u);
         FlxG::cameras.add(cam, false);
         auto s = box(-10, -10, 50, 50, 0xFFFFFF00u);
         s->cameras = {cam};
         st.add(s);
     }},
    {"translucentBackground", true, 2,
     [](FlxState& st, FlxGame&) {
         FlxG::camera->bgColor = FlxColor(0x80FF0000u);
         st.add(box(30, 30, 40, 40, 0xFF00FFFFu));
     }},
    {"flashAndFade", true, 2,
     [](FlxState& st, FlxGame&) {
         st.add(box(30, 30, 40, 40, 0xFF00FFFFu));
         FlxG::camera->flash(FlxColor(0xFFFFFFFFu), 10);
     }},
    {"gameFilter", false, 0,
     [](FlxState& st, FlxGame& g) {
         st.add(box(30, 30, 40, 40, 0xFF00FF80u));
         auto list = std::make_shared<FlxFilterList>();
         list->push_back(std::make_shared<openfl::ColorMatrixFilter>(std::vector<double>{
             0.33, 0.33, 0.33, 0, 0, 0.33, 0.33, 0.33, 0, 0, 0.33, 0.33, 0.33, 0, 0, 0, 0, 0, 1, 0}));
         g.setFilters(list);
         g.filtersEnabled = true;
     }},
    {"cameraAngle", false, 0,
     [](FlxState& st, FlxGame&) {
         withHud(st);
         FlxG::camera->angle = 10;
     }},
    {"cameraAlpha", false, 0, [](FlxState& st, FlxGame&) { withHud(st)->alpha = 0.5; }},
    {"fractionalCameraPosition", false, 0, [](FlxState& st, FlxGame&) { withHud(st)->x = 3.5; }},
    {"cameraZoom", true, 0,
     [](FlxState& st, FlxGame&) {
         st.add(box(30, 30, 40, 40, 0xFF00FFFFu));
         FlxG::camera->setZoom(1.5);
     }},
    {"addOverTransparentCamera", false, 0,
     [](FlxState& st, FlxGame&) {
         auto hud = withHud(st);
         auto glow = box(50, 20, 60, 60, 0xFF804000u);
         glow->blend = FlxBlendMode::ADD;
         glow->cameras = {hud};
         st.add(glow);
     }},
    {"gameAlpha", false, 0,
     [](FlxState& st, FlxGame& g) {
         st.add(box(30, 30, 40, 40, 0xFF00FFFFu));
         g.alpha = 0.5;
     }},
};

class DirectDraw : public ::testing::TestWithParam<Scene> {};

}  // namespace

TEST_P(DirectDraw, WindowAndPictureMatchTheCompositedPath) {
    const Scene& scene = GetParam();
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    window->stage().color = 0x8040C0;  // never visible inside the game area
    auto screen = std::make_shared<FlxState>();
    std::shared_ptr<FlxGame> game(flixel_test::makeGame([screen] { return screen; }, W, H).release());
    window->stage().addChild(game);
    game->step(kFrame);
    scene.build(*screen, *game);

    struct Shot {
        std::vector<uint8_t> window, picture;
        bool direct;
        eng::gfx::RenderStats stats;
    };
    eng::gfx::Renderer& r = *eng::gfx::Renderer::current();
    auto shoot = [&](bool direct) {
        FlxGame::directDraw = direct;
        // The frame's cost: the game's drawing (counted on from the last window frame) plus the
        // window frame that shows it.
        const eng::gfx::RenderStats before = r.frameStats();
        game->step(0);  // no time passes: both frames show the same scene
        const eng::gfx::RenderStats drawn = r.frameStats();
        Shot s;
        s.direct = game->drewDirect();
        s.window = game->readWindowPixels();
        const eng::gfx::RenderStats& shown = r.stats();
        s.stats.fullPasses = drawn.fullPasses - before.fullPasses + shown.fullPasses;
        s.stats.targetSwitches = drawn.targetSwitches - before.targetSwitches + shown.targetSwitches;
        s.picture = game->readPixels();
        return s;
    };
    Shot composited = shoot(false);
    Shot direct = shoot(true);
    RecordProperty("fullPasses",
                   std::to_string(composited.stats.fullPasses) + " -> " + std::to_string(direct.stats.fullPasses));
    std::printf("%s: full passes %d -> %d, target switches %d -> %d\n", scene.name, composited.stats.fullPasses,
                direct.stats.fullPasses, composited.stats.targetSwitches, direct.stats.targetSwitches);
    FlxGame::directDraw = true;

    EXPECT_FALSE(composited.direct);
    EXPECT_EQ(direct.direct, scene.direct) << scene.name;
    ASSERT_EQ(direct.window.size(), size_t(W) * H * 4);
    ASSERT_EQ(direct.window.size(), composited.window.size());
    ASSERT_EQ(direct.picture.size(), composited.picture.size());
    auto worst = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int d = 0;
        for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(int(a[i]) - int(b[i])));
        return d;
    };
    EXPECT_LE(worst(direct.window, composited.window), scene.tolerance) << scene.name << " (window)";
    EXPECT_LE(worst(direct.picture, composited.picture), scene.tolerance) << scene.name << " (picture)";
    if (scene.direct) {
        // No intermediate picture: nothing but the window is drawn to.
        EXPECT_LE(direct.stats.targetSwitches, 1) << scene.name;  // onto the window, nothing else
        EXPECT_LT(direct.stats.fullPasses, composited.stats.fullPasses) << scene.name;
        EXPECT_LE(direct.stats.fullPasses, 3) << scene.name;
    }
    window->stage().removeChild(game.get());
    game.reset();
}

INSTANTIATE_TEST_SUITE_P(Scenes, DirectDraw, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& i) { return std::string(i.param.name); });

// Direct frames hold no picture but the window's: a composited frame's camera and game pictures are
// given back (a software GL driver keeps textures in the process's memory), a read makes the game
// picture again, and reading every frame keeps it.
TEST(DirectDrawPictures, DirectFramesGiveBackTheIntermediatePictures) {
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    auto screen = std::make_shared<FlxState>();
    std::shared_ptr<FlxGame> game(flixel_test::makeGame([screen] { return screen; }, W, H).release());
    window->stage().addChild(game);
    game->step(kFrame);
    screen->add(box(30, 30, 40, 40, 0xFF00FFFFu));
    const size_t picture = size_t(W) * H * 4;
    auto live = [] { return eng::gfx::Texture::liveBytes(); };

    FlxG::camera->angle = 10;  // a turned camera needs its own picture
    game->step(kFrame);
    ASSERT_FALSE(game->drewDirect());
    const size_t composited = live();
    FlxG::camera->angle = 0;
    FlxG::camera->setZoom(1.5);  // zoom is in the quads: still direct
    game->step(kFrame);
    ASSERT_TRUE(game->drewDirect());
    EXPECT_EQ(composited - live(), 2 * picture) << "camera and game pictures given back";
    const size_t direct = live();

    const std::vector<uint8_t> first = game->readPixels();
    EXPECT_EQ(live(), direct + picture) << "a read makes the game picture";
    for (int i = 0; i < 3; ++i) {
        game->step(kFrame);
        EXPECT_EQ(live(), direct + picture) << "kept while every frame is read";
        EXPECT_EQ(game->readPixels(), first);
    }
    game->step(kFrame);
    game->step(kFrame);
    EXPECT_EQ(live(), direct) << "given back once frames are no longer read";
    window->stage().removeChild(game.get());
    game.reset();
}
