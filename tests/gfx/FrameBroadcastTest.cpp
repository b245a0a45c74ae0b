// "enterFrame" reaches listening display objects on and off the stage; decoded frames replace pixels.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/BitmapData.h"
#include "gfx/DisplayObject.h"
#include "gfx/Stage.h"

using openfl::Bitmap;
using openfl::BitmapData;
using openfl::Event;
using openfl::Sprite;

// Checks the per-frame broadcast of Stage::enterFrame and the raw pixel upload of BitmapData. The
// broadcast goes to objects with a listener, whether or not they were added to the stage, and must
// cope with objects that die or join while it runs. The pixel tests feed bytes to setPixelBytes
// and read them back through getPixel32, covering byte order, alpha handling and refused input.
TEST(FrameBroadcast, ListenersOnAndOffStageHearEachFrameOnce) {
    openfl::Stage stage(100, 100);
    std::vector<std::string> heard;
    auto onStage = std::make_shared<Sprite>();
    auto offStage = std::make_shared<Bitmap>();  // a video bitmap shown through another sprite
    auto silent = std::make_shared<Sprite>();    // no listener: nothing to hear
    stage.addChild(onStage);
    stage.addChild(silent);
    onStage->addEventListener(Event::ENTER_FRAME, [&](Event& e) {
        EXPECT_EQ(e.target, onStage.get());
        heard.push_back("on");
    });
    offStage->addEventListener(Event::ENTER_FRAME, [&](Event&) { heard.push_back("off"); });
    offStage->addEventListener(Event::ENTER_FRAME, [&](Event&) { heard.push_back("off2"); });
    stage.addEventListener(Event::ENTER_FRAME, [&](Event&) { heard.push_back("stage"); });

    stage.enterFrame(0);
    // The stage was built first but is heard last, and two listeners on one object run in the
    // order they were added.
    EXPECT_EQ(heard, (std::vector<std::string>{"on", "off", "off2", "stage"}));
    heard.clear();
    stage.enterFrame(16);
    EXPECT_EQ(heard.size(), 4u);
}

TEST(FrameBroadcast, RemovedListenersAndDestroyedObjectsAreSkipped) {
    openfl::Stage stage(10, 10);
    int first = 0, second = 0, late = 0;
    // The listener on a is added before the one on b, so a runs first and can destroy b ahead of
    // its turn.
    auto a = std::make_shared<Bitmap>();
    auto b = std::make_shared<Bitmap>();
    // Declared outside the listener, because a local bitmap would die when the callback returned
    // and late would stay 0.
    std::shared_ptr<Bitmap> added;
    uint64_t h = a->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        ++first;
        b.reset();  // destroys the next listener's object during the broadcast
        if (!added) {
            added = std::make_shared<Bitmap>();
            added->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++late; });
        }
    });
    b->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++second; });
    stage.enterFrame(0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(late, 0);  // joined during the broadcast: heard from the next frame
    // The second frame shows both effects: first stays at 1 after the removal, while the bitmap
    // added in the last frame is now heard.
    a->removeEventListener(Event::ENTER_FRAME, h);
    stage.enterFrame(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 1);
}

TEST(BitmapPixelBytes, FormatsAndPremultipliedAlpha) {
    struct Case {
        const char* what;
        BitmapData::PixelFormat format;
        bool premultiplied;
        bool transparent;
        std::vector<uint8_t> bytes;  // one pixel
        uint32_t argb;               // what getPixel32 reads back
    };
    using F = BitmapData::PixelFormat;
    // Undoing the premultiplication is colour * 255 / alpha, rounded: with alpha 0x80, 0x40 gives
    // 64 * 255 / 128 = 127.5, read back as 0x80, and 0x20 gives 63.75, read back as 0x40. Alpha 0
    // has no colour to recover and reads as 0. An opaque bitmap ignores the alpha byte and keeps
    // the colours undivided.
    const Case cases[] = {
        {"rgba", F::RGBA32, false, true, {0x10, 0x20, 0x30, 0x40}, 0x40102030},
        {"argb", F::ARGB32, false, true, {0x40, 0x10, 0x20, 0x30}, 0x40102030},
        {"bgra", F::BGRA32, false, true, {0x30, 0x20, 0x10, 0x40}, 0x40102030},
        {"premultiplied half alpha", F::RGBA32, true, true, {0x40, 0x20, 0x00, 0x80}, 0x80804000},
        {"premultiplied zero alpha", F::RGBA32, true, true, {0x40, 0x20, 0x10, 0x00}, 0x00000000},
        {"premultiplied opaque unchanged", F::BGRA32, true, true, {0x01, 0x02, 0x03, 0xFF}, 0xFF030201},
        {"opaque bitmap keeps alpha 255", F::ARGB32, true, false, {0x00, 0x11, 0x22, 0x33}, 0xFF112233},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The opaque black fill matches none of the expected values, so a call that wrote nothing
        // would fail.
        BitmapData bmp(1, 1, c.transparent, 0xFF000000);
        const auto before = bmp.version();
        ASSERT_TRUE(bmp.setPixelBytes(c.bytes.data(), c.bytes.size(), c.format, c.premultiplied));
        EXPECT_EQ(bmp.getPixel32(0, 0), c.argb);
        EXPECT_GT(bmp.version(), before);  // the texture uploads again
    }
}

TEST(BitmapPixelBytes, WrongSizeOrDisposedChangesNothing) {
    BitmapData bmp(2, 1, true, 0xFF123456);
    // The 2x1 bitmap takes exactly 2 * 4 = 8 bytes; 12 bytes would be three pixels.
    const std::vector<uint8_t> three(12, 0xFF), eight(8, 0x00);
    EXPECT_FALSE(bmp.setPixelBytes(three.data(), three.size(), BitmapData::PixelFormat::RGBA32, false));
    // The length is right here, so the null pointer alone has to cause the refusal.
    EXPECT_FALSE(bmp.setPixelBytes(nullptr, 8, BitmapData::PixelFormat::RGBA32, false));
    // The second pixel still has its fill colour, so neither refused call wrote to it.
    EXPECT_EQ(bmp.getPixel32(1, 0), 0xFF123456u);
    ASSERT_TRUE(bmp.setPixelBytes(eight.data(), eight.size(), BitmapData::PixelFormat::RGBA32, false));
    EXPECT_EQ(bmp.getPixel32(1, 0), 0u);
    bmp.dispose();
    // The same arguments succeeded before dispose(), so only the disposed state can explain the
    // refusal.
    EXPECT_FALSE(bmp.setPixelBytes(eight.data(), eight.size(), BitmapData::PixelFormat::RGBA32, false));
}
