// Atlas readers: Sparrow XML with trimming and rotation, packer lines, grids; broken input.
#include <gtest/gtest.h>

#include "FlixelTestSupport.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxTileFrames.h"

using flixel_test::atlas;
using flixel_test::subTexture;

TEST(SparrowAtlas, ReadsAreasTrimOffsetsAndRotation) {
    std::vector<FlxFrame> out;
    std::string err;
    ASSERT_TRUE(FlxAtlasFrames::parseSparrow(
        atlas(subTexture("idle0000", 0, 0, 40, 50, "frameX=\"-3\" frameY=\"-4\" frameWidth=\"48\" frameHeight=\"60\"") +
              subTexture("idle0001", 40, 0, 20, 30, "rotated=\"true\"") + subTexture("plain", 60, 0, 10, 12)),
        256, 256, out, err));
    // An ASSERT, since the checks below index into the list.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].frame, FlxRect(0, 0, 40, 50));
    // The file stores the trim as a negative frameX and frameY; the reader flips the sign, so -3,
    // -4 becomes 3, 4.
    EXPECT_EQ(out[0].offset, FlxPoint(3, 4));
    EXPECT_EQ(out[0].sourceSize, FlxPoint(48, 60));
    EXPECT_TRUE(out[1].rotated);
    EXPECT_EQ(out[1].sourceSize, FlxPoint(30, 20));  // stored turned: shown 30 x 20
    // Without the frame attributes the picture is taken as untrimmed: its size is the stored area
    // and its offset zero.
    EXPECT_EQ(out[2].sourceSize, FlxPoint(10, 12));
    EXPECT_EQ(out[2].offset, FlxPoint(0, 0));
}

// Two kinds of failure are kept apart. Text that is not a whole atlas makes the call return false
// with a message, while a single bad entry is skipped and the call still succeeds with the
// remaining frames.
TEST(SparrowAtlas, BrokenInputIsReportedAndKeepsTheGoodFrames) {
    struct Case {
        const char* what;
        std::string xml;
        bool readable;
        size_t frames;
    };
    // An area must lie fully inside the 256 x 256 image: x 250 with width 10 ends at 260 and is
    // dropped. Cutting the text at 60 characters leaves the XML unclosed, so nothing can be read.
    const Case cases[] = {
        {"not xml", "<<<", false, 0},
        {"no root", "<Other/>", false, 0},
        {"empty atlas", atlas(""), true, 0},
        {"missing number", atlas("<SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"4\"/>") + "", true, 0},
        {"text number",
         atlas(subTexture("a", 0, 0, 4, 4) + "<SubTexture name=\"b\" x=\"zz\" y=\"0\" width=\"4\" height=\"4\"/>"),
         true, 1},
        {"outside image", atlas(subTexture("a", 250, 0, 10, 10) + subTexture("b", 0, 0, 4, 4)), true, 1},
        {"negative size", atlas(subTexture("a", 0, 0, -4, 4)), true, 0},
        {"huge number", atlas("<SubTexture name=\"a\" x=\"1e300\" y=\"0\" width=\"4\" height=\"4\"/>"), true, 0},
        {"truncated", atlas(subTexture("a", 0, 0, 4, 4)).substr(0, 60), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FlxFrame> out;
        std::string err;
        EXPECT_EQ(FlxAtlasFrames::parseSparrow(c.xml, 256, 256, out, err), c.readable);
        EXPECT_EQ(out.size(), c.frames);
        if (!c.readable) {
            EXPECT_FALSE(err.empty());
        }
    }
}

TEST(PackerAtlas, ReadsNameEqualsAreaLinesAndSkipsBadOnes) {
    std::vector<FlxFrame> out;
    std::string err;
    // Of the lines given, only two are usable: one is blank, one has no "=", one has two numbers
    // in place of four, and the last starts at 500 in an image 128 wide.
    ASSERT_TRUE(
        FlxAtlasFrames::parsePacker("spirit idle 0 = 0 0 32 40\r\n\n  broken line\nx = 1 2\nsing = 32 0 16 16\n"
                                    "far = 500 0 4 4\n",
                                    128, 128, out, err));
    ASSERT_EQ(out.size(), 2u);
    // The name is all the text before "=", inner spaces included, with the outer ones removed.
    EXPECT_EQ(out[0].name, "spirit idle 0");
    EXPECT_EQ(out[0].frame, FlxRect(0, 0, 32, 40));
    EXPECT_EQ(out[1].name, "sing");
    EXPECT_EQ(out[1].sourceSize, FlxPoint(16, 16));
}

TEST(TileFrames, CellsAreNumberedRowByRow) {
    // Two cells of 17 cover 34 pixels each way; the 16 columns and 1 row left over are too small
    // for a cell and are ignored.
    auto g = FlxG::bitmap.add(std::make_shared<openfl::BitmapData>(50, 35), false, "grid-50x35");
    auto tiles = FlxTileFrames::fromGraphic(g, 17, 17);
    ASSERT_EQ(tiles->numFrames(), 4);  // 2 whole columns x 2 whole rows
    EXPECT_EQ(tiles->frames[1].frame, FlxRect(17, 0, 17, 17));
    EXPECT_EQ(tiles->frames[2].frame, FlxRect(0, 17, 17, 17));
    // A cell width of zero has to give an empty set, not a division by zero.
    EXPECT_EQ(FlxTileFrames::fromGraphic(g, 0, 17)->numFrames(), 0);

    FlxSprite s;
    s.loadGraphic(g, true, 17, 17);
    EXPECT_EQ(s.numFrames(), 4);
    EXPECT_EQ(s.frameWidth, 17);
    FlxSprite still;
    // Without the cell arguments the whole picture becomes a single frame of 50 x 35.
    still.loadGraphic(g);
    EXPECT_EQ(still.numFrames(), 1);
    EXPECT_EQ(still.width, 50);
    EXPECT_EQ(still.height, 35);
}
