// The baked display sprite: three paints composited, cut to its bitmap, in the shape's own
// coordinates, on a bitmap of its own.
#include <gtest/gtest.h>

#include "OFLSprite.h"
#include "core/Reflection.h"
#include "flixel/FlxG.h"
#include "gfx/BitmapData.h"
#include "gfx/DisplayObject.h"

namespace {

// The rectangle is placed inside the shape's own drawing, so x and y here are not the sprite's
// position, which stays untouched.
std::shared_ptr<openfl::Sprite> square(double x, double y, double size, uint32_t rgb, double alpha) {
    auto s = std::make_shared<openfl::Sprite>();
    s->graphics.beginFill(rgb, alpha);
    s->graphics.drawRect(x, y, size, size);
    s->graphics.endFill();
    return s;
}

uint32_t alphaAt(const OFLSprite& s, int x, int y) { return s.pixels()->getPixel32(x, y) >> 24; }

}  // namespace

TEST(OFLSprite, PaintsThreeTimesThenStops) {
    auto shape = square(0, 0, 20, 0xFF0000, 0.5);
    auto baked = std::make_shared<OFLSprite>(0, 0, 40, 40, shape);
    ASSERT_NE(baked->pixels(), nullptr);
    EXPECT_EQ(baked->pixels()->width(), 40);
    EXPECT_EQ(baked->pixels()->height(), 40);
    // Each source-over paint of alpha 0.5 halves the remaining transparency.
    const uint32_t expected[] = {128, 191, 223, 223, 223};
    EXPECT_NEAR(alphaAt(*baked, 5, 5), expected[0], 1);
    for (int frame = 1; frame < 5; ++frame) {
        baked->update(1.0 / 60);
        EXPECT_NEAR(alphaAt(*baked, 5, 5), expected[frame], 1) << "frame " << frame;
    }
    // Counts just the paints made by update, which is why it stops at 2 after three paints.
    EXPECT_EQ(baked->_frameCount, 2);
    EXPECT_EQ(alphaAt(*baked, 30, 30), 0u) << "outside the shape the bitmap stays clear";

    // Later changes of the shape do not show until updateDisplay.
    shape->graphics.beginFill(0x00FF00, 1);
    shape->graphics.drawRect(25, 25, 10, 10);
    baked->update(1.0 / 60);
    EXPECT_EQ(alphaAt(*baked, 30, 30), 0u);
    // Paints the shape as it is now, even though update has used up its paints.
    baked->updateDisplay();
    EXPECT_EQ(baked->pixels()->getPixel32(30, 30), 0xFF00FF00u);
}

TEST(OFLSprite, DrawsInTheShapesOwnCoordinatesCutToTheBitmap) {
    auto shape = square(10, 10, 100, 0x0000FF, 1);
    shape->x = 300;
    shape->y = 200;
    auto baked = std::make_shared<OFLSprite>(50, 60, 30, 20, shape);
    // Neither the shape's 300, 200 nor the baked sprite's 50, 60 shifts the picture: it starts at
    // pixel 10, 10 and is cut at the last pixel, 29, 19.
    EXPECT_EQ(baked->pixels()->getPixel32(9, 9), 0u);
    EXPECT_EQ(baked->pixels()->getPixel32(10, 10), 0xFF0000FFu);
    EXPECT_EQ(baked->pixels()->getPixel32(29, 19), 0xFF0000FFu);
    EXPECT_EQ(baked->pixels()->width(), 30);
    EXPECT_DOUBLE_EQ(baked->x, 50);
    EXPECT_DOUBLE_EQ(baked->y, 60);
}

TEST(OFLSprite, OwnsItsBitmap) {
    auto a = std::make_shared<OFLSprite>(0, 0, 16, 16, square(0, 0, 16, 0xFF0000, 1));
    auto plain = std::make_shared<FlxSprite>();
    // The same size as the other two, so a bitmap shared between graphics of equal size would be
    // noticed.
    plain->makeGraphic(16, 16, FlxColor(0));
    auto b = std::make_shared<OFLSprite>(0, 0, 16, 16, square(0, 0, 4, 0x00FF00, 1));
    EXPECT_NE(a->pixels(), b->pixels());
    EXPECT_NE(a->pixels(), plain->pixels());
    EXPECT_EQ(a->pixels()->getPixel32(8, 8), 0xFFFF0000u);
    // The green square covers pixels 0 to 3, so red here would mean that b paints on a's bitmap.
    EXPECT_EQ(b->pixels()->getPixel32(8, 8), 0u);
    EXPECT_EQ(plain->pixels()->getPixel32(0, 0), 0u);
}

TEST(OFLSprite, BaseUpdateNeverRuns) {
    auto baked = std::make_shared<OFLSprite>(0, 0, 8, 8, square(0, 0, 8, 0xFFFFFF, 1));
    baked->velocity.set(100, 0);
    for (int i = 0; i < 5; ++i) baked->update(0.1);
    // With the base update, a velocity of 100 over 0.5 s would have moved x to about 50.
    EXPECT_DOUBLE_EQ(baked->x, 0);
}

TEST(OFLSprite, WithoutAShapeNothingIsPainted) {
    auto baked = std::make_shared<OFLSprite>(0, 0, 8, 8, nullptr);
    baked->update(0.1);
    EXPECT_EQ(baked->pixels()->getPixel32(0, 0), 0u);
    // Four arguments leave the shape out, so creation by name has to cope without one as well.
    auto byName = eng::createInstance("OFLSprite", {1, 2, 8, 8});
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(eng::getProperty(*byName, "_frameCount").asInt(), 0);
}
