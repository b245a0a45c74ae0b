// The judgement-sprite layout screen driven by an injected mouse and keys on a stepped clock: the
// default place, drag and drop, a release away from the sprite, R, the keys it stores, the strum
// line with downscroll, the help line sliding in, leaving, and a shot with asserted pixels.
#include "Boyfriend.h"
#include "Character.h"
#include "GameplayCustomizeState.h"
#include "OptionsSupport.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxFrame.h"
#include "input/FlxMouse.h"

using options_test::OptionsTest;

namespace {

class LayoutTest : public OptionsTest {
protected:
    std::shared_ptr<GameplayCustomizeState> openLayout(const std::function<void()>& prepare = {}) {
        return start<GameplayCustomizeState>([] { return std::make_shared<GameplayCustomizeState>(); }, prepare);
    }
    void moveMouse(double x, double y) {
        eng::input::injectMouseMove(x, y);
        frames(1);
    }
    void button(bool down) {
        eng::input::injectMouseButton(1, down);
        frames(1);
    }
    // Each receptor shows its lane's still frame, left to right.
    static void expectReceptorsInLaneOrder(const GameplayCustomizeState& s) {
        static const char* frames[4] = {"arrowLEFT0000", "arrowDOWN0000", "arrowUP0000", "arrowRIGHT0000"};
        ASSERT_EQ(s.strumLineNotes->length(), 8);
        for (int i = 0; i < 8; ++i) {
            const auto& r = s.strumLineNotes->members[size_t(i)];
            ASSERT_TRUE(r->frame()) << i;
            EXPECT_EQ(r->frame()->name, frames[i % 4]) << i;
            EXPECT_NEAR(r->x, 50 + 112.0 * (i % 4) + 640 * (i / 4), 0.001) << i;
        }
    }
    void TearDown() override {
        eng::input::injectMouseButton(1, false);
        OptionsTest::TearDown();
    }
};

TEST_F(LayoutTest, FreshSlotShowsTheDefaultPlaceAndStoresItWithoutChangedHit) {
    auto s = openLayout();
    EXPECT_DOUBLE_EQ(s->defaultX, 569);
    EXPECT_DOUBLE_EQ(s->defaultY, 310);
    EXPECT_EQ(saved("changedHitX").asFloat(), 569);
    EXPECT_EQ(saved("changedHitY").asFloat(), 310);
    EXPECT_FALSE(saved("changedHit").asBool());
    EXPECT_DOUBLE_EQ(s->sick->x, 569);
    EXPECT_DOUBLE_EQ(s->sick->y, 310);
    EXPECT_EQ(presences.back(), "Customizing Gameplay");
    EXPECT_TRUE(FlxG::mouse->visible());
    EXPECT_EQ(s->strumLineNotes->length(), 8);
    EXPECT_EQ(s->playerStrums->length(), 4);
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 0.9);
    // Receptors: 50 + 112 i, the player's side 640 further right.
    for (int i = 0; i < 8; ++i) {
        const auto& r = s->strumLineNotes->members[size_t(i)];
        EXPECT_NEAR(r->x, 50 + 112.0 * (i % 4) + 640 * (i / 4), 0.001) << i;
        EXPECT_EQ(r->ID, i % 4);
        EXPECT_EQ(r->animation.name(), "static");
    }
    // The help line starts below the screen and slides to 720 - 18 in 2 seconds.
    EXPECT_GT(s->text->y, 720);
    seconds(2.2);
    EXPECT_DOUBLE_EQ(s->text->y, 702);
    EXPECT_DOUBLE_EQ(s->blackBorder->y, 702);
    EXPECT_EQ(s->text->text(), "Drag around gameplay elements, R to reset, Escape to go back.");
}

TEST_F(LayoutTest, DragAndDropStoresThePlaceAndResetPutsItBack) {
    auto s = openLayout();
    const double w = s->sick->width, h = s->sick->height;
    ASSERT_GT(w, 10);
    // A release away from the sprite stores nothing.
    moveMouse(100, 100);
    button(true);
    button(false);
    EXPECT_FALSE(saved("changedHit").asBool());
    EXPECT_DOUBLE_EQ(s->sick->x, 569);

    // Grab it at its middle, drag it in steps up-left and then down, and drop it.
    moveMouse(569 + w / 2, 310 + h / 2);
    button(true);
    EXPECT_NEAR(s->sick->x, 569, 0.001) << "grabbed: pointer at the middle of its bottom edge";
    EXPECT_NEAR(s->sick->y, 310 + h / 2 - h, 0.001);
    for (int i = 1; i <= 10; ++i) moveMouse(569 + w / 2 - 20 * i, 310 + h / 2 - 10 * i);
    for (int i = 1; i <= 5; ++i) moveMouse(569 + w / 2 - 200, 310 + h / 2 - 100 + 30 * i);
    const double px = 569 + w / 2 - 200, py = 310 + h / 2 + 50;
    EXPECT_NEAR(s->sick->x, px - w / 2, 1);
    EXPECT_NEAR(s->sick->y, py - h, 1);
    button(false);
    EXPECT_TRUE(saved("changedHit").asBool());
    EXPECT_NEAR(saved("changedHitX").asFloat(), px - w / 2, 1);
    EXPECT_NEAR(saved("changedHitY").asFloat(), py - h, 1);
    const double storedX = saved("changedHitX").asFloat(), storedY = saved("changedHitY").asFloat();
    // The pointer moving on without the button leaves the sprite where it is.
    moveMouse(900, 600);
    EXPECT_DOUBLE_EQ(s->sick->x, storedX);
    frames(1);
    expectReceptorsInLaneOrder(*s);
    shot("layout_dropped");

    // The layout screen writes the slot, it never flushes it.
    {
        FlxSave disk;
        disk.bind("brevok");
        EXPECT_FALSE(disk.get("changedHit").asBool());
    }

    // Back to the options menu and in again: the stored place is shown.
    press(FlxKey::ESCAPE);
    frames(1);
    EXPECT_TRUE(current<OptionsMenu>());
    EXPECT_FALSE(FlxG::mouse->visible());
    FlxG::switchState(std::make_shared<GameplayCustomizeState>());
    frames(1);
    s = current<GameplayCustomizeState>();
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->sick->x, storedX);
    EXPECT_DOUBLE_EQ(s->sick->y, storedY);

    // R: default place, false in changedHit, the default place in the other two keys.
    press(FlxKey::R);
    EXPECT_DOUBLE_EQ(s->sick->x, 569);
    EXPECT_DOUBLE_EQ(s->sick->y, 310);
    EXPECT_FALSE(saved("changedHit").asBool());
    EXPECT_EQ(saved("changedHitX").asFloat(), 569);
    EXPECT_EQ(saved("changedHitY").asFloat(), 310);
}

TEST_F(LayoutTest, DownscrollPutsTheBarAndAllReceptorsAtTheBottom) {
    auto s = openLayout([] { FlxG::save->set("downscroll", true); });
    frames(1);
    EXPECT_DOUBLE_EQ(s->strumLine->y, 555);
    for (const auto& r : s->strumLineNotes->members) EXPECT_DOUBLE_EQ(r->y, 555);
}

TEST_F(LayoutTest, BeatsPulseTheCamerasAndDanceTheCharacters) {
    auto s = openLayout();
    eng::TraceCapture trace;
    s->beatHit();
    EXPECT_NEAR(FlxG::camera->zoom(), 0.915, 1e-9);
    EXPECT_NEAR(s->camHUD->zoom(), 1.01, 1e-9);
    EXPECT_TRUE(trace.contains("beat"));
    frames(60);
    EXPECT_NEAR(FlxG::camera->zoom(), 0.9, 0.001) << "eases back";
    EXPECT_EQ(s->bf->animation.name(), "idle");
}

TEST_F(LayoutTest, ScreenShotShowsStageReceptorsSpriteAndHelpLine) {
    auto s = openLayout();
    seconds(2.2);
    expectReceptorsInLaneOrder(*s);
    shot("layout_screen");
    // The strum-line bar (white at 0.4 over the stage) at the top rows, brighter than below it.
    auto bar = pixel(640, 7);
    auto below = pixel(640, 40);
    EXPECT_GT(bar[0] + bar[1] + bar[2], below[0] + below[1] + below[2]);
    // The judgement sprite's box holds pixels that differ from the stage around it.
    const int sx = int(s->sick->x), sy = int(s->sick->y);
    int differing = 0;
    auto outside = pixel(sx - 20, sy + int(s->sick->height / 2));
    for (int x = sx; x < sx + int(s->sick->width); x += 4)
        for (int y = sy; y < sy + int(s->sick->height); y += 4) {
            auto p = pixel(x, y);
            if (std::abs(p[0] - outside[0]) + std::abs(p[1] - outside[1]) + std::abs(p[2] - outside[2]) > 60)
                ++differing;
        }
    EXPECT_GT(differing, 10);
    // The help line is white text; it stands on the game camera (zoom 0.9 around the centre), so
    // its top-left at (5, 702) shows at about (68, 668). Drawn smaller than its picture it is sampled
    // smoothly, so its strokes are light rather than pure white.
    int white = 0;
    for (int x = 60; x < 560; ++x)
        for (int y = 668; y < 690; ++y) {
            auto p = pixel(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
        }
    EXPECT_GT(white, 200);
    auto left = pixel(40, 678);
    EXPECT_LT(left[0] + left[1] + left[2], 3 * 230) << "nothing white left of the line";
}

}  // namespace
