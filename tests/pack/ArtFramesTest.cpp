// Checks the generated pack's pictures and atlases against the art catalogue: every file decodes,
// atlases name an existing image, every frame lies inside it, every required frame exists, pixel
// art has no smoothed edges, and grids hold their cells.
#include "pack/ArtCatalogue.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

namespace art_catalogue {
// Compares what the catalogue demands with what the pack on disk holds. readFrames turns a
// descriptor of either format into one list of frames and reports the picture's name, loadRgba
// brings a picture into one fixed pixel layout, and the tests match names, rectangles and alpha
// values. The atlas test runs once per catalogue entry, while the others loop over their own
// lists. PrintTo sits in the namespace of AtlasReq because GoogleTest finds it there by
// argument-dependent lookup and then shows the file name in its messages.
inline void PrintTo(const AtlasReq& r, std::ostream* os) { *os << r.file; }
}  // namespace art_catalogue

namespace {

namespace fs = std::filesystem;
using art_catalogue::AtlasReq;

// Owns one SDL surface and frees it on destruction; it can be moved but not copied. The deleter is
// a function pointer, so it has to be supplied here for a default-made Surface to compile.
struct Surface {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s{nullptr, SDL_FreeSurface};
    explicit operator bool() const { return bool(s); }
};

// Decodes a PNG into 32-bit RGBA (null when it does not decode).
Surface loadRgba(const fs::path& p) {
    Surface out;
    SDL_Surface* raw = IMG_Load(p.c_str());
    if (!raw) return out;
    // RGBA32 lays the bytes out as R, G, B, A on any machine, which lets the tests read alpha at x
    // * 4 + 3. A failed conversion gives null and so an empty Surface, like a failed load.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    out.s.reset(conv);
    return out;
}

struct Frame {
    std::string name;
    int x, y, w, h;
    int frameX = 0, frameY = 0, frameW = 0, frameH = 0;  // the trimmed frame's place in its full size
};

// Reads Sparrow XML or packer TXT; on a format error, `error` explains.
std::vector<Frame> readFrames(const fs::path& desc, std::string* imagePath, std::string* error) {
    // The list can come back empty with no error set, for instance when a packer file cannot be
    // opened, so a caller has to look at the frames as well as at error.
    std::vector<Frame> out;
    if (desc.extension() == ".xml") {
        pugi::xml_document doc;
        auto res = doc.load_file(desc.c_str());
        if (!res) {
            *error = res.description();
            return out;
        }
        auto root = doc.child("TextureAtlas");
        if (!root) {
            *error = "no TextureAtlas";
            return out;
        }
        *imagePath = root.attribute("imagePath").as_string();
        // A missing position or size becomes -1, which the bounds checks reject, where 0 could
        // pass for a real position. A missing frameWidth or frameHeight falls back to the packed
        // size, as for an untrimmed frame.
        for (auto st : root.children("SubTexture"))
            out.push_back({st.attribute("name").as_string(), st.attribute("x").as_int(-1), st.attribute("y").as_int(-1),
                           st.attribute("width").as_int(-1), st.attribute("height").as_int(-1),
                           st.attribute("frameX").as_int(0), st.attribute("frameY").as_int(0),
                           st.attribute("frameWidth").as_int(st.attribute("width").as_int(-1)),
                           st.attribute("frameHeight").as_int(st.attribute("height").as_int(-1))});
        return out;
    }
    std::ifstream f(desc);
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty()) continue;
        Frame fr{};
        char name[256];
        // The name is the text before the first =, at most 255 characters plus the terminator.
        // "up_0000 = 0 20 30 40" gives "up_0000 ", whose closing blank is cut below, then x, y,
        // width and height. A longer name stops the scan before the = and counts as an error.
        if (std::sscanf(line.c_str(), "%255[^=]= %d %d %d %d", name, &fr.x, &fr.y, &fr.w, &fr.h) != 5) {
            *error = "bad packer line: " + line;
            return out;
        }
        fr.name = name;
        fr.frameW = fr.w;
        fr.frameH = fr.h;
        while (!fr.name.empty() && fr.name.back() == ' ') fr.name.pop_back();
        out.push_back(fr);
    }
    *imagePath = fs::path(desc).replace_extension(".png").filename().string();
    return out;
}

// Four digits are a minimum: 7 gives "0007" and 12345 stays whole. Sixteen bytes hold any 32-bit
// int with its sign.
std::string frameName(const std::string& prefix, int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", i);
    return prefix + buf;
}

class ArtFrames : public ::testing::TestWithParam<AtlasReq> {};

TEST_P(ArtFrames, AtlasHoldsRequiredFramesInsideItsImage) {
    const AtlasReq& req = GetParam();
    fs::path desc = testing_support::packDir() / req.file;
    ASSERT_TRUE(fs::exists(desc)) << desc;
    std::string imagePath, error;
    auto frames = readFrames(desc, &imagePath, &error);
    ASSERT_TRUE(error.empty()) << desc << ": " << error;
    ASSERT_FALSE(frames.empty()) << desc;
    fs::path png = desc.parent_path() / imagePath;
    Surface img = loadRgba(png);
    ASSERT_TRUE(img) << png << ": " << IMG_GetError();

    std::set<std::string> names;
    for (const auto& f : frames) {
        EXPECT_TRUE(names.insert(f.name).second) << "duplicate frame " << f.name;
        EXPECT_GE(f.x, 0) << f.name;
        EXPECT_GE(f.y, 0) << f.name;
        EXPECT_GT(f.w, 0) << f.name;
        EXPECT_GT(f.h, 0) << f.name;
        EXPECT_LE(f.x + f.w, img.s->w) << f.name << " leaves the image";
        EXPECT_LE(f.y + f.h, img.s->h) << f.name << " leaves the image";
    }
    for (const auto& a : req.anims) {
        if (a.indices.empty()) {
            // Taken by prefix: every frame whose name starts with it.
            int n = 0;
            for (const auto& f : frames) n += f.name.compare(0, a.prefix.size(), a.prefix) == 0;
            EXPECT_GE(n, a.minCount) << "frames starting with \"" << a.prefix << "\"";
        } else {
            for (int i : a.indices) EXPECT_TRUE(names.count(frameName(a.prefix, i))) << frameName(a.prefix, i);
        }
    }
    if (req.firstFrameWidth > 0) {
        EXPECT_EQ(frames.front().w, req.firstFrameWidth);
    }

    // Frames of a prefix must show something: a blank first frame would make a sprite vanish.
    for (const auto& a : req.anims) {
        auto it = std::find_if(frames.begin(), frames.end(), [&](const Frame& f) {
            return a.indices.empty() ? f.name.compare(0, a.prefix.size(), a.prefix) == 0
                                     : f.name == frameName(a.prefix, a.indices[0]);
        });
        // A missing frame has already failed in the loop above, so it is passed over here. A space
        // has nothing to show.
        if (it == frames.end() || a.prefix == "space") continue;
        bool inked = false;
        const auto* px = static_cast<const uint8_t*>(img.s->pixels);
        // The break leaves just the row; !inked in the outer condition ends the scan. Rows are
        // pitch bytes apart, which can be more than the width times 4.
        for (int y = it->y; y < it->y + it->h && !inked; ++y)
            for (int x = it->x; x < it->x + it->w; ++x)
                if (px[y * img.s->pitch + x * 4 + 3] > 0) {
                    inked = true;
                    break;
                }
        EXPECT_TRUE(inked) << it->name << " is empty";
    }

    if (req.pixel) {
        const auto* px = static_cast<const uint8_t*>(img.s->pixels);
        int partial = 0;
        for (int y = 0; y < img.s->h; ++y)
            for (int x = 0; x < img.s->w; ++x) {
                uint8_t a = px[y * img.s->pitch + x * 4 + 3];
                if (a != 0 && a != 255) ++partial;
            }
        EXPECT_EQ(partial, 0) << png << " has smoothed (partly transparent) pixels";
    }
}

// GoogleTest wants letters, digits and underscores here, and each name once.
// "assets/images/piss.xml" becomes "assets_images_piss_xml"; two paths that differ in punctuation
// alone would clash. The cast is needed because isalnum is undefined for negative char values.
std::string paramName(const ::testing::TestParamInfo<AtlasReq>& info) {
    std::string n = info.param.file;
    for (auto& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// atlases() is evaluated while tests are being registered, before any of them runs, so it must not
// depend on the pack.
INSTANTIATE_TEST_SUITE_P(Pack, ArtFrames, ::testing::ValuesIn(art_catalogue::atlases()), paramName);

TEST(ArtPictures, EveryPictureDecodes) {
    for (const auto& rel : art_catalogue::images()) {
        fs::path p = testing_support::packDir() / rel;
        Surface img = loadRgba(p);
        EXPECT_TRUE(img) << p;
        if (img) {
            EXPECT_GT(img.s->w, 0) << p;
            EXPECT_GT(img.s->h, 0) << p;
        }
    }
}

TEST(ArtPictures, GridsHoldWholeCells) {
    for (const auto& g : art_catalogue::grids()) {
        fs::path p = testing_support::packDir() / g.file;
        Surface img = loadRgba(p);
        ASSERT_TRUE(img) << p;
        EXPECT_EQ(img.s->w % g.cellW, 0) << p;
        EXPECT_EQ(img.s->h % g.cellH, 0) << p;
        EXPECT_GE((img.s->w / g.cellW) * (img.s->h / g.cellH), g.minCells) << p;
    }
}

TEST(ArtPictures, PackerListsHoldEnoughFrames) {
    for (const auto& [rel, count] : art_catalogue::packerCounts()) {
        std::string imagePath, error;
        auto frames = readFrames(testing_support::packDir() / rel, &imagePath, &error);
        EXPECT_TRUE(error.empty()) << rel << ": " << error;
        EXPECT_GE(int(frames.size()), count) << rel;
    }
}

TEST(ArtPictures, IconGridCellsUsedByCharactersAreDrawn) {
    // Cells 0-32 and 34 belong to characters; 33 is unused.
    Surface img = loadRgba(testing_support::packDir() / "assets/images/iconGrid.png");
    ASSERT_TRUE(img);
    const int cols = img.s->w / 150;
    const auto* px = static_cast<const uint8_t*>(img.s->pixels);
    for (int cell = 0; cell <= 34; ++cell) {
        if (cell == 33) continue;
        // Cells run left to right, then down. With 10 columns, cell 34 is column 4 of row 3, so
        // its corner lies at 600, 450.
        int cx = (cell % cols) * 150, cy = (cell / cols) * 150, opaque = 0;
        for (int y = cy; y < cy + 150; y += 3)
            for (int x = cx; x < cx + 150; x += 3) opaque += px[y * img.s->pitch + x * 4 + 3] > 128;
        // The head keeps to the middle 76 x 76 pixels (sampled every third pixel both ways).
        EXPECT_GT(opaque, 76 * 76 / 9 / 4) << "icon cell " << cell << " is nearly empty";
    }
}

}  // namespace

// The lane-named receptor frames (the layout screen's) show the same arrows as the play screen's
// receptors, which take up from "arrow static instance 4" and right from 3.
TEST(ArtPictures, LaneNamedReceptorFramesShareThePlayScreensArrows) {
    for (const char* rel : {"assets/shared/images/NOTE_assets.xml", "assets/images/NOTE_assets.xml"}) {
        SCOPED_TRACE(rel);
        std::string image, error;
        auto frames = readFrames(testing_support::packDir() / rel, &image, &error);
        ASSERT_TRUE(error.empty()) << error;
        // Returns a value, so it cannot use ASSERT, which returns nothing. ADD_FAILURE marks the
        // test as failed instead, and this keeps two missing frames from passing as equal empty
        // lists.
        auto rect = [&](const std::string& name) {
            for (const Frame& f : frames)
                if (f.name == name) return std::vector<int>{f.x, f.y, f.w, f.h};
            ADD_FAILURE() << "no frame " << name;
            return std::vector<int>{};
        };
        const std::pair<const char*, int> lanes[] = {
            {"arrowLEFT", 1}, {"arrowDOWN", 2}, {"arrowUP", 4}, {"arrowRIGHT", 3}};
        // For the up lane this compares "arrowUP0000" with "arrow static instance 40000": the same
        // packed rectangle means the same drawing.
        for (const auto& [lane, instance] : lanes)
            EXPECT_EQ(rect(frameName(lane, 0)), rect(frameName("arrow static instance " + std::to_string(instance), 0)))
                << lane;
    }
}

// Long animations are drawn on twos: every drawing holds for at least two consecutive frames, so the
// atlas stores about half as many drawings as the animation has frames. They must still move (enough
// distinct drawings), and a dance's two sides must not share a drawing (the sway reads left, then right).
TEST(ArtPictures, LongAnimationsHoldEachDrawingForTwoFrames) {
    struct Case {
        const char* file;
        const char* prefix;
        int frames;
        int minDrawings;
        int side;  // > 0: a dance whose sides are frames [0, side) and [side, 2 * side); later frames restart it
        const char* shot = nullptr;  // writes every frame, in rows, to this PNG in the output folder
    };
    const Case cases[] = {
        {"assets/shared/images/characters/BOYFRIEND.xml", "BF dies", 20, 6, 0, "held-bf-dies.png"},
        {"assets/shared/images/characters/BOYFRIEND.xml", "BF Dead confirm", 10, 4, 0, "held-bf-dead-confirm.png"},
        {"assets/shared/images/characters/BOYFRIEND.xml", "BF idle dance", 14, 3, 0},
        {"assets/images/characters/bfPixelsDEAD.xml", "BF Dies pixel", 16, 5, 0},
        {"assets/images/characters/bfPixelsDEAD.xml", "RETRY CONFIRM", 8, 3, 0},
        {"assets/images/characters/bfPixel.xml", "BF IDLE", 8, 3, 0},
        {"assets/shared/images/characters/DADDY_DEAREST.xml", "Dad idle dance", 12, 3, 0},
        {"assets/images/characters/mom_dad_christmas_assets.xml", "Parent Christmas Idle", 12, 3, 0},
        {"assets/images/characters/Pico_QZX_assetss.xml", "Pico Idle Dance", 12, 3, 0},
        {"assets/images/characters/quorvex.xml", "My mom", 12, 3, 0},
        {"assets/images/characters/spirit.txt", "idle spirit_", 8, 3, 0},
        {"assets/images/characters/GF_assets.xml", "GF Dancing Beat", 31, 8, 15, "held-gf-dance.png"},
        {"assets/images/characters/GF_assets.xml", "GF Dancing Beat Hair Landing", 12, 3, 0},
        {"assets/images/characters/gfCar.xml", "GF Dancing Beat Hair blowing CAR", 31, 8, 15},
        {"assets/images/characters/gfPixel.xml", "GF IDLE", 31, 8, 15},
        {"assets/images/gfDanceTitle.xml", "gfDance", 31, 8, 15},
        {"assets/week4/images/limo/limoDancer.xml", "bg dancer sketch PINK", 30, 8, 15},
        {"assets/images/characters/spooky_kids_assets.xml", "spooky dance idle", 15, 6, 8, "held-spooky-dance.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.prefix);
        std::string image, error;
        auto frames = readFrames(testing_support::packDir() / c.file, &image, &error);
        ASSERT_TRUE(error.empty()) << error;
        // The drawing of each frame: its packed rectangle.
        std::vector<Frame> anim;
        std::vector<std::tuple<int, int, int, int>> drawing;
        // Looks frames up by number, so their order in the file does not matter. The first missing
        // number ends the loop, so a gap shortens the list and fails the exact count below, as
        // does an extra frame.
        for (int i = 0;; ++i) {
            auto it = std::find_if(frames.begin(), frames.end(),
                                   [&](const Frame& f) { return f.name == frameName(c.prefix, i); });
            if (it == frames.end()) break;
            anim.push_back(*it);
            // The trim offsets are left out, so frames that show one packed picture at different
            // places count as the same drawing.
            drawing.emplace_back(it->x, it->y, it->w, it->h);
        }
        ASSERT_EQ(int(drawing.size()), c.frames);
        if (c.shot) {
            // Each frame at half its full size, in rows of 8, on a light grey ground.
            Surface sheet = loadRgba(testing_support::packDir() / fs::path(c.file).parent_path() / image);
            ASSERT_TRUE(sheet) << IMG_GetError();
            const int cw = anim[0].frameW / 2, ch = anim[0].frameH / 2;
            Surface grid;
            const int cols = std::min(8, c.frames), rows = (c.frames + 7) / 8;
            grid.s.reset(SDL_CreateRGBSurfaceWithFormat(0, cw * cols, ch * rows, 32, SDL_PIXELFORMAT_RGBA32));
            ASSERT_TRUE(grid);
            SDL_FillRect(grid.s.get(), nullptr, SDL_MapRGBA(grid.s->format, 0xD8, 0xD8, 0xD8, 0xFF));
            // Blending lets the grey ground show through clear pixels; a plain copy would
            // overwrite it with transparency.
            SDL_SetSurfaceBlendMode(sheet.s.get(), SDL_BLENDMODE_BLEND);
            for (int i = 0; i < c.frames; ++i) {
                const Frame& f = anim[i];
                // Frame 10 lands in column 2 of row 1. Subtracting frameX puts back the trimmed
                // margin: a frameX of -12 moves the picture 6 pixels right at half size.
                SDL_Rect from{f.x, f.y, f.w, f.h},
                    to{i % 8 * cw - f.frameX / 2, i / 8 * ch - f.frameY / 2, f.w / 2, f.h / 2};
                SDL_BlitScaled(sheet.s.get(), &from, grid.s.get(), &to);
            }
            EXPECT_EQ(IMG_SavePNG(grid.s.get(), (testing_support::outputDir() / c.shot).c_str()), 0) << IMG_GetError();
        }
        // With 31 frames and side 15, held is 30 and frame 30 must repeat frame 0. With 15 frames
        // and side 8, held is 15, so the second side has 7 frames and nothing restarts.
        const int held = c.side > 0 ? std::min(c.frames, 2 * c.side) : c.frames;
        for (int i = held; i < c.frames; ++i) EXPECT_EQ(drawing[i], drawing[0]) << "frame " << i << " restarts";
        // Walks over runs of equal drawings: A A B B B gives runs of 2 and 3. A run has at least
        // its own first frame, so start moves on each round and the loop ends. The last run before
        // held must also reach 2.
        for (int start = 0; start < held;) {
            int end = start;
            while (end < held && drawing[end] == drawing[start]) ++end;
            EXPECT_GE(end - start, 2) << "frame " << start << " holds its drawing for " << end - start << " frame(s)";
            start = end;
        }
        std::set<std::tuple<int, int, int, int>> distinct(drawing.begin(), drawing.begin() + held);
        EXPECT_GE(int(distinct.size()), c.minDrawings);
        if (c.side > 0) {
            // Checks the second side against the set of the first, wherever in the side a drawing
            // appears, so even a shared in-between pose fails.
            std::set<std::tuple<int, int, int, int>> first(drawing.begin(), drawing.begin() + c.side);
            for (int i = c.side; i < held; ++i) EXPECT_FALSE(first.count(drawing[i])) << "frame " << i;
        }
    }
}
