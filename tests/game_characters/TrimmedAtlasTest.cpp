// Character atlases store each frame cut to its ink. Every pose of every character, flipped and
// not, must show exactly the pixels of the same atlas laid out uncut (each frame at its full size),
// and keep the frame sizes the character table gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "Character.h"
#include "CharacterTestSupport.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxGraphic.h"
#include "flixel/FlxState.h"
#include "gfx/BitmapData.h"
#include "gfx/Window.h"
#include "support/SteppedGame.h"

namespace {

constexpr double kFrame = 1000.0 / 120.0;
// The canvas: kCols x kRows cells of kCell. A page (half the rows, the other half flipped) holds fewer
// drawings than the largest atlas (BOYFRIEND's 40), so paging is checked too.
constexpr int kCell = 96, kCols = 12, kRows = 6;

// The same frames, each copied into an uncut cell of its full size (a gap of 2 px between cells).
std::shared_ptr<FlxFramesCollection> uncut(const FlxFramesCollection& cut, const std::string& key) {
    const openfl::BitmapData& src = *cut.parent->bitmap();
    using Rect = std::tuple<double, double, double, double, double, double>;
    std::map<Rect, FlxRect> cells;  // identical frames share one cell, as in the cut atlas
    double x = 0, y = 0, rowH = 0, sheetW = 0;
    const double limit = 4096;
    std::vector<std::pair<Rect, FlxPoint>> order;
    for (const FlxFrame& f : cut.frames) {
        Rect k{f.frame.x, f.frame.y, f.frame.width, f.frame.height, f.offset.x, f.offset.y};
        if (cells.count(k)) continue;
        if (x + f.sourceSize.x > limit) x = 0, y += rowH + 2, rowH = 0;
        cells[k] = FlxRect(x, y, f.sourceSize.x, f.sourceSize.y);
        x += f.sourceSize.x + 2;
        rowH = std::max(rowH, f.sourceSize.y);
        sheetW = std::max(sheetW, x);
    }
    auto bmp = std::make_shared<openfl::BitmapData>(int(sheetW), int(y + rowH), true, 0);
    std::string xml = "<TextureAtlas imagePath=\"uncut.png\">";
    for (const FlxFrame& f : cut.frames) {
        Rect k{f.frame.x, f.frame.y, f.frame.width, f.frame.height, f.offset.x, f.offset.y};
        const FlxRect& c = cells[k];
        bmp->copyPixels(src, openfl::Rectangle{f.frame.x, f.frame.y, f.frame.width, f.frame.height},
                        openfl::Point{c.x + f.offset.x, c.y + f.offset.y});
        char buf[256];
        std::snprintf(buf, sizeof buf, "<SubTexture name=\"%s\" x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"/>",
                      f.name.c_str(), c.x, c.y, c.width, c.height);
        xml += buf;
    }
    xml += "</TextureAtlas>";
    auto graphic = FlxG::bitmap.add(bmp, false, key + "-uncut");
    return FlxAtlasFrames::fromSparrow(graphic, xml);
}

}  // namespace

TEST(CharacterAtlas, CutFramesShowTheSamePixelsAsUncutOnes) {
    REQUIRE_PACK();
    // Spirit's atlas is a packer sheet, which cannot describe frames cut to their ink.
    std::vector<std::string> ids;
    for (const std::string& id : character_test::kIds)
        if (id != "spirit") ids.push_back(id);
    const int W = kCell * kCols, H = kCell * kRows;
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    auto screen = std::make_shared<FlxState>();
    auto game = testing_support::makeSteppedGame([screen] { return screen; }, W, H);
    game->step(kFrame);
    FlxG::camera->bgColor = FlxColor(0xFF000000u);

    int compared = 0, cutFrames = 0;
    for (const std::string& id : ids) {
        auto c = std::make_shared<Character>(0, 0, id);
        ASSERT_TRUE(c->frames()) << id;
        const FlxFramesCollection& cut = *c->frames();
        for (const FlxFrame& f : cut.frames)
            if (f.frame.width < f.sourceSize.x || f.frame.height < f.sourceSize.y) ++cutFrames;
        auto whole = uncut(cut, id);
        ASSERT_EQ(whole->numFrames(), cut.numFrames()) << id;

        // Each page shows a run of frames, flipped cells on the lower half. Smoothed characters are
        // scaled into small cells (texture coordinates then differ by rounding only: a step of at most
        // 2 levels); pixel characters, sampled without smoothing, are drawn unscaled and must match
        // exactly.
        const bool smooth = c->antialiasing;
        double largest = 0;
        for (const FlxFrame& f : cut.frames) largest = std::max({largest, f.sourceSize.x, f.sourceSize.y});
        const int cellSize = smooth ? kCell : int(largest) + 4;
        const int cols = W / cellSize, rows = std::max(1, (H / 2) / cellSize);
        ASSERT_GT(cols, 0) << id;
        const int tolerance = smooth ? 2 : 0;
        const int perPage = cols * rows;
        // Frames that share a stored rectangle show the same pixels: each distinct one is drawn once.
        std::vector<int> distinct;
        std::map<std::tuple<double, double, double, double>, int> seen;
        for (int i = 0; i < cut.numFrames(); ++i) {
            const FlxRect& r = cut.frames[size_t(i)].frame;
            if (seen.emplace(std::make_tuple(r.x, r.y, r.width, r.height), i).second) distinct.push_back(i);
        }
        for (int first = 0; first < int(distinct.size()); first += perPage) {
            std::vector<uint8_t> shots[2];
            for (int side = 0; side < 2; ++side) {
                screen->clear();
                for (int n = first; n < std::min(int(distinct.size()), first + perPage); ++n) {
                    const int i = distinct[size_t(n)];
                    for (int flip = 0; flip < 2; ++flip) {
                        auto s = std::make_shared<FlxSprite>();
                        s->setFrames(side == 0 ? c->frames() : whole);
                        s->animation.setFrameIndex(i);
                        const FlxFrame* f = cut.getByIndex(i);
                        ASSERT_EQ(s->frameWidth, int(f->sourceSize.x)) << id << " " << f->name;
                        double k = smooth ? (kCell - 4.0) / std::max(f->sourceSize.x, f->sourceSize.y) : 1.0;
                        s->scale.set(k, k);
                        s->updateHitbox();
                        s->flipX = flip == 1;
                        s->antialiasing = smooth;
                        int cell = n - first;
                        s->x = (cell % cols) * cellSize + 2;
                        s->y = ((cell / cols) + flip * rows) * cellSize + 2;
                        screen->add(s);
                    }
                }
                game->step(kFrame);
                shots[side] = game->readPixels();
            }
            ASSERT_EQ(shots[0].size(), shots[1].size());
            int worst = 0;
            size_t differing = 0;
            for (size_t p = 0; p < shots[0].size(); ++p) {
                int d = std::abs(int(shots[0][p]) - int(shots[1][p]));
                worst = std::max(worst, d);
                if (d > tolerance) ++differing;
            }
            EXPECT_EQ(differing, 0u) << id << " frames from " << first << ", largest difference " << worst;
            if (first == 0 && id == "bf") {
                game->savePNG((testing_support::outputDir() / "trimmed-atlas-bf.png").string());
            }
            ++compared;
        }
        screen->clear();
    }
    EXPECT_GT(compared, int(ids.size()));
    EXPECT_GT(cutFrames, 0) << "no character atlas is cut to its ink";
    game.reset();
}
