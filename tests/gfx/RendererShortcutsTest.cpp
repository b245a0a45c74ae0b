// The renderer's shortcuts: each quad is drawn with all of them on and all off over the same
// background, and the two pictures must be the same pixels; the counters tell which shortcut was
// taken, which must be exactly the ones the quad allows.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <functional>
#include <vector>

#include "GfxTestSupport.h"
#include "assets/Image.h"
#include "gfx/Shader.h"
#include "gfx/Texture.h"
#include "support/TestSupport.h"

using namespace eng::gfx;

namespace {

// Draws the same small scene twice for each entry of a case table, first with the shortcuts off
// and then on, and compares the pictures and the changes in the renderer's counters. The table
// holds functions instead of finished quads, because textures and shaders need a GL context that
// exists once a test body runs. The textures are made once and shared by the cases, while clip and
// shortcut settings are put back after use because the renderer outlives a single drawing. The
// later tests check what a texture reports about its own pixels (opaque, one colour, inked cells,
// bytes held), which is the knowledge the shortcuts rest on.
constexpr int kSize = 64;

// size x size pixels from `pixel(x, y)` (straight RGBA).
std::shared_ptr<Texture> makeTexture(int w, int h, const std::function<std::array<uint8_t, 4>(int, int)>& pixel) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto p = pixel(x, y);
            // Rows are packed without padding, top row first: in a texture 16 wide, texel (3, 2)
            // starts at byte (2 * 16 + 3) * 4 = 140.
            std::copy(p.begin(), p.end(), rgba.begin() + (ptrdiff_t(y) * w + x) * 4);
        }
    return Texture::create(w, h, rgba.data());
}

// The members are built by their initializers, so an object of this type can be made only while a
// GL context is current. The test makes it inside its body for that reason.
struct Textures {
    // Neighbouring texels far apart in colour, so any blending between them shows.
    std::shared_ptr<Texture> opaque = makeTexture(16, 16, [](int x, int y) {
        // The product wraps modulo 2^32 and the colour is taken from its top three bytes, so a
        // step of one texel changes all channels: (0, 0) is black while (1, 0) is (29, 209, 179).
        const uint32_t v = uint32_t(x * 73 + y * 151) * 2654435761u;
        return std::array<uint8_t, 4>{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), 255};
    });
    std::shared_ptr<Texture> translucent = makeTexture(16, 16, [](int x, int y) {
        // Alpha runs from 20 at (0, 0) to 20 + 30 * 7 = 230 at (15, 15). No texel is opaque or
        // wholly transparent, so blending can't be switched off and there is no empty cell to
        // leave out.
        return std::array<uint8_t, 4>{uint8_t(x * 16), uint8_t(255 - y * 16), 90, uint8_t(20 + (x + y) * 7)};
    });
    std::shared_ptr<Texture> solid = makeTexture(3, 3, [](int, int) {
        return std::array<uint8_t, 4>{40, 200, 120, 255};
    });
    // Checkered 16-texel cells, every other one wholly transparent, over a size that is no multiple
    // of 16; the inked cells hold transparent texels too.
    std::shared_ptr<Texture> holes = makeTexture(44, 37, [](int x, int y) {
        // The 44 x 37 texels make 3 x 3 cells, the last column 12 wide and the last row 5 tall.
        // Cells with an odd column plus row are empty: four of the nine.
        if ((x / 16 + y / 16) % 2) return std::array<uint8_t, 4>{0, 0, 0, 0};
        // Alpha is 0 on every fifth diagonal and 120 to 255 elsewhere. A cell with such gaps must
        // still be drawn, since a cell is left out only when all its texels are transparent.
        return std::array<uint8_t, 4>{uint8_t(x * 5), uint8_t(y * 6), uint8_t(255 - x * 3),
                                      uint8_t((x + y) % 5 == 0 ? 0 : 120 + (x * 7 + y) % 136)};
    });
    // The same, with one opaque texel uploaded into a transparent cell afterwards.
    std::shared_ptr<Texture> patched = [] {
        auto t = makeTexture(44, 37, [](int x, int y) {
            if ((x / 16 + y / 16) % 2) return std::array<uint8_t, 4>{0, 0, 0, 0};
            return std::array<uint8_t, 4>{uint8_t(x * 5), uint8_t(y * 6), 40, 200};
        });
        const uint8_t red[4] = {255, 0, 0, 255};
        // Texel (20, 3) lies in column 1, row 0, which was empty. If the cell were still taken for
        // empty after this upload, the red texel would vanish from the picture drawn with
        // shortcuts.
        t->updateRegion(20, 3, 1, 1, red);
        return t;
    }();
    std::shared_ptr<Texture> background = makeTexture(4, 4, [](int x, int y) {
        // Alpha goes from 60 to 240 by row, so the background varies in colour down and across,
        // and a pixel wrongly blended or wrongly overwritten shows up in the comparison.
        return std::array<uint8_t, 4>{uint8_t(x * 80), uint8_t(y * 80), uint8_t(200 - x * 40), uint8_t(60 + y * 60)};
    });
};

// The size w x h is in the quad's own units before m is applied; m then scales, turns and moves
// it. The source rectangle is left at its default.
Quad placed(const Texture* t, float w, float h, const Affine& m) {
    Quad q;
    q.texture = t;
    q.place(w, h, m);
    return q;
}

// The `source` cell of `t`, at its own size with its top-left corner at (x, y).
Quad cellAt(const Texture* t, Rect source, float x, float y) {
    Quad q;
    q.texture = t;
    q.source = source;
    q.place(source.w, source.h, Affine::translation(x, y));
    return q;
}

// Changes in the renderer's counters during one case. Only split has a default, so a case that
// writes four numbers expects split to be 0. A negative plain means that the counts of the case
// aren't checked.
struct Taken {
    int plain, unblended, nearest, cleared, split = 0;
};

// The draw function runs twice per test, once for each picture, so it must issue the same drawing
// each time and keep no state that changes the result.
struct ShortcutCase {
    const char* name;
    std::function<void(Renderer&, const Textures&)> draw;
    Taken taken;
};

// The sampled colour is premultiplied, so its inverse is alpha minus colour rather than 1 minus
// colour: straight 0.2 at alpha 0.5 is stored as 0.1 and becomes 0.4, which is straight 0.8.
const char* kInvert = R"(#pragma header
void main() {
  vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
  gl_FragColor = vec4(c.a - c.rgb, c.a);
}
)";

// Called when the parameterized tests are registered, before a test body has run. The functions
// therefore capture nothing and get the renderer and textures as arguments. The numbers after each
// function are in the order of Taken: plain, unblended, nearest, cleared, split.
std::vector<ShortcutCase> cases() {
    return {
        {"opaque texture 1:1 on whole pixels",
         [](Renderer& r, const Textures& t) { r.draw(Quad::at(t.opaque.get(), 10, 12)); },
         {1, 1, 1, 0}},
        {"opaque texture mirrored by its transform, 1:1",
         [](Renderer& r, const Textures& t) {
             // The x axis runs backwards from 40, so the quad covers 24 to 40 across and 5 to 21
             // down. Texel centres still fall on pixel centres, which is what nearest sampling
             // needs.
             r.draw(placed(t.opaque.get(), 16, 16, Affine{-1, 0, 0, 1, 40, 5}));
         },
         {1, 1, 1, 0}},
        {"opaque texture mirrored by its flags, 1:1",
         [](Renderer& r, const Textures& t) {
             Quad q = Quad::at(t.opaque.get(), 30, 30);
             q.flipX = q.flipY = true;
             r.draw(q);
         },
         {1, 1, 1, 0}},
        {"cell of an opaque texture, 1:1",
         [](Renderer& r, const Textures& t) {
             // Source edges and position are whole numbers, so the cell maps texel to pixel just
             // as a whole texture does.
             r.draw(cellAt(t.opaque.get(), {3, 5, 9, 7}, 20, 21));
         },
         {1, 1, 1, 0}},
        {"opaque texture at a fractional position",
         [](Renderer& r, const Textures& t) { r.draw(Quad::at(t.opaque.get(), 10.5f, 12.25f)); },
         {1, 1, 0, 0}},
        {"cell at a fractional source position",
         [](Renderer& r, const Textures& t) {
             // The position is whole but the source starts at 3.5, so linear sampling mixes two
             // neighbouring texels. Nearest sampling would pick one of them and change the
             // picture.
             r.draw(cellAt(t.opaque.get(), {3.5f, 5, 9, 7}, 20, 21));
         },
         {1, 1, 0, 0}},
        {"opaque texture scaled",
         [](Renderer& r, const Textures& t) {
             r.draw(placed(t.opaque.get(), 16, 16, Affine{2, 0, 0, 1.5f, 3, 4}));
         },
         {1, 1, 0, 0}},
        {"opaque texture turned a quarter",
         [](Renderer& r, const Textures& t) {
             // A quarter turn also lands on whole pixels, 24 to 40 across and 10 to 26 down, yet
             // the expected nearest count is 0: the shortcut isn't taken for turned quads.
             r.draw(placed(t.opaque.get(), 16, 16, Affine{0, 1, -1, 0, 40, 10}));
         },
         {1, 1, 0, 0}},
        {"opaque texture at half alpha",
         [](Renderer& r, const Textures& t) {
             Quad q = Quad::at(t.opaque.get(), 10, 12);
             // An alpha multiplier still allows the plain program, but the result is no longer
             // opaque, so blending has to stay on.
             q.multiplier[3] = 0.5f;
             r.draw(q);
         },
         {1, 0, 1, 0}},
        {"opaque texture tinted",
         [](Renderer& r, const Textures& t) {
             Quad q = Quad::at(t.opaque.get(), 10, 12);
             // A colour tint rules out the plain program. Alpha stays 1, so the quad remains
             // opaque and can be drawn without blending.
             q.multiplier = {0.5f, 1, 0.8f, 1};
             r.draw(q);
         },
         {0, 1, 1, 0}},
        {"opaque texture with a colour offset",
         [](Renderer& r, const Textures& t) {
             Quad q = Quad::at(t.opaque.get(), 10, 12);
             // Offsets are in steps of 0 to 255. The alpha offset is 0 here, so the quad stays
             // opaque, in contrast to the next case, where 255 - 100 = 155 needs blending.
             q.offset = {20, 0, -10, 0};
             r.draw(q);
         },
         {0, 1, 1, 0}},
        {"opaque texture with a negative alpha offset",
         [](Renderer& r, const Textures& t) {
             Quad q = Quad::at(t.opaque.get(), 10, 12);
             q.offset = {0, 0, 0, -100};
             r.draw(q);
         },
         {0, 0, 1, 0}},
        {"opaque texture added",
         [](Renderer& r, const Textures& t) {
             Quad q = Quad::at(t.opaque.get(), 10, 12);
             // Adding needs the destination colour, so an opaque source isn't enough to switch
             // blending off.
             q.blend = BlendMode::Add;
             r.draw(q);
         },
         {1, 0, 1, 0}},
        {"opaque texture sampled nearest on request",
         [](Renderer& r, const Textures& t) {
             Quad q = placed(t.opaque.get(), 16, 16, Affine{2.5f, 0, 0, 2.5f, 1, 1});
             // The nearest counter tells of quads the shortcut switched over. This one asked for
             // nearest sampling itself, so the expected count is 0.
             q.smooth = false;
             r.draw(q);
         },
         {1, 1, 0, 0}},
        {"translucent texture 1:1",
         [](Renderer& r, const Textures& t) { r.draw(Quad::at(t.translucent.get(), 7, 9)); },
         {1, 0, 1, 0}},
        {"translucent texture over the whole target",
         [](Renderer& r, const Textures& t) {
             // The quad covers the target, 16 * 4 = 64 pixels each way, but it is translucent and
             // of many colours, so it can't become a clear.
             r.draw(placed(t.translucent.get(), 16, 16, Affine::scaling(kSize / 16.f, kSize / 16.f)));
         },
         {1, 0, 0, 0}},
        {"opaque fill in part of the target",
         [](Renderer& r, const Textures&) {
             r.fillRect({5, 6, 20, 17.5f}, 0xFF80C020u);
         },
         {1, 1, 0, 0}},
        {"fill at half alpha",
         [](Renderer& r, const Textures&) {
             // The top byte of the colour is alpha; 0x80 is 128, so the fill must blend.
             r.fillRect({5, 6, 20, 17}, 0x8080C020u);
         },
         {1, 0, 0, 0}},
        {"opaque fill over the whole target",
         [](Renderer& r, const Textures&) {
             // The rectangle spans -2 to 68 and -3 to 77 and so covers the 64 x 64 target. It
             // counts as cleared alone: no quad is drawn, so the plain and unblended counts stay
             // 0.
             r.fillRect({-2, -3, 70, 80}, 0xFF3366CCu);
         },
         {0, 0, 0, 1}},
        {"nearly opaque fill over the whole target",
         [](Renderer& r, const Textures&) {
             // Alpha 254 is one step short of opaque. Taking it for opaque would drop the small
             // share of the background that still shows.
             r.fillRect({0, 0, kSize, kSize}, 0xFE3366CCu);
         },
         {1, 0, 0, 0}},
        {"opaque fill over the whole target, multiplied",
         [](Renderer& r, const Textures&) {
             // Multiply depends on what is already in the target, which a clear would throw away.
             r.fillRect({0, 0, kSize, kSize}, 0xFF3366CCu, BlendMode::Multiply);
         },
         {1, 0, 0, 0}},
        {"opaque fill over the whole clip",
         [](Renderer& r, const Textures&) {
             r.setClip(Rect{8, 9, 30, 20});
             // With a clip set, the fill has to cover the clip and not the whole target for it to
             // be drawn as a clear.
             r.fillRect({8, 9, 30, 20}, 0xFFCC6633u);
         },
         {0, 0, 0, 1}},
        {"opaque fill over a fractional clip, short of its outer pixels",
         [](Renderer& r, const Textures&) {
             r.setClip(Rect{8.5f, 9.5f, 30, 20});
             // Fill and clip both end on half pixels, 8.5 to 38.5 across. A clear works on whole
             // pixels and would also colour border pixels that the fill doesn't reach, so a normal
             // draw is expected.
             r.fillRect({8.5f, 9.5f, 30, 20}, 0xFFCC6633u);
         },
         {1, 1, 0, 0}},
        {"opaque fill over the target but not the clip's outer pixels",
         [](Renderer& r, const Textures&) {
             r.setClip(Rect{8, 9, 30, 20});
             // The fill ends at 37.5 while the clip ends at 38. A clear limited by the clip would
             // treat the last column as fully covered.
             r.fillRect({8, 9, 29.5f, 20}, 0xFFCC6633u);
         },
         {1, 1, 0, 0}},
        {"one-colour texture stretched over the target",
         [](Renderer& r, const Textures& t) {
             // The scale is 64 / 3 + 1, so three texels span 67 pixels and cover the target. One
             // colour looks the same however far it is stretched.
             r.draw(placed(t.solid.get(), 3, 3, Affine::scaling(kSize / 3.f + 1, kSize / 3.f + 1)));
         },
         {0, 0, 0, 1}},
        {"one-colour texture turned over the target",
         [](Renderer& r, const Textures& t) {
             // x becomes 74 - 30y and y becomes 30x - 10, so the quad spans -16 to 74 across and
             // -10 to 80 down. A quarter turn keeps the edges straight, so covering the target can
             // still be told.
             r.draw(placed(t.solid.get(), 3, 3, Affine{0, 30, -30, 0, kSize + 10, -10}));
         },
         {0, 0, 0, 1}},
        {"one-colour texture tinted over the target",
         [](Renderer& r, const Textures& t) {
             Quad q = placed(t.solid.get(), 3, 3, Affine::scaling(30, 30));
             // The result would again be one colour, but a tinted quad is expected to be drawn and
             // not turned into a clear.
             q.multiplier = {1, 0.5f, 1, 1};
             r.draw(q);
         },
         {0, 1, 0, 0}},
        {"one-colour texture rotated across the target",
         [](Renderer& r, const Textures& t) {
             // The turn is about the top-left corner of the target, so the quad's upper edge runs
             // from (0, 0) to about (64, 20) and the triangle above it keeps the background. A
             // clear would paint over that.
             r.draw(placed(t.solid.get(), 3, 3, Affine::rotation(0.3f) * Affine::scaling(40, 40)));
         },
         {1, 1, 0, 0}},
        {"custom shader on an opaque texture 1:1",
         [](Renderer& r, const Textures& t) {
             // Compiled the first time the case draws, when a GL context is current, and kept for
             // the second picture.
             static Shader invert(kInvert);
             Quad q = Quad::at(t.opaque.get(), 10, 12);
             q.shader = &invert;
             r.draw(q);
         },
         {0, 0, 0, 0}},
        {"colour-matrix filter on an opaque texture 1:1",
         [](Renderer& r, const Textures& t) {
             ColorMatrix m;
             m.m[0] = 0.5f;
             m.m[19] = -40;
             // The values are rows of five, so index 0 scales red and index 19 is the alpha
             // offset. Passing the matrix twice makes two passes, and a filtered quad is expected
             // to take none of the shortcuts.
             r.drawFiltered(Quad::at(t.opaque.get(), 10, 12), {m, m});
         },
         {0, 0, 0, 0}},
        {"filtered fill texture over the whole target",
         [](Renderer& r, const Textures& t) {
             ColorMatrix m;
             m.m[18] = 0.5f;
             r.drawFiltered(placed(t.solid.get(), 3, 3, Affine::scaling(30, 30)), {m});
         },
         {0, 0, 0, 0}},
        {"texture with transparent cells 1:1",
         [](Renderer& r, const Textures& t) { r.draw(Quad::at(t.holes.get(), 5, 7)); },
         {1, 0, 1, 0, 1}},
        {"texture with transparent cells mirrored by its flags, 1:1",
         [](Renderer& r, const Textures& t) {
             Quad q = Quad::at(t.holes.get(), 9, 3);
             // Two mirrored quads give nearest 2 and split 2 but plain 1: those two count quads,
             // while plain counts draw calls, and both quads share one batch.
             q.flipX = true;
             r.draw(q);
             q = Quad::at(t.holes.get(), 12, 20);
             q.flipY = true;
             r.draw(q);
         },
         {1, 0, 2, 0, 2}},
        {"texture with transparent cells mirrored by its transform, 1:1",
         [](Renderer& r, const Textures& t) {
             r.draw(placed(t.holes.get(), 44, 37, Affine{-1, 0, 0, -1, 50, 45}));
         },
         {1, 0, 1, 0, 1}},
        {"cell of a texture with transparent cells, 1:1, added",
         [](Renderer& r, const Textures& t) {
             // The source spans 10 to 40 across and 12 to 33 down. It begins and ends inside
             // cells, so the pieces that remain must be cut at the source's edges as well as at
             // cell borders.
             Quad q = cellAt(t.holes.get(), {10, 12, 30, 21}, 3, 30);
             q.blend = BlendMode::Add;
             // The offset rules out the plain program. Splitting is still expected, because a
             // wholly transparent texel adds nothing even with a red offset.
             q.offset = {30, 0, 0, 0};
             r.draw(q);
         },
         {0, 0, 1, 0, 1}},
        {"inked cell alone of a texture with transparent cells, 1:1",
         [](Renderer& r, const Textures& t) {
             // The source stays within cell (0, 0), from (1, 2) to (15, 15). There is no empty
             // cell to leave out, so split is 0.
             r.draw(cellAt(t.holes.get(), {1, 2, 14, 13}, 3, 30));
         },
         {1, 0, 1, 0, 0}},
        {"texture with transparent cells sampled nearest on request, 1:1",
         [](Renderer& r, const Textures& t) {
             Quad q = Quad::at(t.holes.get(), 5, 7);
             q.smooth = false;
             r.draw(q);
         },
         {1, 0, 0, 0, 1}},
        {"texture with transparent cells scaled",
         [](Renderer& r, const Textures& t) { r.draw(placed(t.holes.get(), 44, 37, Affine::scaling(1.25f, 1.25f))); },
         {1, 0, 0, 0, 0}},
        {"texture with transparent cells at a fractional position",
         [](Renderer& r, const Textures& t) { r.draw(Quad::at(t.holes.get(), 5.5f, 7)); },
         {1, 0, 0, 0, 0}},
        {"texture with a texel uploaded into a transparent cell, 1:1",
         [](Renderer& r, const Textures& t) { r.draw(Quad::at(t.patched.get(), 6, 4)); },
         {1, 0, 1, 0, 1}},
        {"a row of mixed quads in one batch and across batches",
         [](Renderer& r, const Textures& t) {
             for (int i = 0; i < 6; ++i) {
                 // Odd rounds sit half a pixel lower, so quads that allow nearest sampling
                 // alternate with quads that don't, though they share a texture.
                 Quad q = Quad::at(t.opaque.get(), float(i * 9), float(i * 7) + (i % 2 ? 0.5f : 0.f));
                 // Rounds 2 and 5 are translucent, so blending must be switched back on between
                 // opaque quads.
                 q.multiplier[3] = i % 3 == 2 ? 0.6f : 1.f;
                 r.draw(q);
                 r.draw(Quad::at(t.translucent.get(), float(i * 8 + 3), float(i * 5)));
                 r.fillRect({float(i * 10), 50, 8, 8}, i % 2 ? 0xFF00FF00u : 0x7FFF0000u);
                 // The first two start at x = -10 and -4, so the split pieces also reach over the
                 // target's left edge.
                 r.draw(Quad::at(t.holes.get(), float(i * 6 - 10), float(i * 4)));
             }
         },
         {-1, -1, -1, -1}},
    };
}

class RendererShortcuts : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(RendererShortcuts, SamePixelsAndTakenExactlyWhenAllowed) {
    GFX_REQUIRE_GL(kSize, kSize);
    static Textures* textures = new Textures();  // lives with the program's one GL context
    ASSERT_TRUE(textures->opaque && textures->translucent && textures->solid && textures->holes && textures->patched &&
                textures->background);
    // The expected counts depend on the textures being known as opaque and of one colour. Checking
    // it first tells a wrong texture from a wrong renderer.
    EXPECT_TRUE(textures->opaque->opaque());
    EXPECT_TRUE(textures->solid->solid());
    const ShortcutCase& c = GetParam();
    const RenderShortcuts saved = r.shortcuts();

    // Draws one picture with the given shortcuts and, if asked, stores how far the counters moved
    // during the case's own drawing.
    auto paint = [&](const RenderShortcuts& s, Taken* taken) {
        r.setShortcuts(s);
        r.setClip(std::nullopt);
        r.clear(0xFF204060u);
        r.draw(placed(textures->background.get(), 4, 4, Affine::scaling(kSize / 4.f, kSize / 4.f)));
        // The background is still queued here. Without this flush it would be drawn and counted
        // after the counters are read, and might share a batch with the case's quads.
        r.flush();
        // A copy, because the counters go on changing and the difference is taken from this
        // earlier state.
        const RenderStats before = r.frameStats();
        c.draw(r, *textures);
        // Draws what the case has queued, so that its draw calls are in the counters before they
        // are read.
        r.flush();
        const RenderStats& after = r.frameStats();
        if (taken)
            *taken = {after.plainDraws - before.plainDraws, after.unblendedDraws - before.unblendedDraws,
                      after.nearestQuads - before.nearestQuads, after.clearedQuads - before.clearedQuads,
                      after.splitQuads - before.splitQuads};
        // Some cases leave a clip set, which would otherwise carry over into the next drawing.
        r.setClip(std::nullopt);
        return r.readPixels();
    };
    Taken off{}, on{};
    const eng::Image without = paint(RenderShortcuts{false, false, false, false, false}, &off);
    const eng::Image with = paint(RenderShortcuts{}, &on);
    // Put back before the assertions, since a failing ASSERT leaves the test at once and the next
    // tests would run with changed settings.
    r.setShortcuts(saved);

    EXPECT_EQ(off.plain + off.unblended + off.nearest + off.cleared + off.split, 0) << "switched off, none is taken";
    // The loop below uses one size for both pictures, so unequal sizes must end the test here.
    ASSERT_EQ(with.rgba.size(), without.rgba.size());
    int differing = 0, firstX = -1, firstY = -1;
    // Steps through whole pixels. The count goes up only when a pixel differs, and the body runs
    // only for the first one, so the message can name its place: byte 1040 is pixel 260, which is
    // (4, 4).
    for (size_t i = 0; i < with.rgba.size(); i += 4)
        if (!std::equal(with.rgba.begin() + ptrdiff_t(i), with.rgba.begin() + ptrdiff_t(i) + 4,
                        without.rgba.begin() + ptrdiff_t(i)) &&
            differing++ == 0) {
            firstX = int(i / 4) % kSize;
            firstY = int(i / 4) / kSize;
        }
    EXPECT_EQ(differing, 0) << c.name << ": first at (" << firstX << ", " << firstY << "): with "
                            << ::testing::PrintToString(gfxtest::px(with, std::max(0, firstX), std::max(0, firstY)))
                            << ", without "
                            << ::testing::PrintToString(gfxtest::px(without, std::max(0, firstX), std::max(0, firstY)));
    // The mixed row passes -1 and is judged by its pixels alone.
    if (c.taken.plain >= 0) {
        EXPECT_EQ(on.plain, c.taken.plain) << c.name << ": plain program";
        EXPECT_EQ(on.unblended, c.taken.unblended) << c.name << ": blending off";
        EXPECT_EQ(on.nearest, c.taken.nearest) << c.name << ": nearest sampling";
        EXPECT_EQ(on.cleared, c.taken.cleared) << c.name << ": drawn as a clear";
        EXPECT_EQ(on.split, c.taken.split) << c.name << ": transparent cells left out";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RendererShortcuts, ::testing::ValuesIn(cases()), gfxtest::caseName<ShortcutCase>);

// What a texture knows of its pixels follows every upload; a render target's picture is never known.
TEST(TextureContents, OpaqueAndSolidFollowTheUploads) {
    GFX_REQUIRE_GL(kSize, kSize);
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    auto t = Texture::create(4, 4, px.data());
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->opaque());
    EXPECT_TRUE(t->solid());
    EXPECT_EQ(t->solidColour(), (std::array<uint8_t, 4>{255, 255, 255, 255}));

    const uint8_t red[4] = {255, 0, 0, 255};
    t->updateRegion(1, 1, 1, 1, red);
    EXPECT_TRUE(t->opaque());
    EXPECT_FALSE(t->solid()) << "one pixel of another colour";
    const uint8_t clear[4] = {0, 0, 0, 0};
    t->updateRegion(2, 2, 1, 1, clear);
    EXPECT_FALSE(t->opaque()) << "one transparent pixel";
    // All texels are opaque again now, but the answer stays false: after a partial upload the
    // texture doesn't look again at the texels outside it.
    t->updateRegion(2, 2, 1, 1, red);
    EXPECT_FALSE(t->opaque()) << "a part cannot tell about the rest";

    std::vector<uint8_t> half(4 * 4 * 4);
    for (size_t i = 0; i < half.size(); i += 4) {
        // Straight red 200 at alpha 128 is stored as 200 * 128 / 255, about 100, which is the
        // colour expected below.
        half[i] = 200;
        half[i + 3] = 128;
    }
    t->update(half.data());
    EXPECT_FALSE(t->opaque());
    EXPECT_TRUE(t->solid());
    EXPECT_EQ(t->solidColour(), (std::array<uint8_t, 4>{100, 0, 0, 128})) << "premultiplied";
    t->update(px.data());
    EXPECT_TRUE(t->opaque()) << "a whole upload tells again";
    EXPECT_TRUE(t->solid());
    t->updateRegion(0, 0, 2, 2, px.data());
    EXPECT_TRUE(t->solid()) << "the same colour again";

    // A target's picture changes by drawing, without an upload to learn from, so it must report
    // neither opaque nor solid.
    auto target = RenderTarget::create(8, 8);
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->texture().opaque());
    EXPECT_FALSE(target->texture().solid());
    auto blank = Texture::create(8, 8);
    EXPECT_FALSE(blank->opaque());
    EXPECT_FALSE(blank->solid());
    EXPECT_TRUE(blank->inkCells().empty()) << "not known";
    EXPECT_TRUE(target->texture().inkCells().empty());
}

// The ink cells of a texture: 16 x 16 texels each (smaller at the right and bottom edges), inked when
// any texel is not wholly transparent; a partial upload inks the cells it touches.
TEST(TextureContents, InkCellsFollowTheUploads) {
    GFX_REQUIRE_GL(kSize, kSize);
    // 40 x 20 texels make three columns, the last 8 wide, and two rows, the lower 4 tall.
    std::vector<uint8_t> px(40 * 20 * 4, 0);
    auto set = [&](int x, int y, uint8_t a) { px[(size_t(y) * 40 + size_t(x)) * 4 + 3] = a; };
    set(0, 0, 1);    // cell (0, 0)
    set(39, 19, 9);  // cell (2, 1), the small corner cell
    set(20, 5, 0);   // cell (1, 0) stays empty
    auto t = Texture::create(40, 20, px.data());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->inkColumns(), 3);
    // Cells are listed row by row, so cell (2, 1) is entry 1 * 3 + 2 = 5.
    EXPECT_EQ(t->inkCells(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 1}));
    // The 2 x 2 region covers texels 15 and 16 both ways and touches four cells. The uploaded
    // texels are transparent, yet those cells become inked; cell (2, 0) isn't touched and stays 0.
    t->updateRegion(15, 15, 2, 2, std::vector<uint8_t>(16, 0).data());
    EXPECT_EQ(t->inkCells(), (std::vector<uint8_t>{1, 1, 0, 1, 1, 1})) << "touched cells count as inked";
    t->update(std::vector<uint8_t>(40 * 20 * 4, 0).data());
    EXPECT_EQ(t->inkCells(), (std::vector<uint8_t>(6, 0))) << "a whole upload tells again";
}

// The texel storage of live textures, which software GL keeps in the process: textures and render
// targets count while they live, a resize counts the new size only.
TEST(TextureContents, LiveBytesFollowTexturesAndTargets) {
    GFX_REQUIRE_GL(kSize, kSize);
    // Textures of earlier tests may still live, so the test compares with this starting value and
    // not with 0.
    const size_t before = Texture::liveBytes();
    {
        auto t = Texture::create(10, 20);
        ASSERT_TRUE(t);
        EXPECT_EQ(Texture::liveBytes(), before + 10 * 20 * 4);
        auto target = RenderTarget::create(8, 8);
        ASSERT_TRUE(target);
        EXPECT_EQ(Texture::liveBytes(), before + 10 * 20 * 4 + 8 * 8 * 4);
        // Both sizes take 256 bytes, so the total must stay the same; counting the old storage as
        // well would give 256 too many.
        target->resize(16, 4);
        EXPECT_EQ(Texture::liveBytes(), before + 10 * 20 * 4 + 16 * 4 * 4);
        EXPECT_EQ(Texture::create(0, 5), nullptr);
        EXPECT_EQ(Texture::liveBytes(), before + 10 * 20 * 4 + 16 * 4 * 4) << "a refused size holds nothing";
    }
    EXPECT_EQ(Texture::liveBytes(), before);
}

// A picture taller than one upload band goes up band by band: every texel arrives, and what the
// texture knows of the pixels covers all the bands.
TEST(TextureContents, APictureOfManyBandsArrivesWholeAndIsKnownWhole) {
    GFX_REQUIRE_GL(kSize, kSize);
    const int w = 64, h = 2100;  // bands of 1024 rows: three of them
    auto at = [&](std::vector<uint8_t>& px, int x, int y) { return &px[(size_t(y) * w + size_t(x)) * 4]; };
    // Reads the texels back from GL, which holds premultiplied colours. For texels with alpha 255
    // these equal the uploaded bytes, so whole pictures can be compared directly.
    auto texels = [&](Texture& t) {
        std::vector<uint8_t> out(size_t(w) * h * 4);
        glBindTexture(GL_TEXTURE_2D, t.glId());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    };
    std::vector<uint8_t> solid(size_t(w) * h * 4, 0);
    for (size_t i = 0; i < solid.size(); i += 4) solid[i] = 255, solid[i + 3] = 255;
    auto t = Texture::create(w, h, solid.data());
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->opaque());
    EXPECT_TRUE(t->solid());
    EXPECT_EQ(texels(*t), solid);

    std::vector<uint8_t> odd = solid;
    // Row 2099 is the last of the third band, rows 2048 to 2099. Judging by the first band alone
    // would still report one colour.
    std::copy_n(std::array<uint8_t, 4>{0, 255, 0, 255}.begin(), 4, at(odd, 63, 2099));  // last band
    t->update(odd.data());
    EXPECT_TRUE(t->opaque());
    EXPECT_FALSE(t->solid()) << "one other colour in the last band";
    EXPECT_EQ(texels(*t), odd);

    std::vector<uint8_t> clear(size_t(w) * h * 4, 0);
    std::copy_n(std::array<uint8_t, 4>{200, 100, 50, 128}.begin(), 4, at(clear, 40, 1500));  // middle band
    auto c = Texture::create(w, h, clear.data());
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->opaque());
    EXPECT_FALSE(c->solid());
    std::vector<uint8_t> cells(size_t(c->inkColumns()) * ((h + 15) / 16), 0);
    // Row 1500 is in cell row 93 and x = 40 in cell column 2, so with four columns the inked entry
    // is 93 * 4 + 2 = 374. Its row number must count from the top of the picture, not of its band.
    cells[size_t(1500 / 16) * 4 + 40 / 16] = 1;
    EXPECT_EQ(c->inkCells(), cells);
    auto got = texels(*c);
    EXPECT_EQ((std::array<uint8_t, 4>{got[(1500 * w + 40) * 4], got[(1500 * w + 40) * 4 + 1],
                                      got[(1500 * w + 40) * 4 + 2], got[(1500 * w + 40) * 4 + 3]}),
              (std::array<uint8_t, 4>{100, 50, 25, 128}))
        << "premultiplied on the way";
}

}  // namespace
