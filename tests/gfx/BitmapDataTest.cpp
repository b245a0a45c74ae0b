// CPU canvases and vector drawing (no GL needed, except the upload test).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

#include "GfxTestSupport.h"
#include "support/TestSupport.h"
#include "assets/Image.h"
#include "gfx/BitmapData.h"
#include "gfx/DisplayObject.h"
#include "gfx/Graphics.h"
#include "gfx/Texture.h"

using namespace openfl;

// Coordinates are checked one by one before an index is formed. In a 4-wide bitmap, (4, 0) would
// otherwise land on index 4, which is (0, 1), and 1 << 30 in both would overflow a 32-bit index.
TEST(BitmapData, PixelsOutsideReadZeroAndIgnoreWrites) {
    BitmapData b(4, 3, true, 0x80112233);
    EXPECT_EQ(b.getPixel32(0, 0), 0x80112233u);
    // getPixel leaves out the alpha byte that getPixel32 keeps, and does not scale the colour by
    // it.
    EXPECT_EQ(b.getPixel(3, 2), 0x112233u);
    struct {
        int x, y;
    } outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {1 << 30, 1 << 30}};
    for (auto p : outside) {
        b.setPixel32(p.x, p.y, 0xFFFFFFFF);
        EXPECT_EQ(b.getPixel32(p.x, p.y), 0u);
    }
    // The last valid pixel still has its fill colour, so no outside write was clamped onto the
    // edge.
    EXPECT_EQ(b.getPixel32(3, 2), 0x80112233u);
}

// Alpha is forced to 255 both for the fill colour and for later writes, while the colour bytes
// stay as given: 0x10203040 is stored as 0xFF203040.
TEST(BitmapData, OpaqueBitmapKeepsAlpha255) {
    BitmapData b(2, 2, false, 0x00FF0000);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFF0000u);
    b.setPixel32(1, 1, 0x10203040);
    EXPECT_EQ(b.getPixel32(1, 1), 0xFF203040u);
}

TEST(BitmapData, SizesAreSanitised) {
    EXPECT_EQ(BitmapData(-5, 3).width(), 0);
    EXPECT_EQ(BitmapData(3, -5).height(), 0);
    // A 4 x 4 picture needs 64 bytes and has 10. It gives an empty bitmap, whereas undecodable
    // bytes or a missing file give nullptr, so callers have two kinds of failure to handle.
    eng::Image bad{4, 4, std::vector<uint8_t>(10)};
    auto b = BitmapData::fromImage(bad);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width(), 0);
    EXPECT_EQ(BitmapData::fromBytes(reinterpret_cast<const uint8_t*>("nope"), 4), nullptr);
    EXPECT_EQ(BitmapData::fromFile("/nonexistent/file.png"), nullptr);
}

TEST(BitmapData, FillRectClips) {
    BitmapData b(4, 4, true, 0);
    // The rectangle is x, y, width, height with the far edge excluded: it spans -2 to 1 on both
    // axes, and only 0 and 1 lie inside the bitmap.
    b.fillRect({-2, -2, 4, 4}, 0xFFFF0000);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b.getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(b.getPixel32(2, 2), 0u);
}

TEST(BitmapData, CopyPixelsReplacesOrMergesAndClips) {
    BitmapData src(2, 2, true, 0x80FF0000);
    struct Case {
        bool merge;
        Point dest;
        int probeX, probeY;
        uint32_t want;
    } cases[] = {
        {false, {1, 1}, 1, 1, 0x80FF0000},    // replaced, alpha kept
        {false, {1, 1}, 0, 0, 0xFF0000FF},    // untouched
        {true, {1, 1}, 2, 2, 0xFF7F0080},     // half red over opaque blue
        {false, {3, 3}, 3, 3, 0x80FF0000},    // clipped at the edge
        {false, {-1, -1}, 0, 0, 0x80FF0000},  // negative destination
    };
    for (auto& c : cases) {
        // A new target in each round, so that no case sees what an earlier one copied.
        BitmapData dst(4, 4, true, 0xFF0000FF);
        dst.copyPixels(src, src.rect(), c.dest, c.merge);
        uint32_t got = dst.getPixel32(c.probeX, c.probeY);
        // Channels are compared one at a time with a tolerance of 1 for rounding. Alpha 0x80 red
        // over blue works out to 128 red and 127 blue, against the 0x7F and 0x80 listed.
        for (int sh = 0; sh < 32; sh += 8)
            EXPECT_NEAR(int((got >> sh) & 255), int((c.want >> sh) & 255), 1)
                << "dest " << c.dest.x << " merge " << c.merge;
    }
}

TEST(BitmapData, CopyPixelsOntoItselfUsesASnapshot) {
    BitmapData b(3, 1, true, 0);
    b.setPixel32(0, 0, 0xFF000001);
    b.setPixel32(1, 0, 0xFF000002);
    // Source and target overlap at pixel 1. Copying left to right in place would overwrite it
    // first and then carry 0xFF000001 on to pixel 2, where 0xFF000002 is expected.
    b.copyPixels(b, {0, 0, 2, 1}, {1, 0});
    EXPECT_EQ(b.getPixel32(1, 0), 0xFF000001u);
    EXPECT_EQ(b.getPixel32(2, 0), 0xFF000002u);
}

TEST(BitmapData, DrawThroughMatrixAndColourTransform) {
    BitmapData src(2, 2, true, 0);
    src.setPixel32(0, 0, 0xFFFF0000);
    src.setPixel32(1, 0, 0xFF00FF00);
    src.setPixel32(0, 1, 0xFF0000FF);
    src.setPixel32(1, 1, 0xFFFFFFFF);
    BitmapData dst(8, 8, true, 0);
    Matrix m;
    // The order matters: scaling first gives x' = 2x + 2, so the picture covers 2 to 5 on both
    // axes. Translating first would start it at 4.
    m.scale(2, 2);
    m.translate(2, 2);
    dst.draw(src, &m);
    EXPECT_EQ(dst.getPixel32(2, 2), 0xFFFF0000u);
    // Source pixel (1, 0) covers x 4 to 5 and y 2 to 3, so this probes its far corner. The exact
    // colour shows that neighbours are not blended in.
    EXPECT_EQ(dst.getPixel32(5, 3), 0xFF00FF00u);
    EXPECT_EQ(dst.getPixel32(3, 5), 0xFF0000FFu);
    EXPECT_EQ(dst.getPixel32(1, 1), 0u);
    // The first pixel past the scaled picture, as 2 + 2 * 2 = 6.
    EXPECT_EQ(dst.getPixel32(6, 6), 0u);
    ColorTransform half;
    half.alphaMultiplier = 0.5;
    half.redOffset = -255;
    BitmapData dst2(2, 2, true, 0);
    // A null matrix draws in place. Alpha becomes 255 * 0.5, rounded to 128, and the offset takes
    // red from 255 down to 0.
    dst2.draw(src, nullptr, &half);
    EXPECT_EQ(dst2.getPixel32(0, 0) >> 24, 128u);
    EXPECT_EQ((dst2.getPixel32(0, 0) >> 16) & 255, 0u);
}

namespace {
// The screen with only `t` drawn at the top left, texel for pixel, over black.
eng::Image drawnAlone(eng::gfx::Renderer& r, eng::gfx::Texture& t) {
    r.clear(0xFF000000);
    // The quad holds a plain pointer, so the caller must keep the texture alive until the draw is
    // done.
    eng::gfx::Quad q = eng::gfx::Quad::at(&t, 0, 0);
    // Without smoothing each screen pixel shows a single texel, so a probe at (x, y) reads texel
    // (x, y).
    q.smooth = false;
    r.draw(q);
    return r.readPixels();
}
}  // namespace

TEST(BitmapData, UploadFollowsChanges) {
    // Also brings in the renderer r that is used further down.
    GFX_REQUIRE_GL(16, 16);
    BitmapData b(2, 2, true, 0xFFFF0000);
    auto t1 = b.texture();
    ASSERT_TRUE(t1);
    EXPECT_EQ(b.texture(), t1);  // unchanged: same texture, no upload
    // A write must mark the texture as out of date, so that the next texture() call uploads again.
    b.setPixel32(0, 0, 0xFF00FF00);
    auto img = drawnAlone(r, *b.texture());
    EXPECT_TRUE(gfxtest::near(gfxtest::px(img, 0, 0), {0, 255, 0, 255}));
    EXPECT_TRUE(gfxtest::near(gfxtest::px(img, 1, 0), {255, 0, 0, 255}));
}

namespace {
// A 3 x 2 picture with translucent pixels (which a read back from the premultiplied texture would
// not give back exactly), as PNG bytes.
std::shared_ptr<const std::vector<uint8_t>> encodedPicture(eng::Image* decoded) {
    // Straight RGBA bytes, four per pixel. Red 10 at alpha 7 premultiplies to about 0.3 and rounds
    // to 0, so only the file itself can give it back.
    eng::Image img{3, 2, {10, 200, 30, 7,   255, 0, 0, 255, 0, 0,   0, 0,  //
                          90, 91,  92, 129, 1,   2, 3, 1,   0, 255, 0, 255}};
    const auto file = testing_support::tempDir("bitmap-encoded") / "picture.png";
    EXPECT_TRUE(eng::gfx::savePNG(img, file.string()));
    std::ifstream in(file, std::ios::binary);
    auto bytes =
        std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Hands out the source picture rather than a decoded one; PNG is lossless, so the two must
    // agree byte for byte.
    if (decoded) *decoded = img;
    return bytes;
}
}  // namespace

// A bitmap that keeps its encoded file holds its picture once: as the texture after the upload.
// Reads give back the file's pixels exactly; the first write keeps the pixels for good.
TEST(BitmapData, KeptEncodedPictureDropsItsPixelsOnceUploaded) {
    GFX_REQUIRE_GL(16, 16);
    eng::Image expected;
    auto bytes = encodedPicture(&expected);
    auto decode = [&] { return *eng::decodeImage(bytes->data(), bytes->size()); };

    auto b = BitmapData::fromImage(decode());
    // Keeping the bytes frees nothing yet: until there is a texture, the pixels are still needed
    // for the upload.
    b->keepEncoded(bytes);
    EXPECT_TRUE(b->pixelsResident()) << "until uploaded";
    auto t = b->texture();
    ASSERT_TRUE(t);
    EXPECT_FALSE(b->pixelsResident());
    // The size must be known without the pixels, so that layout code does not force a decode.
    EXPECT_EQ(b->width(), 3);
    EXPECT_EQ(b->height(), 2);
    // Alpha 7, red 10, green 200 and blue 30 give 0x070AC81E. This read finds no pixels and has to
    // decode the file again.
    EXPECT_EQ(b->getPixel32(0, 0), 0x070AC81Eu) << "straight colour of a nearly clear pixel, exactly";
    EXPECT_TRUE(b->pixelsResident());
    EXPECT_EQ(b->toImage().rgba, expected.rgba);
    // The decoded pixels equal those already uploaded, so they must not count as a change.
    EXPECT_EQ(b->texture(), t) << "a read uploads nothing";

    // Reads of every kind from a dropped bitmap: a clone, a copy, a draw source.
    auto fresh = [&] {
        auto d = BitmapData::fromImage(decode());
        d->keepEncoded(bytes);
        d->texture();
        // Makes sure that the callers below really start from a bitmap without pixels; otherwise
        // their checks would prove nothing.
        EXPECT_FALSE(d->pixelsResident());
        return d;
    };
    EXPECT_EQ(fresh()->clone()->toImage().rgba, expected.rgba);
    BitmapData copy(3, 2, true, 0);
    copy.copyPixels(*fresh(), {0, 0, 3, 2}, {0, 0});
    // A copy replaces instead of blending, so even the translucent pixels must match exactly.
    EXPECT_EQ(copy.toImage().rgba, expected.rgba);
    BitmapData drawn(3, 2, true, 0);
    drawn.draw(*fresh());
    // A draw blends, which may round translucent colours, so an opaque pixel is probed.
    EXPECT_EQ(drawn.getPixel32(1, 0), 0xFFFF0000u);

    // A write: the pixels change, stay in memory and upload again.
    auto w = fresh();
    // The file must be decoded before the write lands, or the other five pixels would be lost.
    w->setPixel32(2, 0, 0xFF0000FFu);
    auto t2 = w->texture();
    // From now on an upload must not drop the pixels: decoding the file again would undo the
    // write.
    EXPECT_TRUE(w->pixelsResident()) << "the file no longer tells the pixels";
    EXPECT_EQ(w->getPixel32(2, 0), 0xFF0000FFu);
    EXPECT_EQ(w->getPixel32(1, 0), 0xFFFF0000u) << "the rest decoded back before the write";
    auto img = drawnAlone(r, *t2);
    EXPECT_TRUE(gfxtest::near(gfxtest::px(img, 2, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(gfxtest::near(gfxtest::px(img, 1, 0), {255, 0, 0, 255}));

    // An opaque bitmap decodes back opaque; a disposed one is empty.
    auto opaque = BitmapData::fromImage(decode(), false);
    opaque->keepEncoded(bytes);
    opaque->texture();
    // This pixel has alpha 0 in the file, so decoding back must force alpha to 255 once more and
    // not just restore the file's bytes.
    EXPECT_EQ(opaque->getPixel32(2, 0) >> 24, 255u);
    auto gone = fresh();
    // Disposing must let go of the encoded bytes as well, or the next read would bring the picture
    // back.
    gone->dispose();
    EXPECT_EQ(gone->width(), 0);
    EXPECT_EQ(gone->getPixel32(0, 0), 0u);
    EXPECT_EQ(gone->texture(), nullptr);
}

// A picture not drawn for now lets its texture go when its file's bytes can give it back; the next
// use uploads the same pixels again. A bitmap without the bytes keeps its texture.
TEST(BitmapData, DroppedTextureUploadsTheFileAgainWhenNextUsed) {
    GFX_REQUIRE_GL(16, 16);
    eng::Image expected;
    auto bytes = encodedPicture(&expected);
    auto b = BitmapData::fromImage(*eng::decodeImage(bytes->data(), bytes->size()));
    b->keepEncoded(bytes);
    // A weak pointer, because a shared one would keep the texture alive and hide whether the
    // bitmap let it go.
    std::weak_ptr<eng::gfx::Texture> first = b->texture();
    ASSERT_FALSE(first.expired());
    const size_t live = eng::gfx::Texture::liveBytes();
    EXPECT_TRUE(b->dropTexture());
    EXPECT_TRUE(first.expired());
    // Six pixels of four bytes: the live total falls by 24.
    EXPECT_EQ(eng::gfx::Texture::liveBytes(), live - 3 * 2 * 4);
    EXPECT_FALSE(b->dropTexture()) << "nothing left to drop";
    auto again = b->texture();
    ASSERT_TRUE(again);
    // The second upload drops the decoded pixels just as the first one did.
    EXPECT_FALSE(b->pixelsResident());
    auto img = drawnAlone(r, *again);
    for (int x = 0; x < 3; ++x) {
        const uint8_t* p = &expected.rgba[size_t(x) * 4];
        // The screen shows translucent texels blended over black, so only opaque ones can be
        // compared directly. In the top row that is x = 1; the toImage check below covers the
        // rest.
        if (p[3] == 255) {
            EXPECT_TRUE(gfxtest::near(gfxtest::px(img, x, 0), {p[0], p[1], p[2], 255})) << x;
        }
    }
    EXPECT_EQ(b->toImage().rgba, expected.rgba);

    BitmapData plain(2, 2, true, 0xFFFF0000);
    auto kept = plain.texture();
    // With no file to decode from, a drop could lose the picture, so it is refused and the same
    // texture stays in use.
    EXPECT_FALSE(plain.dropTexture());
    EXPECT_EQ(plain.texture(), kept);
}

// [SECTION] Vector drawing

namespace {
// Counts pixels whose alpha is strictly above the threshold, so 0 counts even the faintest touched
// pixel.
int countAlphaAbove(const BitmapData& b, int threshold) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += int(b.getPixel32(x, y) >> 24) > threshold;
    return n;
}
}  // namespace

TEST(Graphics, FilledRectangleCoversExactlyItsPixels) {
    Shape s;
    s.graphics.beginFill(0x00FF00, 1);
    s.graphics.drawRect(2, 3, 4, 5);
    s.graphics.endFill();
    BitmapData b(10, 10, true, 0);
    b.draw(s);
    // x 2 to 5 and y 3 to 7 make 4 * 5 = 20 pixels. Edges on whole coordinates must not bleed: one
    // faint neighbour would make it 21.
    EXPECT_EQ(countAlphaAbove(b, 0), 20);
    EXPECT_EQ(b.getPixel32(2, 3), 0xFF00FF00u);
    EXPECT_EQ(b.getPixel32(5, 7), 0xFF00FF00u);
    EXPECT_EQ(b.getPixel32(6, 7), 0u);
}

TEST(Graphics, CircleAreaAndStrokeOutline) {
    Shape s;
    s.graphics.beginFill(0xFFFFFF, 1);
    s.graphics.drawCircle(20, 20, 10);
    s.graphics.endFill();
    BitmapData b(40, 40, true, 0);
    b.draw(s);
    double area = 0;
    // Alpha is summed as coverage, so an edge pixel that is half inside adds 0.5. The total should
    // be near pi * 10 * 10, about 314, with room for how curves are approximated.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) area += (b.getPixel32(x, y) >> 24) / 255.0;
    EXPECT_NEAR(area, M_PI * 100, 6);
    EXPECT_EQ(b.getPixel32(20, 20) >> 24, 255u);
    EXPECT_EQ(b.getPixel32(2, 2) >> 24, 0u);

    Shape outline;
    // There is no beginFill, so only the outline paints. Thickness 2 reaches 1 to either side of
    // the path.
    outline.graphics.lineStyle(2, 0xFF0000, 1);
    outline.graphics.drawRect(5, 5, 10, 10);
    BitmapData o(20, 20, true, 0);
    o.draw(outline);
    EXPECT_EQ(o.getPixel32(10, 10), 0u);          // inside stays empty (no fill)
    EXPECT_EQ(o.getPixel32(10, 5), 0xFFFF0000u);  // on the top edge (4..6)
    // The pixel spans 4 to 5 on both axes, outside the path's corner at (5, 5). A round join would
    // cover just part of it and lower its alpha.
    EXPECT_EQ(o.getPixel32(4, 4), 0xFFFF0000u);   // square corner
    EXPECT_EQ(o.getPixel32(2, 10), 0u);
}

TEST(Graphics, LocalCoordinatesAndCropping) {
    // Drawn at (10, 10) in its own coordinates: lands at (10, 10) whatever the sprite position.
    Sprite sp;
    // The sprite's own position belongs to its parent's space. If draw applied it, the shape would
    // start at 310 and miss the 20 x 20 bitmap.
    sp.x = 300;
    sp.y = 300;
    sp.graphics.beginFill(0xFF0000, 1);
    sp.graphics.drawRect(10, 10, 100, 100);
    sp.graphics.endFill();
    BitmapData b(20, 20, true, 0);
    b.draw(sp);
    EXPECT_EQ(b.getPixel32(9, 9), 0u);
    EXPECT_EQ(b.getPixel32(10, 10), 0xFFFF0000u);
    EXPECT_EQ(b.getPixel32(19, 19), 0xFFFF0000u);  // larger than the bitmap: cut off
    // The width runs from 10 to 110. Neither the offset from the origin nor the cut made by the
    // bitmap counts.
    EXPECT_DOUBLE_EQ(sp.width(), 100);
}

TEST(Graphics, RepeatedTranslucentPaintsGetDenser) {
    Shape s;
    s.graphics.beginFill(0xFFFFFF, 0.5);
    s.graphics.drawRect(0, 0, 4, 4);
    s.graphics.endFill();
    BitmapData b(4, 4, true, 0);
    // Each paint covers half of what is still clear: 0.5, 0.75, then 0.875 of 255.
    int expected[] = {128, 191, 223};  // 1 - 0.5^n
    for (int n = 0; n < 3; ++n) {
        // The bitmap is not cleared between draws, and the shape keeps its commands, so it can be
        // painted again.
        b.draw(s);
        EXPECT_NEAR(int(b.getPixel32(1, 1) >> 24), expected[n], 1) << "after " << n + 1 << " paints";
    }
}

TEST(Graphics, ChildrenPaintWithTheirTransformAndAlpha) {
    auto root = std::make_shared<Sprite>();
    auto child = std::make_shared<Shape>();
    child->x = 5;
    child->alpha = 0.5;
    child->graphics.beginFill(0x0000FF);
    child->graphics.drawRect(0, 0, 2, 2);
    child->graphics.endFill();
    root->addChild(child);
    BitmapData b(10, 10, true, 0);
    // Unlike the position of the drawn root, a child's position and alpha are applied: the square
    // starts at x = 5 with alpha near 128.
    b.draw(*root);
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
    EXPECT_NEAR(int(b.getPixel32(5, 0) >> 24), 128, 1);
    // The colour is read back straight, so blue stays 0xFF although the alpha is halved.
    EXPECT_EQ(b.getPixel32(5, 0) & 0xFFFFFF, 0x0000FFu);
}

TEST(Graphics, NonFiniteInputDrawsNothingAndDoesNotCrash) {
    struct Case {
        const char* name;
        std::function<void(Graphics&)> paint;
    };
    const Case cases[] = {
        {"fill through NaN and infinite points",
         [](Graphics& g) {
             g.beginFill(0xFFFFFF);
             g.moveTo(NAN, 0);
             g.lineTo(INFINITY, 5);
             g.lineTo(3, -INFINITY);
             g.endFill();
         }},
        {"square with one NaN corner",
         [](Graphics& g) {
             g.beginFill(0xFFFFFF);
             g.moveTo(0, 0);
             g.lineTo(8, 0);
             g.lineTo(8, 8);
             g.lineTo(0, 8);
             // The other four points alone would make an 8 x 8 square. Skipping just the bad point
             // would paint it, so the whole fill has to go.
             g.lineTo(NAN, 4);
             g.endFill();
         }},
        {"circle whose size overflows",
         [](Graphics& g) {
             g.beginFill(0xFFFFFF);
             // Each argument is finite, but centre plus radius is 2e308, beyond the largest
             // double. Checking the arguments alone is not enough; the computed points need it
             // too.
             g.drawCircle(1e308, 1e308, 1e308);
             g.endFill();
         }},
        {"circle of NaN radius or centre",
         [](Graphics& g) {
             g.beginFill(0xFFFFFF);
             g.drawCircle(4, 4, NAN);
             g.drawCircle(NAN, 4, 3);
             g.endFill();
         }},
        {"rectangles with a NaN corner or infinite width",
         [](Graphics& g) {
             g.beginFill(0xFFFFFF);
             g.drawRect(NAN, 0, 4, 4);
             g.drawRect(0, 0, INFINITY, 4);
             g.endFill();
         }},
        {"stroke of NaN thickness",
         [](Graphics& g) {
             // A NaN thickness means no stroke, not a default or hairline one.
             g.lineStyle(NAN, 0xFFFFFF);
             g.moveTo(0, 0);
             g.lineTo(7, 7);
         }},
        {"stroke to a NaN point",
         [](Graphics& g) {
             g.lineStyle(2, 0xFFFFFF);
             g.moveTo(1, 1);
             // No segment here has two finite ends, so nothing may be drawn, not even a dot at (1,
             // 1).
             g.lineTo(NAN, NAN);
             g.lineTo(INFINITY, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape s;
        c.paint(s.graphics);
        BitmapData b(8, 8, true, 0);
        b.draw(s);
        int painted = 0;
        // Any non-zero pixel counts, so a stray colour with zero alpha would show up as well.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) painted += b.getPixel32(x, y) != 0;
        EXPECT_EQ(painted, 0);

        // The same shape still paints what follows: the bad commands were dropped, not the shape.
        s.graphics.lineStyle(NAN);
        // The lineStyle call above replaces the stroke that some cases leave set. A 2-wide outline
        // around this square would paint 16 pixels instead of 4.
        s.graphics.beginFill(0xFF0000);
        s.graphics.drawRect(2, 2, 2, 2);
        s.graphics.endFill();
        BitmapData after(8, 8, true, 0);
        after.draw(s);
        painted = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) painted += after.getPixel32(x, y) != 0;
        // The shape was not cleared, so the bad commands are replayed ahead of the good square and
        // must again add nothing.
        EXPECT_EQ(painted, 4);
        EXPECT_EQ(after.getPixel32(2, 2), 0xFFFF0000u);
    }
}

// A new bitmap makes its pixels when first used: one that is never read, written or drawn holds
// none, and every kind of use sees its fill colour.
TEST(BitmapData, NewBitmapMakesItsPixelsWhenFirstUsed) {
    const uint32_t fill = 0x80336699u;
    // One million pixels, or 4,000,000 bytes once made, which is why an untouched bitmap should
    // not hold them.
    auto unused = [&](bool transparent = true) { return std::make_shared<BitmapData>(1000, 1000, transparent, fill); };
    EXPECT_FALSE(unused()->pixelsResident());

    struct Use {
        const char* name;
        std::function<void(BitmapData&)> use;
        uint32_t at00, at11;  // the colours read afterwards at (0, 0) and (1, 1)
    };
    // The use runs first and the reads come after it. In the first case the lambda does nothing,
    // so those reads are the first use themselves.
    const Use uses[] = {
        {"read", [](BitmapData&) {}, fill, fill},
        {"written", [](BitmapData& b) { b.setPixel32(0, 0, 0xFF00FF00u); }, 0xFF00FF00u, fill},
        {"part filled",
         [](BitmapData& b) {
             // Filling a part has to lay down the bitmap's own colour first, or the pixels around
             // the rectangle would read 0.
             b.fillRect({1, 1, 2, 2}, 0xFFFF0000u);
         },
         fill, 0xFFFF0000u},
        {"wholly filled", [](BitmapData& b) { b.fillRect(b.rect(), 0xFF0000FFu); }, 0xFF0000FFu, 0xFF0000FFu},
        {"copied into",
         [](BitmapData& b) {
             // The source is also a bitmap that nothing has used yet, so copying from it must make
             // its pixels too.
             b.copyPixels(BitmapData(1, 1, true, 0xFFFFFFFFu), {0, 0, 1, 1}, {1, 1});
         },
         fill, 0xFFFFFFFFu},
    };
    for (const Use& u : uses) {
        auto b = unused();
        u.use(*b);
        EXPECT_EQ(b->getPixel32(0, 0), u.at00) << u.name;
        EXPECT_EQ(b->getPixel32(1, 1), u.at11) << u.name;
        // The far corner keeps the fill colour except in the wholly filled case, which is
        // recognised by its blue at (0, 0).
        EXPECT_EQ(b->getPixel32(999, 999), u.at00 == 0xFF0000FFu ? 0xFF0000FFu : fill) << u.name;
        EXPECT_TRUE(b->pixelsResident()) << u.name;
    }
    EXPECT_EQ(unused()->clone()->getPixel32(500, 500), fill);
    // Forcing alpha to 255 must also hold when the fill is put off: 0x80336699 reads as
    // 0xFF336699.
    EXPECT_EQ(unused(false)->getPixel32(3, 3), 0xFF336699u) << "an opaque bitmap fills opaque";
    const eng::Image img = unused()->toImage();
    ASSERT_EQ(img.rgba.size(), size_t(1000) * 1000 * 4);
    // Pixel 12345 is column 345 of row 12, away from any edge. Images are stored as RGBA, so byte
    // 2 is blue, 0x99, and byte 3 is alpha, 0x80.
    EXPECT_EQ(img.rgba[4 * 12345 + 2], 0x99);
    EXPECT_EQ(img.rgba[4 * 12345 + 3], 0x80);
}
