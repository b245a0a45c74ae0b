// Renderer: quads, transforms, tints, blend modes, render targets, colour matrices, shaders.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GfxTestSupport.h"
#include "gfx/Shader.h"
#include "gfx/Texture.h"
#include "support/TestSupport.h"

using namespace eng::gfx;
using gfxtest::near;
using gfxtest::px;

namespace {

// A 4x4 texture: left half opaque red, right half blue at alpha 128 (straight).
std::shared_ptr<Texture> halfTexture() {
    std::vector<uint8_t> rgba(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Rows are packed four texels wide; the colour is written straight, with full blue
            // beside alpha 128, and is premultiplied by the texture on upload.
            uint8_t* p = &rgba[(y * 4 + x) * 4];
            if (x < 2) {
                p[0] = 255;
                p[1] = 0;
                p[2] = 0;
                p[3] = 255;
            } else {
                p[0] = 0;
                p[1] = 0;
                p[2] = 255;
                p[3] = 128;
            }
        }
    return Texture::create(4, 4, rgba.data());
}

// A 2x2 texture with four distinct opaque colours: red, green / blue, white.
std::shared_ptr<Texture> quadrantTexture() {
    // Texels go row by row from the top: red and green, then blue and white. Four different
    // corners make any flip, turn or upside-down picture visible.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto t = Texture::create(2, 2, rgba);
    return t;
}

// A 32 x 32 nearest-sampled quad of `tex` with its top left at (x, y).
Quad squareAt(const Texture* tex, float x, float y) {
    Quad q;
    q.texture = tex;
    // Without smoothing, a probe inside a texel reads its exact colour instead of a mix with the
    // neighbour.
    q.smooth = false;
    q.place(32, 32, Affine::translation(x, y));
    return q;
}

}  // namespace

TEST(Renderer, TexturedQuadOnScreenKeepsOpaqueAlpha) {
    GFX_REQUIRE_GL(64, 64);
    auto tex = halfTexture();
    ASSERT_TRUE(tex);
    r.clear(0xFF00FF00);
    // The quad covers 16 to 48 both ways, 8 pixels per texel, so the red half ends at x = 32. The
    // probes at x = 20 and x = 40 lie well inside the two halves.
    r.draw(squareAt(tex.get(), 16, 16));
    auto img = r.readPixels();
    ASSERT_EQ(img.width, 64);
    EXPECT_TRUE(near(px(img, 20, 20), {255, 0, 0, 255}));       // opaque red
    EXPECT_TRUE(near(px(img, 40, 20), {0, 127, 128, 255}, 2));  // blue at half over green, alpha stays 255
    EXPECT_TRUE(near(px(img, 5, 5), {0, 255, 0, 255}));         // untouched background
    savePNG(img, (testing_support::outputDir() / "renderer_quad.png").string());
}

// One transform with its flips and the colours it should give. The probes are ordered top left,
// top right, bottom left, bottom right.
struct TransformCase {
    const char* name;
    Affine m;
    bool flipX, flipY;
    // Expected colours at the four probe points (centres of the destination quadrants).
    std::array<std::array<int, 4>, 4> probes;
};

class RendererTransform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(RendererTransform, QuadrantsLandWhereTheTransformPutsThem) {
    GFX_REQUIRE_GL(64, 64);
    const auto& c = GetParam();
    auto tex = quadrantTexture();
    r.clear(0xFF000000);
    Quad q;
    q.texture = tex.get();
    q.smooth = false;
    q.flipX = c.flipX;
    q.flipY = c.flipY;
    // The quad is 2 x 2 in its own units and each case scales it by 16, so it fills the same 32 x
    // 32 square in all cases and the probe points can stay fixed.
    q.place(2, 2, c.m);
    r.draw(q);
    auto img = r.readPixels();
    // Probe points: top-left, top-right, bottom-left, bottom-right quadrant of [16,48)^2.
    const int pts[4][2] = {{24, 24}, {40, 24}, {24, 40}, {40, 40}};
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(near(px(img, pts[k][0], pts[k][1]), c.probes[k])) << c.name << " probe " << k;
}

// The four colours of quadrantTexture, which in that order are also the probe values of an
// unturned quad.
constexpr std::array<int, 4> R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};

// The 2x2 texture scaled by 16 into [16,48)^2, possibly rotated about the centre (32,32).
Affine around(float radians) {
    // The rightmost factor applies first: scale to 32 x 32, move the centre to the origin, turn,
    // then move to (32, 32). For a quarter turn, corner (0, 0) goes to (-16, -16), then (16, -16),
    // then (48, 16), so red ends up at the top right.
    return Affine::translation(32, 32) * Affine::rotation(radians) * Affine::translation(-16, -16) *
           Affine::scaling(16, 16);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererTransform,
    ::testing::Values(
        TransformCase{"scaled", Affine::translation(16, 16) * Affine::scaling(16, 16), false, false, {R, G, B, W}},
        TransformCase{"flipX", Affine::translation(16, 16) * Affine::scaling(16, 16), true, false, {G, R, W, B}},
        TransformCase{"flipY", Affine::translation(16, 16) * Affine::scaling(16, 16), false, true, {B, W, R, G}},
        TransformCase{"rotated90", around(float(M_PI / 2)), false, false, {B, R, W, G}},
        TransformCase{"rotated180", around(float(M_PI)), false, false, {W, B, G, R}}),
    [](const auto& info) { return std::string(info.param.name); });

// Multiplier and offset act on straight colour, the multiplier as a factor and the offset in steps
// of 0 to 255.
struct TintCase {
    const char* name;
    std::array<float, 4> mul, off;
    std::array<int, 4> want;  // on a black opaque screen, texture opaque grey 128
};

class RendererTint : public ::testing::TestWithParam<TintCase> {};

TEST_P(RendererTint, ColourTransformAppliesToStraightColour) {
    GFX_REQUIRE_GL(16, 16);
    const auto& c = GetParam();
    const uint8_t grey[4] = {128, 128, 128, 255};
    auto tex = Texture::create(1, 1, grey);
    // Over opaque black, a lower alpha shows as a darker colour: grey 128 at alpha 0.5 reads 64,
    // while the screen's own alpha stays 255.
    r.clear(0xFF000000);
    Quad q;
    q.texture = tex.get();
    q.multiplier = c.mul;
    q.offset = c.off;
    q.place(16, 16, Affine{});
    r.draw(q);
    EXPECT_TRUE(near(px(r.readPixels(), 8, 8), c.want)) << c.name;
}

// In offsetClamps red is 128 + 200 = 328, cut to 255, and blue is 128 - 200 = -72, cut to 0; a
// wrap-around would give quite different colours.
INSTANTIATE_TEST_SUITE_P(Cases, RendererTint,
                         ::testing::Values(TintCase{"identity", {1, 1, 1, 1}, {0, 0, 0, 0}, {128, 128, 128, 255}},
                                           TintCase{"redOnly", {1, 0, 0, 1}, {0, 0, 0, 0}, {128, 0, 0, 255}},
                                           TintCase{"halfAlpha", {1, 1, 1, 0.5f}, {0, 0, 0, 0}, {64, 64, 64, 255}},
                                           TintCase{
                                               "offsetClamps", {1, 1, 1, 1}, {200, 0, -200, 0}, {255, 128, 0, 255}},
                                           TintCase{"zeroAlpha", {1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 255}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlendCase {
    const char* name;
    BlendMode mode;
    std::array<int, 4> want;  // source 200,100,50 alpha 1 over destination 100,100,100
};

class RendererBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(RendererBlend, BlendModesComposeAndKeepAlpha) {
    GFX_REQUIRE_GL(16, 16);
    const auto& c = GetParam();
    // The colours are ARGB in hex: 0x64 is 100 for the destination, and C8 64 32 in the fill is
    // 200, 100, 50.
    r.clear(0xFF646464);
    r.fillRect({0, 0, 16, 16}, 0xFFC86432, c.mode);
    EXPECT_TRUE(near(px(r.readPixels(), 8, 8), c.want, 2)) << c.name;
}

// For red, add gives 200 + 100, cut to 255; multiply gives 200 * 100 / 255, about 78; and screen
// gives 200 + 100 - 78 = 222. Alpha must stay 255 in all modes.
INSTANTIATE_TEST_SUITE_P(Cases, RendererBlend,
                         ::testing::Values(BlendCase{"normal", BlendMode::Normal, {200, 100, 50, 255}},
                                           BlendCase{"add", BlendMode::Add, {255, 200, 150, 255}},
                                           BlendCase{"multiply", BlendMode::Multiply, {78, 39, 20, 255}},
                                           // screen: s + d - s*d
                                           BlendCase{"screen", BlendMode::Screen, {222, 161, 130, 255}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Renderer, RenderTargetDrawsUprightAndComposesTransparency) {
    GFX_REQUIRE_GL(64, 64);
    auto rt = RenderTarget::create(32, 32);
    ASSERT_TRUE(rt);
    auto tex = quadrantTexture();
    r.setTarget(rt.get());
    // The target starts wholly transparent, so that the part left undrawn lets the screen through
    // later.
    r.clear(0x00000000);
    Quad q;
    q.texture = tex.get();
    q.smooth = false;
    q.place(2, 2, Affine::scaling(8, 8));  // top-left 16x16 of the target
    r.draw(q);
    // Reads the target itself, before it is shown, so that a mistake in drawing to it can be told
    // from one in drawing it to the screen.
    auto targetImg = r.readPixels(rt.get());
    EXPECT_TRUE(near(px(targetImg, 2, 2), R));
    EXPECT_TRUE(near(px(targetImg, 12, 12), W));
    EXPECT_EQ(px(targetImg, 20, 20)[3], 0);  // still transparent

    // Later calls go to the screen again; without this the target would be cleared and drawn onto
    // itself.
    r.setTarget(nullptr);
    r.clear(0xFF0000FF);
    // Placed at its own size of 32 x 32, so screen pixel (18, 18) is target pixel (2, 2), and (40,
    // 40) is target pixel (24, 24), outside the drawn quarter.
    Quad show = Quad::at(&rt->texture(), 16, 16);
    show.smooth = false;
    r.draw(show);
    auto img = r.readPixels();
    EXPECT_TRUE(near(px(img, 18, 18), R));  // upright: red at the top-left
    EXPECT_TRUE(near(px(img, 28, 18), G));
    EXPECT_TRUE(near(px(img, 18, 28), B));
    EXPECT_TRUE(near(px(img, 40, 40), {0, 0, 255, 255}));  // transparent part shows the screen
}

TEST(Renderer, BatchesQuadsOfOneTextureIntoOneDrawCall) {
    GFX_REQUIRE_GL(64, 64);
    auto a = quadrantTexture(), b = halfTexture();
    r.clear(0xFF000000);
    // Ends the frame that holds the clear, so that the counts checked below come from a new frame
    // with just these quads.
    r.endFrame();
    r.beginFrame(64, 64);
    for (int i = 0; i < 10; ++i) r.draw(Quad::at(a.get(), float(i), 0));
    r.draw(Quad::at(b.get(), 0, 0));
    // Uses the first texture again but can't join the first batch: the quads overlap, and it has
    // to land on top of the one between. That makes three draw calls, of ten quads, one and one.
    r.draw(Quad::at(a.get(), 0, 0));
    r.endFrame();
    EXPECT_EQ(r.stats().quads, 12);
    EXPECT_EQ(r.stats().drawCalls, 3);
}

// A frame of many pictures is handed to the driver every 32 draw calls, in order: the last quad
// drawn stays on top.
TEST(Renderer, SubmitsEvery32DrawCallsWithinAFrame) {
    GFX_REQUIRE_GL(64, 64);
    auto a = quadrantTexture(), b = halfTexture();
    r.clear(0xFF000000);
    r.endFrame();
    struct Case {
        int draws, submits;
    };
    // One case just below the limit, one on it, and one beyond: 100 draw calls pass 32, 64 and 96,
    // so there are three submits and the last four calls add none.
    for (const Case& c : {Case{31, 0}, Case{32, 1}, Case{100, 3}}) {
        r.beginFrame(64, 64);
        // Textures alternate, so no two neighbouring quads can share a batch. Counting from the
        // end makes the last quad use the quadrant texture for odd and even totals alike.
        for (int i = 0; i < c.draws; ++i) r.draw(Quad::at((c.draws - 1 - i) % 2 ? b.get() : a.get(), 0, 0));
        r.endFrame();
        EXPECT_EQ(r.stats().drawCalls, c.draws);
        EXPECT_EQ(r.stats().submits, c.submits) << c.draws << " draw calls";
        auto img = r.readPixels();
        // Pixel (1, 0) is green in the quadrant texture and red in the other one, so a wrong order
        // of submission would show here.
        EXPECT_TRUE(near(px(img, 1, 0), G)) << c.draws << " draw calls";  // the quadrant texture, drawn last
    }
}

TEST(Renderer, ColorMatrixFilterChainClampsBetweenPasses) {
    GFX_REQUIRE_GL(32, 32);
    const uint8_t c[4] = {200, 100, 0, 255};
    auto tex = Texture::create(1, 1, c);
    // Each row holds four factors and an offset in steps of 0 to 255: red becomes 255 - red, and
    // the last row keeps alpha.
    ColorMatrix invert{{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}};
    ColorMatrix gray{{0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0}};
    struct Case {
        std::vector<ColorMatrix> chain;
        std::array<int, 4> want;
    } cases[] = {
        {{}, {200, 100, 0, 255}},
        {{invert}, {55, 155, 255, 255}},
        // Grayscale gives 150 everywhere, then invert 105.
        {{gray, invert}, {105, 105, 105, 255}},
        // Invert then grayscale: (55+155+255)/2 = 232.5 for every channel.
        {{invert, gray}, {233, 233, 233, 255}},
        {{invert, invert}, {200, 100, 0, 255}},
    };
    // The two mixed chains hold the same matrices in opposite order and expect 105 and 233, so
    // passes applied in the wrong order fail. The empty chain must draw the quad unchanged.
    for (auto& k : cases) {
        r.clear(0xFF000000);
        Quad q;
        q.texture = tex.get();
        q.place(32, 32, Affine{});
        r.drawFiltered(q, k.chain);
        EXPECT_TRUE(near(px(r.readPixels(), 16, 16), k.want, 2)) << "chain of " << k.chain.size();
    }
}

TEST(Renderer, ClipRectangleLimitsDrawing) {
    GFX_REQUIRE_GL(32, 32);
    r.clear(0xFF000000);
    // The clip covers 8 to 16 across and 4 to 12 down. The probes lie inside it, to its left and
    // below it.
    r.setClip(Rect{8, 4, 8, 8});
    r.fillRect({0, 0, 32, 32}, 0xFFFFFFFF);
    // The clip stays set until it is changed, so it is removed here for whatever draws next.
    r.setClip(std::nullopt);
    auto img = r.readPixels();
    EXPECT_TRUE(near(px(img, 10, 6), W));
    EXPECT_TRUE(near(px(img, 4, 6), {0, 0, 0, 255}));
    EXPECT_TRUE(near(px(img, 10, 14), {0, 0, 0, 255}));
}

TEST(Renderer, NonFiniteCornersDrawNothing) {
    GFX_REQUIRE_GL(16, 16);
    r.clear(0xFF000000);
    Quad q;
    // The NaN factor spoils the x coordinates of the corners. Such a quad has to be dropped whole,
    // leaving the black of the clear.
    q.place(16, 16, Affine::scaling(std::nanf(""), 1));
    r.draw(q);
    EXPECT_TRUE(near(px(r.readPixels(), 8, 8), {0, 0, 0, 255}));
}

TEST(ColorMatrixCpu, MatchesTheGpuFormula) {
    ColorMatrix invert{{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}};
    // Works on straight colour: red is 255 - 200 = 55, and alpha 77 passes through without scaling
    // the other channels.
    auto out = invert.apply({200, 100, 0, 77});
    EXPECT_EQ(out, (std::array<uint8_t, 4>{55, 155, 255, 77}));
}

TEST(Renderer, ResourcesDroppedWhileQueuedAreDrawnFirst) {
    GFX_REQUIRE_GL(16, 16);
    r.clear(0xFF000000);
    {
        const uint8_t red[4] = {255, 0, 0, 255};
        auto tex = Texture::create(1, 1, red);
        auto shader = std::make_unique<Shader>("#pragma header\nvoid main() {\n#pragma body\n}\n");
        Quad q;
        // The quad holds plain pointers and doesn't keep the texture or shader alive. What is
        // queued must therefore be drawn before either is deleted, or the later read would find no
        // red.
        q.texture = tex.get();
        q.shader = shader.get();
        q.place(16, 16, Affine{});
        r.draw(q);
    }  // texture and shader go before the batch is flushed
    EXPECT_TRUE(near(px(r.readPixels(), 8, 8), {255, 0, 0, 255}));
}

// Letting the driver free deleted textures draws nothing and leaves the renderer's state as it was:
// the same drawing with and without it gives the same picture, also under a clip.
TEST(Renderer, ReleasingDeletedTexturesTouchesNoPixel) {
    GFX_REQUIRE_GL(64, 64);
    auto paint = [&](bool release) {
        auto tex = halfTexture();
        // The clip is removed first so that the clear reaches the whole screen and both runs start
        // from the same picture.
        r.setClip(std::nullopt);
        r.clear(0xFF00FF00);
        r.draw(squareAt(tex.get(), 4, 4));
        r.setClip(Rect{20, 20, 30, 30});
        {
            auto gone = halfTexture();
            r.draw(squareAt(gone.get(), 30, 30));
            // Draws the quad while its texture still lives. The texture is then deleted at the end
            // of this block, so there is something to free when the release comes.
            r.flush();
        }
        if (release) r.releaseDeletedTextures();
        // Covers 10 to 42 across and 26 to 58 down, its red half ending at x = 26. Pixel (25, 40)
        // is red and inside the clip, while (12, 40) is in the quad but left of the clip and must
        // stay green.
        r.draw(squareAt(tex.get(), 10, 26));
        r.setClip(std::nullopt);
        return r.readPixels();
    };
    auto plain = paint(false);
    auto released = paint(true);
    ASSERT_EQ(plain.width, 64);
    EXPECT_TRUE(plain.rgba == released.rgba);
    EXPECT_TRUE(near(px(released, 25, 40), {255, 0, 0, 255})) << "drawn after the release, inside the clip";
    EXPECT_TRUE(near(px(released, 12, 40), {0, 255, 0, 255})) << "clipped away after the release";
}
