// Sprite conventions the game's offset tables rely on: frame size, hit box, offset, origin, scale.
#include <gtest/gtest.h>

#include <cmath>

#include "FlixelTestSupport.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxSpriteGroup.h"

using flixel_test::atlas;
using flixel_test::subTexture;

// Checks the numbers a sprite keeps about its own geometry, without drawing anything. Giving a
// sprite frames or a graphic sets frame size, hit box and origin together; from then on the frame
// size follows the animation, and setGraphicSize() changes only the scale. The hit box stays
// behind until updateHitbox() brings width, height, offset and origin in line, and centerOffsets()
// works out the offset again after a hand-made change of the hit box. The group tests check how a
// group's position, alpha, scroll factor and cameras reach its members, and that both ways of
// adding sprites agree.
TEST(SpriteConventions, AssigningFramesShowsTheFirstFrameAndTakesItsSize) {
    auto frames = flixel_test::sparrow(
        atlas(subTexture("idle0000", 0, 0, 40, 50, "frameX=\"-3\" frameY=\"-4\" frameWidth=\"48\" frameHeight=\"60\"") +
              subTexture("idle0001", 40, 0, 100, 20)));
    FlxSprite s(10, 20);
    // Scale and offset are set before the frames to show that setFrames() keeps them and does not
    // work the scale into the hit box: the width becomes 48, not 96.
    s.scale.set(2, 3);
    s.offset.set(7, 8);
    s.setFrames(frames);
    EXPECT_EQ(s.frame()->name, "idle0000");
    EXPECT_EQ(s.frameWidth, 48);  // the untrimmed size
    EXPECT_EQ(s.frameHeight, 60);
    EXPECT_EQ(s.width, 48);
    EXPECT_EQ(s.height, 60);
    // Half of the untrimmed 48 x 60, not of the 40 x 50 cell stored in the atlas.
    EXPECT_EQ(s.origin, FlxPoint(24, 30));
    EXPECT_EQ(s.scale, FlxPoint(2, 3));  // kept
    EXPECT_EQ(s.offset, FlxPoint(7, 8));
    EXPECT_EQ(s.x, 10);
}

// Glyphs and poses of one atlas differ in size: the frame size follows the frame shown, while the
// hit box and origin change only when updateHitbox() is called.
TEST(SpriteConventions, FrameSizeFollowsTheFrameShown) {
    // The narrow space comes first, so setFrames() starts the sprite with a 10 px wide hit box.
    auto frames =
        flixel_test::sparrow(atlas(subTexture("space0000", 0, 0, 10, 60) + subTexture("B bold0000", 10, 0, 60, 72) +
                                   subTexture("i bold0000", 70, 0, 20, 72)));
    FlxSprite s;
    s.setFrames(frames);
    s.animation.addByPrefix("B", "B bold", 24);
    s.animation.addByPrefix("i", "i bold", 24);
    s.animation.play("B");
    EXPECT_EQ(s.frameWidth, 60);
    EXPECT_EQ(s.frameHeight, 72);
    EXPECT_EQ(s.width, 10);  // hit box unchanged until updateHitbox
    s.updateHitbox();
    EXPECT_EQ(s.width, 60);
    EXPECT_EQ(s.height, 72);
    s.animation.play("i");
    s.updateHitbox();
    EXPECT_EQ(s.width, 20);
    // The index counts through all frames of the atlas, not through the playing animation, so 0 is
    // the space although "i" is playing.
    s.animation.setFrameIndex(0);
    EXPECT_EQ(s.frameWidth, 10);
}

// A wanted size becomes a scale by dividing by the frame size: 140 of 200 gives 0.7. An axis below
// 1 counts as not given and takes the other axis's scale, so 0.5 by 200 gives 200 / 100 = 2 on
// both. With neither axis usable the scale stays at 1.
TEST(SpriteConventions, SetGraphicSizeAndUpdateHitbox) {
    struct Case {
        const char* what;
        double w, h;
        FlxPoint scale;
    };
    // Frame 200 x 100.
    const Case cases[] = {
        {"width only keeps the ratio", 140, 0, {0.7, 0.7}},
        {"height only keeps the ratio", 0, 50, {0.5, 0.5}},
        {"both axes", 100, 300, {0.5, 3}},
        {"width below 1 takes the height's scale", 0.5, 200, {2, 2}},
        {"both below 1 change nothing", 0.5, 0, {1, 1}},
        {"NaN changes nothing", std::nan(""), 0, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sprite for each case, so that no scale is left over for the cases that must change
        // nothing.
        FlxSprite s;
        s.makeGraphic(200, 100, FlxColor::RED);
        s.setGraphicSize(c.w, c.h);
        EXPECT_NEAR(s.scale.x, c.scale.x, 1e-12);
        EXPECT_NEAR(s.scale.y, c.scale.y, 1e-12);
        EXPECT_EQ(s.width, 200);  // the hit box is not changed
        EXPECT_EQ(s.height, 100);
        s.updateHitbox();
        EXPECT_NEAR(s.width, 200 * c.scale.x, 1e-9);
        EXPECT_NEAR(s.height, 100 * c.scale.y, 1e-9);
        // The offset makes up for scaling around the centre: at 140 wide it is -0.5 * (140 - 200)
        // = 30. The origin stays at the centre of the unscaled frame.
        EXPECT_NEAR(s.offset.x, -0.5 * (s.width - 200), 1e-9);
        EXPECT_NEAR(s.offset.y, -0.5 * (s.height - 100), 1e-9);
        EXPECT_EQ(s.origin, FlxPoint(100, 50));
    }
}

TEST(SpriteConventions, PixelScaleThenShrunkHitboxAndCenterOffsets) {
    // The pixel character recipe: scale x6 by width, update the hit box, then shrink it by 100.
    FlxSprite s;
    s.makeGraphic(30, 20);
    // Only the width is given, so the height follows the ratio: 30 x 20 becomes 180 x 120.
    s.setGraphicSize(std::trunc(s.width * 6));
    s.updateHitbox();
    EXPECT_EQ(s.width, 180);
    EXPECT_EQ(s.height, 120);
    EXPECT_EQ(s.offset, FlxPoint(-75, -50));
    s.width -= 100;
    s.height -= 100;
    s.centerOffsets();
    // The frame size goes into this without the scale: 30 against the shrunk width of 80 gives
    // -25, and 20 against 20 gives 0.
    EXPECT_EQ(s.offset, FlxPoint((30 - 80) / 2.0, (20 - 20) / 2.0));
    s.x = 5;
    s.centerOffsets(true);
    // With true the new offset is also added to the position, so x goes from 5 to -20.
    EXPECT_EQ(s.x, 5 - 25);
    // The drawn picture's centre stays where the hit box math says.
    FlxPoint mid = s.getGraphicMidpoint();
    // The 90 is half the drawn width of 180, not half the hit box of 80: -20 + 25 + 90 = 95.
    EXPECT_DOUBLE_EQ(mid.x, s.x - s.offset.x + 90);
}

TEST(SpriteConventions, AlphaIsHeldBetweenZeroAndOne) {
    FlxSprite s;
    s.alpha = 1.7;
    EXPECT_EQ(double(s.alpha), 1.0);
    // Alpha is limited on each assignment, so this starts from the held 1.0 and not from 1.7.
    s.alpha -= 3;
    EXPECT_EQ(double(s.alpha), 0.0);
    s.alpha = std::nan("");
    EXPECT_EQ(double(s.alpha), 0.0);
    // A write by name goes through the same limit as a direct one.
    EXPECT_TRUE(eng::setProperty(s, "alpha", eng::Value(2.5)));
    EXPECT_EQ(eng::getProperty(s, "alpha").asFloat(), 1.0);
    EXPECT_TRUE(eng::setProperty(s, "x", eng::Value(12.0)));
    EXPECT_EQ(s.x, 12);
}

TEST(SpriteConventions, MotionAndScreenCenter) {
    // screenCenter() takes the screen size from the shared FlxG values, so they are set first:
    // (320 - 20) / 2 = 150 and (240 - 10) / 2 = 115.
    FlxG::width = 320;
    FlxG::height = 240;
    FlxSprite s;
    s.makeGraphic(20, 10);
    s.screenCenter();
    EXPECT_EQ(s.x, 150);
    EXPECT_EQ(s.y, 115);
    s.velocity.set(100, 0);
    s.drag.set(50, 0);
    s.update(0.5);
    EXPECT_DOUBLE_EQ(s.velocity.x, 75);
    // Drag takes 50 * 0.5 = 25 off the speed, and x moves by the average of old and new speed:
    // 87.5 * 0.5 = 43.75.
    EXPECT_DOUBLE_EQ(s.x, 150 + 0.5 * (100 + 75) / 2 * 1.0);
}

TEST(SpriteGroup, MovesMembersAndPassesAlphaAndScrollOn) {
    auto g = std::make_shared<FlxSpriteGroup>(100, 50);
    auto a = std::make_shared<FlxSprite>(10, 5);
    g->add(a);
    // add() treats the sprite's own position as relative to the group, so 10 becomes 100 + 10.
    EXPECT_EQ(a->x, 110);
    EXPECT_EQ(a->y, 55);
    g->x = 200;
    g->alpha = 0.5;
    g->scrollFactor.set(0, 0);
    g->update(0.016);
    // Moving the group from 100 to 200 carries the member along by the same 100.
    EXPECT_EQ(a->x, 210);
    EXPECT_DOUBLE_EQ(double(a->alpha), 0.5);
    EXPECT_EQ(a->scrollFactor, FlxPoint(0, 0));
    g->remove(a, true);
    // remove() takes the group's position off again: 210 - 200 = 10.
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(g->length(), 0);
}

TEST(SpriteGroup, AddingAllAtOnceEqualsAddingOneByOne) {
    // Two groups with the same history: a moved, faded group with an empty slot; then the same
    // sprites (a duplicate, a member, a null among them) added one by one and all at once.
    struct Case {
        int maxSize;
        bool camera;
    } cases[] = {{0, false}, {0, true}, {4, false}};
    for (const Case& c : cases) {
        std::shared_ptr<FlxSpriteGroup> groups[2];
        std::vector<std::shared_ptr<FlxSprite>> added[2];
        for (int k = 0; k < 2; ++k) {
            // Group 0 is filled one by one and group 1 by addAll(); everything before that is the
            // same for both.
            auto g = std::make_shared<FlxSpriteGroup>(100, 50, c.maxSize);
            auto first = std::make_shared<FlxSprite>(1, 2), second = std::make_shared<FlxSprite>(3, 4);
            g->add(first);
            g->add(second);
            // Removing without the second argument leaves an empty slot in front, which the
            // sprites added later may meet.
            g->remove(first);
            g->x = 130;
            g->alpha = 0.5;
            if (c.camera) g->cameras = {std::make_shared<FlxCamera>()};
            std::vector<std::shared_ptr<FlxSprite>> batch;
            for (int i = 0; i < 5; ++i) batch.push_back(std::make_shared<FlxSprite>(10.0 * i, i));
            batch.push_back(batch[1]);
            batch.push_back(second);
            batch.push_back(nullptr);
            if (k == 0)
                for (const auto& s : batch) g->add(s);
            else
                g->addAll(batch);
            groups[k] = g;
            added[k] = batch;
        }
        // Asserted and not just expected, because the loop below indexes both lists by the size of
        // the first.
        ASSERT_EQ(groups[0]->members().size(), groups[1]->members().size()) << c.maxSize;
        for (size_t i = 0; i < groups[0]->members().size(); ++i) {
            const auto &a = groups[0]->members()[i], &b = groups[1]->members()[i];
            ASSERT_EQ(a == nullptr, b == nullptr) << i;
            if (!a) continue;
            EXPECT_EQ(a->x, b->x) << i;
            EXPECT_EQ(a->y, b->y) << i;
            EXPECT_EQ(double(a->alpha), double(b->alpha)) << i;
            // Each group has a camera object of its own, so only the number of cameras can be
            // compared.
            EXPECT_EQ(a->cameras.size(), b->cameras.size()) << i;
        }
        // Stops one short of the end: the last entry of the batch is the null.
        for (size_t i = 0; i + 1 < added[0].size(); ++i) {
            EXPECT_EQ(added[0][i]->x, added[1][i]->x) << "sprite " << i << ", also the ones a full group refused";
            EXPECT_EQ(added[0][i]->y, added[1][i]->y) << i;
        }
        EXPECT_EQ(groups[0]->width, groups[1]->width);
        EXPECT_EQ(groups[0]->height, groups[1]->height);
        EXPECT_EQ(groups[0]->length(), groups[1]->length());
    }
}
