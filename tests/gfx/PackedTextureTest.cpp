// Packed textures: a large mostly transparent picture is stored as its inked runs only, and every
// draw of it gives the pixels the whole picture gives. Each draw of the table is made once from the
// packed texture and once from the same picture stored whole, over the same background, and the two
// readbacks must be the same pixels.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "assets/Image.h"
#include "gfx/GlUtil.h"
#include "gfx/Shader.h"
#include "gfx/Texture.h"
#include "support/TestSupport.h"

using namespace eng::gfx;

namespace {

constexpr int kW = 1040, kH = 1024;  // just over a million texels
constexpr int kTargetW = 192, kTargetH = 160;

// Straight RGBA of the test picture: mostly transparent, with ink that touches band edges (bands
// of 32 rows), segments whose gaps split runs or not, ink on the picture's border, an opaque block
// and sparse dots. Neighbouring texels differ in colour and alpha, so any wrong sample shows.
std::array<uint8_t, 4> picturePixel(int x, int y) {
    const uint32_t h = uint32_t(x * 73 + y * 151) * 2654435761u;
    const std::array<uint8_t, 4> ink{uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(60 + (h >> 4) % 196)};
    auto in = [&](int x0, int x1, int y0, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
    if (in(20, 60, 28, 36)) return ink;                                  // across the edge of bands 0 and 1
    if (in(100, 140, 63, 64)) return ink;                                // the last row of band 1 only
    if (in(150, 170, 64, 65)) return ink;                                // the first row of band 2 only
    if (in(10, 20, 97, 127)) return ink;                                 // band 3: a gap of 32 columns splits,
    if (in(52, 62, 100, 120) || in(93, 100, 97, 98)) return ink;         // one of 31 does not,
    if (in(101, 110, 127, 128)) return ink;                              // nor one of a single column
    if ((x == 0 || x == kW - 1) && y >= 200 && y < 260) return ink;      // on the left and right border
    if ((y == 0 || y == kH - 1) && x >= 300 && x < 340) return ink;      // on the top and bottom border
    if ((x == 0 || x == kW - 1) && (y == 0 || y == kH - 1)) return ink;  // the corners
    if (in(kW - 40, kW, kH - 30, kH)) return ink;                        // the bottom-right corner
    if (in(400, 520, 400, 520)) return {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255};
    if (in(600, 900, 600, 900) && x % 80 < 4 && y % 50 < 10) return ink;
    return {0, 0, 0, 0};
}

std::vector<uint8_t> pixels(int w, int h, const std::function<std::array<uint8_t, 4>(int, int)>& pixel) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto p = pixel(x, y);
            std::copy(p.begin(), p.end(), rgba.begin() + (ptrdiff_t(y) * w + x) * 4);
        }
    return rgba;
}

const std::vector<uint8_t>& picture() {
    static const std::vector<uint8_t> p = pixels(kW, kH, picturePixel);
    return p;
}

std::shared_ptr<Texture> makePicture(bool packed) {
    Texture::setPacking(packed);
    auto t = Texture::create(kW, kH, picture().data());
    Texture::setPacking(true);
    return t;
}

Quad placed(const Texture* t, Rect source, const Affine& m) {
    Quad q;
    q.texture = t;
    q.source = source;
    q.place(source.w > 0 ? source.w : float(t->width()), source.h > 0 ? source.h : float(t->height()), m);
    return q;
}

const char* kShifted = R"(#pragma header
void main() {
  gl_FragColor = flixel_texture2D(bitmap, openfl_TextureCoordv + vec2(3.0, -2.0) / openfl_TextureSize);
}
)";

// Smooth draws may differ by 2/255 in a channel: llvmpipe quantises bilinear weights to 1/256, and
// a piece reaches the same texel position through its own uv normalisation (backing size) and
// plane equations, so a weight can round one step the other way on each axis. Draws sampled
// nearest, or 1:1 on whole pixels, read the same texels and must be exact.
constexpr int kSmoothTolerance = 2;

struct PackedCase {
    const char* name;
    std::function<void(Renderer&, const Texture*)> draw;
    int tolerance = kSmoothTolerance;
    bool staysPacked = true;
};

std::vector<PackedCase> cases() {
    const Rect bandEdges{8, 20, 64, 52};  // the ink across bands 0 and 1
    // The band edges scaled up, blended with `mode`.
    auto blended = [=](BlendMode mode) {
        return [=](Renderer& r, const Texture* t) {
            Quad q = placed(t, bandEdges, Affine{2.71f, 0, 0, 2.93f, 1.4f, 0.6f});
            q.blend = mode;
            r.draw(q);
        };
    };
    return {
        {"whole picture unscaled", [](Renderer& r, const Texture* t) { r.draw(Quad::at(t, -2, -14)); }, 0},
        {"corner of the picture unscaled",
         [](Renderer& r, const Texture* t) { r.draw(Quad::at(t, -float(kW) + 150, -float(kH) + 120)); }, 0},
        {"whole picture scaled down",
         [](Renderer& r, const Texture* t) {
             r.draw(placed(t, {}, Affine{0.173f, 0, 0, 0.151f, 3.3f, 1.7f}));
         }},
        {"band edges scaled up",
         [=](Renderer& r, const Texture* t) {
             r.draw(placed(t, bandEdges, Affine{2.71f, 0, 0, 2.93f, 1.4f, 0.6f}));
         }},
        {"band edges scaled up, nearest",
         [=](Renderer& r, const Texture* t) {
             Quad q = placed(t, bandEdges, Affine{2.71f, 0, 0, 2.93f, 1.4f, 0.6f});
             q.smooth = false;
             r.draw(q);
         },
         0},
        {"runs of band 3 scaled up",
         [](Renderer& r, const Texture* t) {
             r.draw(placed(t, {0, 88, 120, 48}, Affine{1.57f, 0, 0, 2.9f, 0.3f, 0.2f}));
         }},
        {"runs of band 3 scaled up, nearest",
         [](Renderer& r, const Texture* t) {
             // Scales under which no pixel centre falls on a texel edge, where nearest could pick
             // either texel.
             Quad q = placed(t, {0, 88, 120, 48}, Affine{1.5731f, 0, 0, 2.9137f, 0.3f, 0.2f});
             q.smooth = false;
             r.draw(q);
         },
         0},
        {"rotated",
         [](Renderer& r, const Texture* t) {
             r.draw(placed(t, {0, 0, 180, 140},
                           Affine::translation(70, -20) * Affine::rotation(0.41f) * Affine::scaling(0.93f, 1.07f)));
         }},
        {"turned a quarter, as a rotated atlas frame",
         [](Renderer& r, const Texture* t) {
             r.draw(placed(t, {0, 20, 150, 120}, Affine{0, -1, 1, 0, 0.5f, 150.5f}));
         }},
        {"flipped in x and y",
         [](Renderer& r, const Texture* t) {
             Quad q = placed(t, {0, 10, 170, 130}, Affine{1.09f, 0, 0, 1.13f, 2.2f, 1.1f});
             q.flipX = true;
             r.draw(q);
             q = placed(t, {0, 10, 170, 130}, Affine{0.61f, 0, 0, 0.57f, 60.7f, 70.2f});
             q.flipY = true;
             r.draw(q);
         }},
        {"mirrored by the transform, 1:1",
         [](Renderer& r, const Texture* t) {
             r.draw(placed(t, {0, 0, 180, 150}, Affine{-1, 0, 0, 1, 185, 3}));
         },
         0},
        {"fractional sub-source across bands and runs",
         [](Renderer& r, const Texture* t) {
             r.draw(placed(t, {5.5f, 25.25f, 120.5f, 90.75f}, Affine{1.31f, 0, 0, 1.27f, 4.5f, 2.25f}));
         }},
        {"under a clip",
         [=](Renderer& r, const Texture* t) {
             r.setClip(Rect{30.5f, 40, 100, 61.5f});
             r.draw(placed(t, bandEdges, Affine{2.71f, 0, 0, 2.93f, 1.4f, 0.6f}));
             r.setClip(std::nullopt);
         }},
        {"border and corners scaled up",
         [](Renderer& r, const Texture* t) {
             r.draw(placed(t, {float(kW - 64), float(kH - 50), 64, 50}, Affine{2.63f, 0, 0, 2.87f, 0.4f, 0.3f}));
             r.draw(placed(t, {0, 180, 24, 100}, Affine{3.3f, 0, 0, 1.4f, 100.2f, 0.7f}));
         }},
        {"top border scaled up",
         [](Renderer& r, const Texture* t) {
             r.draw(placed(t, {290, 0, 60, 40}, Affine{2.9f, 0, 0, 3.7f, 0.2f, 0.4f}));
         }},
        {"added", blended(BlendMode::Add)},
        {"multiplied", blended(BlendMode::Multiply)},
        {"screened", blended(BlendMode::Screen)},
        {"alpha multiplier and tint",
         [](Renderer& r, const Texture* t) {
             Quad q = placed(t, {0, 88, 120, 48}, Affine{1.57f, 0, 0, 2.9f, 0.3f, 0.2f});
             q.multiplier = {0.8f, 0.5f, 1, 0.6f};
             r.draw(q);
         }},
        {"positive alpha offset shows the gaps",
         [](Renderer& r, const Texture* t) {
             Quad q = placed(t, {0, 88, 120, 48}, Affine{1.57f, 0, 0, 2.9f, 0.3f, 0.2f});
             q.offset = {40, -20, 90, 70};
             q.multiplier[3] = 0.9f;
             r.draw(q);
         }},
        {"colour-matrix filter that shows alpha 0, one pass",
         [=](Renderer& r, const Texture* t) {
             ColorMatrix m;
             m.m[0] = 0.5f;
             m.m[4] = 60;
             m.m[19] = 50;
             r.drawFiltered(placed(t, bandEdges, Affine{2.71f, 0, 0, 2.93f, 1.4f, 0.6f}), {m});
         }},
        {"colour-matrix filter that shows alpha 0, two passes",
         [](Renderer& r, const Texture* t) {
             ColorMatrix m;
             m.m[19] = 50;
             ColorMatrix n;
             n.m[1] = 0.7f;
             n.m[18] = 0.8f;
             r.drawFiltered(placed(t, {0, 88, 120, 48}, Affine{1.57f, 0, 0, 2.9f, 0.3f, 0.2f}), {m, n});
         }},
        {"custom shader sampling elsewhere falls back to whole",
         [](Renderer& r, const Texture* t) {
             static Shader shifted(kShifted);
             Quad q = placed(t, {0, 88, 120, 48}, Affine{1.57f, 0, 0, 2.9f, 0.3f, 0.2f});
             q.shader = &shifted;
             r.draw(q);
         },
         kSmoothTolerance, false},
        {"corners that are no parallelogram fall back to whole",
         [](Renderer& r, const Texture* t) {
             Quad q = placed(t, {0, 0, 180, 140}, Affine{});
             q.corners = {2, 3, 170, 10, 150, 150, 10, 120};
             r.draw(q);
         },
         kSmoothTolerance, false},
    };
}

// Draws `c` from `t` over a background into a target and reads it back.
eng::Image render(Renderer& r, RenderTarget& target, const Texture* t, const Texture& background, const PackedCase& c) {
    r.setTarget(&target);
    r.clear(0xFF000000u);
    Quad bg = placed(&background, {}, Affine::scaling(float(kTargetW) / 4, float(kTargetH) / 4));
    r.draw(bg);
    c.draw(r, t);
    return r.readPixels(&target);
}

class PackedDraws : public ::testing::TestWithParam<PackedCase> {};

TEST_P(PackedDraws, SamePixelsAsTheWholePicture) {
    GFX_REQUIRE_GL(64, 64);
    auto target = RenderTarget::create(kTargetW, kTargetH);
    auto background =
        Texture::create(4, 4, pixels(4, 4, [](int x, int y) {
                                  return std::array<uint8_t, 4>{uint8_t(x * 80), uint8_t(y * 80), uint8_t(200 - x * 40),
                                                                uint8_t(90 + y * 50)};
                              }).data());
    ASSERT_TRUE(target && background);
    auto packed = makePicture(true), whole = makePicture(false);
    ASSERT_TRUE(packed && whole);
    ASSERT_TRUE(packed->packed());
    ASSERT_FALSE(whole->packed());

    const eng::Image want = render(r, *target, whole.get(), *background, GetParam());
    const RenderStats before = r.frameStats();
    const eng::Image got = render(r, *target, packed.get(), *background, GetParam());
    const RenderStats after = r.frameStats();
    EXPECT_EQ(packed->packed(), GetParam().staysPacked);
    if (GetParam().staysPacked) {
        EXPECT_GT(after.packedPieces, before.packedPieces);
    }

    ASSERT_EQ(got.rgba.size(), want.rgba.size());
    int differing = 0;
    std::string first;
    for (int y = 0; y < kTargetH; ++y)
        for (int x = 0; x < kTargetW; ++x) {
            const auto a = gfxtest::px(got, x, y), b = gfxtest::px(want, x, y);
            if (gfxtest::near(a, b, GetParam().tolerance)) continue;
            if (differing++ == 0)
                first = "at (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): " + std::string(gfxtest::near(a, b, 0).message());
        }
    EXPECT_EQ(differing, 0) << first;
    // The drawn picture is not the background alone.
    int inked = 0;
    const eng::Image bgOnly = render(r, *target, packed.get(), *background, {"", [](Renderer&, const Texture*) {}});
    for (size_t i = 0; i < got.rgba.size(); ++i) inked += got.rgba[i] != bgOnly.rgba[i];
    EXPECT_GT(inked, 0);
    r.setTarget(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackedDraws, ::testing::ValuesIn(cases()), gfxtest::caseName<PackedCase>);

// The runs of the test picture's bands: ink in a band's rows or in the row above or below, gaps
// under 32 columns merged, one transparent column each side.
TEST(PackedTexture, RunsFollowTheInkOfEachBandAndItsNeighbourRows) {
    GFX_REQUIRE_GL(64, 64);
    auto t = makePicture(true);
    ASSERT_TRUE(t && t->packed());
    const PackedLayout& L = *t->packedLayout();
    ASSERT_EQ(L.bandFirst.size(), size_t(kH / 32 + 1));
    auto runs = [&](int band) {
        std::vector<std::pair<int, int>> out;
        for (uint32_t i = L.bandFirst[size_t(band)]; i < L.bandFirst[size_t(band) + 1]; ++i)
            out.emplace_back(L.runs[i].x0, L.runs[i].x1);
        return out;
    };
    using Runs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(runs(1), (Runs{{19, 61}, {99, 171}})) << "rows 32..63 and the rows above and below";
    EXPECT_EQ(runs(2), (Runs{{99, 171}})) << "the last row of band 1 is read by band 2's samples";
    EXPECT_EQ(runs(3), (Runs{{9, 21}, {51, 111}}));
    EXPECT_EQ(runs(4), (Runs{{100, 111}})) << "row 127 is the row above band 4";
    EXPECT_TRUE(runs(5).empty());
    EXPECT_EQ(runs(7), (Runs{{0, 2}, {kW - 2, kW}})) << "at the border, no column beyond";
    EXPECT_GT(L.width, 0);
    EXPECT_GT(L.height, 0);
}

// liveBytes counts what is stored: the backing of a mostly empty picture, the whole of an opaque one.
TEST(PackedTexture, LiveBytesFallForAMostlyEmptyPictureOnly) {
    GFX_REQUIRE_GL(64, 64);
    const size_t whole = size_t(kW) * kH * 4;
    const size_t start = Texture::liveBytes();
    size_t before = start;
    auto sparse = makePicture(true);
    ASSERT_TRUE(sparse && sparse->packed());
    const size_t stored = Texture::liveBytes() - before;
    EXPECT_EQ(stored, size_t(sparse->storedWidth()) * size_t(sparse->storedHeight()) * 4);
    EXPECT_LT(stored, whole / 5) << "the test picture is almost all empty";
    EXPECT_EQ(sparse->width(), kW);
    EXPECT_EQ(sparse->height(), kH);

    before = Texture::liveBytes();
    auto opaque = Texture::create(kW, kH, pixels(kW, kH, [](int x, int y) {
                                              return std::array<uint8_t, 4>{uint8_t(x), uint8_t(y), 7, 255};
                                          }).data());
    ASSERT_TRUE(opaque);
    EXPECT_FALSE(opaque->packed());
    EXPECT_EQ(Texture::liveBytes() - before, whole);

    before = Texture::liveBytes();
    sparse->makeDense();
    EXPECT_FALSE(sparse->packed());
    EXPECT_EQ(Texture::liveBytes() + stored - before, whole) << "whole again, the backing freed";
    sparse.reset();
    opaque.reset();
    EXPECT_EQ(Texture::liveBytes(), start);
}

// What the texture knows of its picture is the same packed or whole.
TEST(PackedTexture, KnowsThePictureAsWhole) {
    GFX_REQUIRE_GL(64, 64);
    auto packed = makePicture(true), whole = makePicture(false);
    ASSERT_TRUE(packed && whole && packed->packed());
    EXPECT_EQ(packed->inkCells(), whole->inkCells());
    EXPECT_EQ(packed->opaque(), whole->opaque());
    EXPECT_EQ(packed->solid(), whole->solid());
}

// Made whole again, the texture holds every texel of the picture; an upload into a packed texture
// makes it whole first and then shows the new pixels, as in the whole picture.
TEST(PackedTexture, UploadsMakeItWholeAndShowTheNewPixels) {
    GFX_REQUIRE_GL(64, 64);
    auto packed = makePicture(true);
    ASSERT_TRUE(packed && packed->packed());
    packed->makeDense();
    std::vector<uint8_t> texels(size_t(kW) * kH * 4);
    glBindTexture(GL_TEXTURE_2D, packed->glId());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    std::vector<uint8_t> premultiplied(picture().size());
    eng::gfx::detail::premultiply(picture().data(), premultiplied.data(), size_t(kW) * kH);
    EXPECT_TRUE(texels == premultiplied) << "every texel back in place, the gaps transparent";

    auto target = RenderTarget::create(kTargetW, kTargetH);
    auto background = Texture::create(1, 1, std::vector<uint8_t>{10, 20, 30, 255}.data());
    ASSERT_TRUE(target && background);
    packed = makePicture(true);
    auto whole = makePicture(false);
    ASSERT_TRUE(packed->packed());
    const PackedCase view{"view", [](Renderer& r, const Texture* t) {
                              r.draw(placed(t, {0, 60, 120, 60}, Affine{1.5f, 0, 0, 2.5f, 0.5f, 0.5f}));
                          }};
    render(r, *target, packed.get(), *background, view);  // drawn packed first
    std::vector<uint8_t> red(8 * 6 * 4);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    for (auto* t : {packed.get(), whole.get()}) t->updateRegion(70, 80, 8, 6, red.data());  // in a gap
    EXPECT_FALSE(packed->packed());
    const eng::Image got = render(r, *target, packed.get(), *background, view);
    const eng::Image want = render(r, *target, whole.get(), *background, view);
    EXPECT_TRUE(got.rgba == want.rgba) << "both whole now";
    EXPECT_TRUE(gfxtest::near(gfxtest::px(got, int(0.5f + 74 * 1.5f), int(0.5f + 23 * 2.5f)), {255, 0, 0, 255}, 0));

    // update() of the whole picture does the same.
    packed = makePicture(true);
    ASSERT_TRUE(packed->packed());
    packed->update(picture().data());
    EXPECT_FALSE(packed->packed());
    r.setTarget(nullptr);
}

// A texture given to a shader as an input is stored whole: the shader samples it anywhere.
TEST(PackedTexture, AShaderInputIsStoredWhole) {
    GFX_REQUIRE_GL(64, 64);
    Shader s("#pragma header\nuniform sampler2D extra;\nvoid main() {\n#pragma body\n}\n");
    auto packed = makePicture(true);
    ASSERT_TRUE(packed && packed->packed());
    ASSERT_TRUE(s.setSampler("extra", packed));
    EXPECT_FALSE(packed->packed());
    r.setTarget(nullptr);
}

}  // namespace
