// Drawing a frame offscreen and reading its pixels: atlas frames with trimming, rotation and
// scale, camera zoom, colour-matrix filters on a camera and on the whole picture.
#include <gtest/gtest.h>

#include <array>

#include "FlixelTestSupport.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxSprite.h"
#include "flixel/TransitionData.h"
#include "support/TestSupport.h"
#include "gfx/Filters.h"
#include "gfx/Window.h"

using flixel_test::atlas;
using flixel_test::subTexture;

namespace {

// Builds small scenes in a headless window, draws them and compares single pixels with the
// expected colours. The fixture owns the window, one state and a game that shows this state. A
// test adds sprites to the state, sets up the camera or filters, and calls frame(), which steps
// the game, reads the picture back and saves it as a PNG. The checks then go through at(), which
// reads that stored picture, so a change to the scene shows in them only after another frame().
constexpr int W = 320, H = 240;
constexpr double kFrame = 1000.0 / 120.0;

// Holds no alpha. The defaulted comparison is exact, so blended or timed colours are checked
// channel by channel with a tolerance instead.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Lets a failed EXPECT_EQ print the colour as numbers.
std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

class Render : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = eng::gfx::createHeadlessWindow(W, H);
        if (!window_) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
        screen_ = std::make_shared<FlxState>();
        // The factory hands over the same state object that the test holds, so sprites added to
        // screen_ later land in the running game.
        game_ = flixel_test::makeGame([this] { return screen_; }, W, H);
        game_->step(kFrame);
    }
    // The game is released while window_ still holds the window it drew into. When SetUp() got no
    // window, game_ is null and the reset does nothing.
    void TearDown() override { game_.reset(); }
    Rgb at(int x, int y) {
        // Reads the picture only if none is stored yet; after that the copy made by frame() is
        // used until the next frame().
        if (pixels_.empty()) pixels_ = game_->readPixels();
        // Four bytes per pixel, rows from the top: (19, 17) gives (17 * 320 + 19) * 4 = 21836.
        size_t i = (size_t(y) * W + size_t(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    void frame(const std::string& shot) {
        game_->step(kFrame);
        pixels_ = game_->readPixels();
        // at() indexes without a bounds check, so the size is asserted first. A failure here
        // leaves frame() only; the calling test goes on.
        ASSERT_EQ(pixels_.size(), size_t(W) * H * 4);
        game_->savePNG((testing_support::outputDir() / (shot + ".png")).string());
    }
    std::shared_ptr<lime::Window> window_;
    std::shared_ptr<FlxState> screen_;
    std::unique_ptr<FlxGame> game_;
    std::vector<uint8_t> pixels_;
};

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A 64 x 32 image: left half red, right half green.
std::shared_ptr<FlxAtlasFrames> twoCellAtlas() {
    auto bmp = std::make_shared<openfl::BitmapData>(64, 32, true, 0xFFFF0000u);
    bmp->fillRect(openfl::Rectangle{32, 0, 32, 32}, 0xFF00FF00u);
    auto g = FlxG::bitmap.add(bmp, false, "render-two-cells");
    // The green cell is 32 x 32 in the image but stands for a 48 x 48 picture; the negative frameX
    // and frameY are the empty margin at its left and top.
    return FlxAtlasFrames::fromSparrow(
        g, atlas(subTexture("red0000", 0, 0, 32, 32) +
                 subTexture("green0000", 32, 0, 32, 32,
                            "frameX=\"-8\" frameY=\"-6\" frameWidth=\"48\" frameHeight=\"48\"")));
}

}  // namespace

TEST_F(Render, AtlasFrameWithTrimmingAndARotatedScaledSprite) {
    auto atlasSprite = std::make_shared<FlxSprite>(10, 10);
    atlasSprite->setFrames(twoCellAtlas());
    atlasSprite->animation.addByPrefix("green", "green");
    atlasSprite->animation.play("green");
    screen_->add(atlasSprite);

    auto turned = std::make_shared<FlxSprite>(150, 100);
    turned->makeGraphic(20, 10, 0xFF0000FFu);
    turned->scale.set(2, 2);
    turned->angle = 90;
    screen_->add(turned);
    frame("flixel-atlas-rotated");

    // The trimmed cell sits 8, 6 into its 48 x 48 picture.
    EXPECT_EQ(at(19, 17), kGreen);
    // The sprite is at 10, 10, so the cell covers x 18 to 49 and y 16 to 47, and this is its last
    // pixel. The two black probes lie just outside, still within the 48 x 48 picture.
    EXPECT_EQ(at(49, 47), kGreen);
    EXPECT_EQ(at(16, 14), kBlack);
    EXPECT_EQ(at(51, 49), kBlack);
    // 20 x 10 scaled to 40 x 20, turned a quarter around its centre (160, 105): 20 wide, 40 high.
    EXPECT_EQ(at(160, 87), kBlue);
    EXPECT_EQ(at(160, 123), kBlue);
    // Without the turn the box would span x 140 to 180 and cover this pixel and the next; turned,
    // it spans only 150 to 170.
    EXPECT_EQ(at(145, 105), kBlack);
    EXPECT_EQ(at(175, 105), kBlack);
}

TEST_F(Render, CameraZoomWorksAroundTheViewCentreAndScrollFactorZeroIgnoresScroll) {
    auto box = std::make_shared<FlxSprite>(155, 115);
    box->makeGraphic(10, 10, 0xFFFFFFFFu);
    screen_->add(box);
    auto hud = std::make_shared<FlxSprite>(0, 0);
    hud->makeGraphic(10, 10, 0xFFFF0000u);
    hud->scrollFactor.set(0, 0);
    screen_->add(hud);
    FlxG::camera->setZoom(2);
    FlxG::camera->scroll.set(0, 0);
    frame("flixel-zoom");
    // The box spans 155 to 165 across and 115 to 125 down. Doubled around (160, 120) it spans 150
    // to 170 and 110 to 130, so the white probes sit just inside and the black ones just outside.
    EXPECT_EQ(at(151, 111), kWhite);
    EXPECT_EQ(at(168, 128), kWhite);
    EXPECT_EQ(at(148, 120), kBlack);
    EXPECT_EQ(at(172, 120), kBlack);
    // (0,0)-(10,10) zoomed around (160,120) by 2 lands at (-160,-120): off the picture.
    EXPECT_EQ(at(1, 1), kBlack);

    FlxG::camera->setZoom(1);
    FlxG::camera->scroll.set(100, 0);
    frame("flixel-scroll");
    // A scroll of 100 moves the box to x 55 to 65, while the red square with scroll factor 0 stays
    // in the corner.
    EXPECT_EQ(at(57, 117), kWhite);
    EXPECT_EQ(at(5, 5), kRed);
}

TEST_F(Render, ColourFiltersOnTheCameraAndOnTheWholePictureApplyOnce) {
    auto red = std::make_shared<FlxSprite>(0, 0);
    red->makeGraphic(40, 40, 0xFFFF0000u);
    screen_->add(red);
    // Four rows of five numbers, one row per output channel: factors for red, green, blue and
    // alpha, then an offset. Each colour row here gives 255 - c.
    auto invert = std::make_shared<openfl::ColorMatrixFilter>(
        std::vector<double>{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
    auto swapRB = std::make_shared<openfl::ColorMatrixFilter>(
        std::vector<double>{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});

    // Only on the camera.
    auto camList = std::make_shared<FlxFilterList>(FlxFilterList{swapRB});
    FlxG::camera->setFilters(camList);
    frame("flixel-filter-camera");
    EXPECT_EQ(at(10, 10), kBlue);
    EXPECT_EQ(at(100, 100), kBlack);

    // One shared list on both: applied once (inverting twice would give red back).
    auto shared = std::make_shared<FlxFilterList>(FlxFilterList{invert});
    FlxG::camera->setFilters(shared);
    game_->setFilters(shared);
    game_->filtersEnabled = true;
    frame("flixel-filter-shared");
    EXPECT_EQ(at(10, 10), (Rgb{0, 255, 255}));
    // The empty background is inverted too, so the filter works on the whole view and not just on
    // the sprites.
    EXPECT_EQ(at(100, 100), kWhite);

    // Changing the list shows at once; switching the game's filters off leaves the camera's.
    shared->clear();
    frame("flixel-filter-cleared");
    EXPECT_EQ(at(10, 10), kRed);
    // The camera still holds this same list, so the new filter reaches it without another
    // setFilters().
    shared->push_back(swapRB);
    game_->filtersEnabled = false;
    frame("flixel-filter-camera-only");
    EXPECT_EQ(at(10, 10), kBlue);
}

TEST_F(Render, SubStateBackgroundAndTint) {
    auto spr = std::make_shared<FlxSprite>(0, 0);
    spr->makeGraphic(20, 20, 0xFFFFFFFFu);
    spr->color = 0xFF00FF00u;
    spr->alpha = 0.5;
    screen_->add(spr);
    frame("flixel-tint");
    Rgb c = at(5, 5);
    EXPECT_EQ(c.r, 0);
    // The tint multiplies, so white keeps only its green channel; half alpha over black then
    // leaves about 128.
    EXPECT_NEAR(c.g, 128, 2);
    EXPECT_EQ(c.b, 0);
}

// The fade transition's band: a gradient along its direction, the same all the way across the
// region, covering all of it at FULL and none at EMPTY; a still fade darkens evenly.
TEST_F(Render, FadeTransitionBandsCoverTheRegionAcross) {
    // A white picture behind the transition makes even a thin cover show as a darker value.
    auto bg = std::make_shared<FlxSprite>(0, 0);
    bg->makeGraphic(W, H, 0xFFFFFFFFu);
    screen_->add(bg);
    struct Case {
        FlxPoint direction;
        const char* shot;
    };
    for (const Case& c :
         {Case{{0, 1}, "flixel-fade-down"}, Case{{1, 0}, "flixel-fade-right"}, Case{{0, 0}, "flixel-fade-still"}}) {
        // The region reaches 20 px past the picture on each side, so the edges of the picture lie
        // well inside it.
        auto data = std::make_shared<TransitionData>(TransitionType::FADE, FlxColor::BLACK, 1.0, c.direction,
                                                     TransitionTileData{}, FlxRect(-20, -20, W + 40, H + 40));
        auto trans = std::make_shared<Transition>(data);
        screen_->openSubState(trans);
        game_->step(kFrame);
        // Both progress loops end only because stepping the game moves the transition on; one that
        // stood still would keep the test here for good.
        trans->start(TransitionStatus::IN);
        while (trans->progress() < 0.25) game_->step(kFrame);
        frame(c.shot);
        SCOPED_TRACE(c.shot);
        const bool across = c.direction.y != 0;  // the band is constant along x
        // Both positions are near the side where the band enters, so at a quarter of the way they
        // are already darkened. Three pixels across the band must match exactly.
        for (int i : {5, 60}) {
            Rgb first = across ? at(0, i) : at(i, 0);
            EXPECT_EQ(across ? at(W / 2, i) : at(i, H / 2), first);
            EXPECT_EQ(across ? at(W - 1, i) : at(i, H - 1), first);
            EXPECT_LT(first.r, 250) << "covered in part";
        }
        if (c.direction.y != 0 || c.direction.x != 0) {
            EXPECT_EQ(across ? at(W / 2, H - 5) : at(W - 5, H / 2), kWhite) << "not reached yet";
        } else {
            // A quarter of black over white leaves 255 * 0.75, about 191. The tolerance takes in
            // the last step, which may carry progress a little past 0.25.
            EXPECT_NEAR(at(0, 0).r, 191, 8);
            EXPECT_EQ(at(W - 1, H - 1), at(0, 0));
        }
        trans->setStatus(TransitionStatus::FULL);
        frame(std::string(c.shot) + "-full");
        for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {W / 2, H / 2}})
            EXPECT_EQ(at(x, y), kBlack) << x << "," << y;
        trans->setStatus(TransitionStatus::EMPTY);
        frame(std::string(c.shot) + "-empty");
        for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {W / 2, H / 2}})
            EXPECT_EQ(at(x, y), kWhite) << x << "," << y;
        // Revealing from full: the covered part is on the far side of the moving edge.
        trans->start(TransitionStatus::OUT);
        while (trans->progress() < 0.75) game_->step(kFrame);
        frame(std::string(c.shot) + "-out");
        if (c.direction.y != 0 || c.direction.x != 0) {
            EXPECT_EQ(across ? at(W / 2, 5) : at(5, H / 2), kWhite) << "uncovered first";
            EXPECT_LT((across ? at(W / 2, H - 5) : at(W - 5, H / 2)).r, 250) << "still covered";
        }
        // The sub-state is closed and one step run before the next direction opens its own.
        screen_->closeSubState();
        game_->step(kFrame);
    }
}
