// Play-screen pictures: notes and receptors, pixel note sheets, splashes, health bar and icons,
// countdown, judgements and digits, the bitmap font, pause screen, dialogue boxes and portraits,
// and the loading screen.
#include "ArtJobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace art {

namespace {

// Draws the play-screen art with cairo and writes it as single images, fixed grids or named-frame
// atlases. The one entry point appends named jobs to a list, and nothing is drawn until a job's
// callable runs. Atlas builders add frames through small drawing callbacks and must call
// writeSparrow last, once all their frames have been added. Notes, pixel arrows, splashes and the
// loading art share lane-indexed colours, and most outlines share one ink colour. Heads for icons,
// portraits and loading pictures come from a look plus a pose handed to the shared head drawing.
const Rgba kLane[4] = {hex(0xC24B99), hex(0x00FFFF), hex(0x12FA05), hex(0xF9393F)};
// Both palettes are indexed by lane (0 left, 1 down, 2 up, 3 right), as are kDirWord and kColour.
// Reordering one table without the others would give a lane another lane's colour or frame name.
const Rgba kPissLane[4] = {hex(0xF2A0D8), hex(0xF8E070), hex(0xFFB040), hex(0xFF70A0)};
const Rgba kInk = hex(0x0E0B16);
// A health icon's head stays in the middle 76 x 76 pixels of its 150-pixel cell. The icons are centred
// on the health bar and bump to 1.2 times their size on each beat; the score line stands 46 pixels
// below the bar's middle (above it in downscroll), so a head of this size never covers it.
const double kIconMargin = 37;
const char* kDirWord[4] = {"left", "down", "up", "right"};
const char* kColour[4] = {"purple", "blue", "green", "red"};
const std::vector<std::string> kNoLib = {""};

// Chunky arrow pointing in lane direction d (0 left, 1 down, 2 up, 3 right), centred, radius r.
void arrowPath(cairo_t* cr, double cx, double cy, double r, int d) {
    // The points below describe an arrow pointing up, since y grows downwards in cairo, so lane 2
    // needs no turn. Positive angles turn clockwise on screen: a quarter turn gives right, a
    // negative quarter turn left, a half turn down.
    static const double rot[4] = {-M_PI / 2, M_PI, 0, M_PI / 2};
    // Points are in units of r. The farthest corner lies about 0.97 from the centre, so the bare
    // path stays within radius r and only the stroke can reach past it.
    static const double pts[][2] = {{0, -0.95},    {0.92, -0.02},  {0.44, -0.02}, {0.44, 0.86},
                                    {-0.44, 0.86}, {-0.44, -0.02}, {-0.92, -0.02}};
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rot[d]);
    // Drops any path left on the context, so the caller's next fill covers the arrow alone.
    cairo_new_path(cr);
    for (int i = 0; i < 7; ++i) {
        if (i == 0)
            cairo_move_to(cr, pts[i][0] * r, pts[i][1] * r);
        else
            cairo_line_to(cr, pts[i][0] * r, pts[i][1] * r);
    }
    cairo_close_path(cr);
    // The path is not part of cairo's saved state, so it survives this restore with its points
    // already rotated. The caller then fills or strokes it under its own transform, with line
    // widths unaffected.
    cairo_restore(cr);
}

// Draws back to front: optional glow, outlined body, then a thin inner contour. The context is not
// saved here, so line join, line width and colour stay changed after the call.
void drawArrow(cairo_t* cr, double cx, double cy, double r, int d, Rgba fill, double lw, double glow = 0) {
    if (glow > 0) {
        // Glow layers run from the largest to the smallest and overlap, so white builds up towards
        // the arrow. With glow 1 the radii are 1.48, 1.36, 1.24 and 1.12 times r, and where all
        // four overlap the coverage is 1 - 0.88^4, about 0.4.
        for (int k = 4; k >= 1; --k) {
            arrowPath(cr, cx, cy, r * (1 + glow * 0.12 * k), d);
            setColor(cr, Rgba{1, 1, 1, 0.12});
            cairo_fill(cr);
        }
    }
    arrowPath(cr, cx, cy, r, d);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    fillStroke(cr, fill, lw, kInk);
    // A smaller copy of the arrow is stroked and not filled, which leaves a highlight line inside
    // the body. At lw 9 that line is about 4 pixels wide.
    arrowPath(cr, cx, cy, r * 0.62, d);
    cairo_set_line_width(cr, lw * 0.45);
    setColor(cr, shade(fill, 1.45));
    cairo_stroke(cr);
}

// Builds a whole note sheet. With piss set, the sheet holds just the static, press and confirm
// sequences, without scroll notes, holds or the arrowLEFT-style names, and takes its lane colours
// from the second palette.
void noteAssets(const PackPaths& P, const std::vector<std::string>& libs, bool piss, const std::string& key) {
    // The callbacks below copy this pointer, not the colours. That works because both palettes
    // have static lifetime.
    const Rgba* lane = piss ? kPissLane : kLane;
    Atlas a;
    const int S = 160;
    if (!piss) {
        // Scroll notes first: the first frame (160 px wide) sets the note's size.
        const char* order[4] = {"green", "red", "blue", "purple"};
        // Must stay in step with the colour list above: green is lane 2, red 3, blue 1, purple 0.
        // The list is in frame order, not lane order.
        const int laneOf[4] = {2, 3, 1, 0};
        for (int k = 0; k < 4; ++k) {
            int l = laneOf[k];
            a.add(frameName(std::string(order[k]) + " instance 1", 0), S, S, "note" + std::to_string(l),
                  [=](cairo_t* cr) { drawArrow(cr, S / 2.0, S / 2.0, 72, l, lane[l], 9); });
        }
        for (int l = 0; l < 4; ++l) {
            // Lane 0 departs from the pattern of the other three in both spelling and word order.
            // The text is written to the sheet as the frame's name, so tidying it would rename the
            // frame.
            std::string end = l == 0 ? "pruple end hold instance 1" : std::string(kColour[l]) + " hold end instance 1";
            // The outline starts above the frame, so the cap's top edge (where it meets the last
            // piece) has no ink line.
            a.add(frameName(end, 0), 52, 64, "", [=](cairo_t* cr) {
                cairo_move_to(cr, 8, -4);
                cairo_line_to(cr, 44, -4);
                cairo_line_to(cr, 44, 40);
                cairo_curve_to(cr, 44, 62, 8, 62, 8, 40);
                cairo_close_path(cr);
                fillStroke(cr, lane[l], 5, kInk);
                // The highlight strip has the same x range (18 to 26) here and in the hold piece,
                // and starts at the frame's top, so it runs on unbroken where the two meet.
                cairo_rectangle(cr, 18, 0, 8, 44);
                setColor(cr, shade(lane[l], 1.5));
                cairo_fill(cr);
            });
            a.add(frameName(std::string(kColour[l]) + " hold piece instance 1", 0), 52, 44, "", [=](cairo_t* cr) {
                // Starts 4 pixels above the 44-pixel frame and ends 4 below it. The stroke reaches
                // only 2.5 pixels inwards, so the horizontal ink lines fall outside and stacked
                // pieces show ink along their sides alone.
                cairo_rectangle(cr, 8, -4, 36, 52);
                fillStroke(cr, lane[l], 5, kInk);
                cairo_rectangle(cr, 18, 0, 8, 44);
                setColor(cr, shade(lane[l], 1.5));
                cairo_fill(cr);
            });
        }
    }
    const Rgba grey = hex(0x87A3AD);
    // The receptors take lane 2 (up) from "arrow static instance 4" and lane 3 (right) from 3. The
    // lane-named sequences share those frames: "arrowUP" the frame of instance 4, "arrowRIGHT" of 3
    // (the swap is its own inverse).
    static const int kStaticDir[4] = {0, 1, 3, 2};
    for (int l = 0; l < 4; ++l) {
        a.addSeq(
            "arrow static instance " + std::to_string(l + 1), 1, S, S,
            [=](int) { return "static" + std::to_string(l); },
            [=](cairo_t* cr, int) { drawArrow(cr, S / 2.0, S / 2.0, 72, kStaticDir[l], grey, 9); });
        if (!piss) {
            static const char* up[4] = {"arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"};
            // The key must name the same picture as the callback draws. For arrowUP, l is 2, the
            // key is static3 and the arrow points in direction 2; instance 4 also has key static3
            // and direction kStaticDir[3] = 2. Changing one of the two drawings alone would break
            // the sharing.
            a.addSeq(
                up[l], 1, S, S, [=](int) { return "static" + std::to_string(kStaticDir[l]); },
                [=](cairo_t* cr, int) { drawArrow(cr, S / 2.0, S / 2.0, 72, l, grey, 9); });
        }
    }
    for (int l = 0; l < 4; ++l) {
        a.addSeq(
            std::string(kDirWord[l]) + " press instance 1", 4, S, S,
            [=](int i) { return "press" + std::to_string(l) + "_" + std::to_string(i); },
            [=](cairo_t* cr, int i) {
                // Over the four frames the arrow grows from radius 64 to 71.5 while the lane
                // colour's share of the mix rises from 0.45 to 0.75.
                double r = 64 + i * 2.5;
                drawArrow(cr, S / 2.0, S / 2.0, r, l, mix(grey, lane[l], 0.45 + 0.1 * i), 8);
            });
        // Confirm frames are 60 pixels larger than the others to leave room for the glow, so the
        // arrow is centred at 110 instead of 80.
        a.addSeq(
            std::string(kDirWord[l]) + " confirm instance 1", 4, S + 60, S + 60,
            [=](int i) { return "confirm" + std::to_string(l) + "_" + std::to_string(i); },
            [=](cairo_t* cr, int i) {
                // The first frame is the tightest fit: radius 78 with glow 1 gives an outer layer
                // of 78 * 1.48 = 115.4, whose tip lies 0.95 of that, 109.7 pixels, from the centre
                // of a frame with 110 to spare. A larger radius or glow would be cut off.
                double r = 78 - i * 2;
                drawArrow(cr, (S + 60) / 2.0, (S + 60) / 2.0, r, l, shade(lane[l], 1.25 - 0.06 * i), 9, 1.0 - i * 0.2);
            });
    }
    a.writeSparrow(P.images(libs, key));
}

void pixelArrows(const PackPaths& P) {
    // 4 columns x 5 rows of 17 px: static, notes, pressed, confirm, confirm bright.
    writeGrid(P.images({"week6", "shared", ""}, "weeb/pixelUI/arrows-pixels"), 17, 17, 4, 20, true,
              [](cairo_t* cr, int i) {
                  // Cells are numbered along the rows, so the remainder is the lane and the
                  // quotient the row: cell 14 is lane 2 in row 3.
                  int l = i % 4, row = i / 4;
                  // Rows 1 and 3 both fall through to the plain lane colour. They differ in size
                  // alone, since rows 3 and 4 use the larger radius.
                  Rgba c = row == 0   ? hex(0x87A3AD)
                           : row == 2 ? mix(hex(0x87A3AD), kLane[l], 0.5)
                           : row == 4 ? shade(kLane[l], 1.4)
                                      : kLane[l];
                  drawArrow(cr, 8.5, 8.5, row >= 3 ? 8.2 : 7.4, l, c, 1.5);
              });
    writeGrid(P.images({"week6"}, "weeb/pixelUI/arrowEnds"), 7, 6, 4, 8, true, [](cairo_t* cr, int i) {
        int l = i % 4;
        // The first four cells fill the full 6-pixel height, so they can be stacked without a gap.
        // The last four stop at 4 with colour down to 3, which leaves one row of ink closing the
        // tail.
        cairo_rectangle(cr, 1, 0, 5, i < 4 ? 6 : 4);
        setColor(cr, kInk);
        cairo_fill(cr);
        cairo_rectangle(cr, 2, 0, 3, i < 4 ? 6 : 3);
        setColor(cr, kLane[l]);
        cairo_fill(cr);
    });
}

// The lane pointer must refer to four colours that outlive the frame callbacks, because they copy
// the pointer and not the palette.
void splashes(const PackPaths& P, const std::string& key, const Rgba* lane) {
    Atlas a;
    // Names run in lane order, first variant then second, so n % 4 picks the colour and n / 4 the
    // shape. The double space in the first blue name is part of the frame's name.
    const char* names[8] = {"note impact 1 purple", "note impact 1  blue", "note impact 1 green", "note impact 1 red",
                            "note impact 2 purple", "note impact 2 blue",  "note impact 2 green", "note impact 2 red"};
    for (int n = 0; n < 8; ++n) {
        int l = n % 4, v = n / 4;
        a.addSeq(names[n], 4, 220, 220, nullptr, [=](cairo_t* cr, int i) {
            // Runs 0.25, 0.5, 0.75, 1, so the first frame already shows an opened burst.
            double t = (i + 1) / 4.0;
            int spikes = v ? 7 : 5;
            cairo_translate(cr, 110, 110);
            cairo_rotate(cr, v * 0.4 + i * 0.12);
            for (int s = 0; s < spikes; ++s) {
                double ang = 2 * M_PI * s / spikes;
                // Spikes move outwards and get shorter. In the last frame they span 80 to 100
                // pixels from the centre, inside the 110 available, whatever the rotation.
                double r0 = 30 + 50 * t, r1 = r0 + 40 * (1 - t * 0.5);
                cairo_move_to(cr, std::cos(ang - 0.18) * r0, std::sin(ang - 0.18) * r0);
                cairo_line_to(cr, std::cos(ang) * r1, std::sin(ang) * r1);
                cairo_line_to(cr, std::cos(ang + 0.18) * r0, std::sin(ang + 0.18) * r0);
                cairo_close_path(cr);
            }
            Rgba c = lane[l];
            // The burst fades from 0.85 to 0.4 opacity, while the white ring below reaches 0 in
            // the last frame and so is gone before the spikes are.
            c.a = 1 - t * 0.6;
            setColor(cr, c);
            cairo_fill(cr);
            ellipsePath(cr, 0, 0, 26 + 40 * t, 26 + 40 * t);
            cairo_set_line_width(cr, 10 * (1 - t) + 2);
            setColor(cr, Rgba{1, 1, 1, 0.8 * (1 - t)});
            cairo_stroke(cr);
        });
    }
    a.writeSparrow(P.images(kNoLib, key));
}

// Big outlined word pictures (countdown, judgements); pixel variants are drawn small and blocky.
void wordImage(const PackPaths& P, const std::string& key, const std::string& word, Rgba fill, bool pixel, double size,
               const std::vector<std::string>& libs = {""}) {
    // The size follows from the character count, not the letters' real widths, so words of equal
    // length get equal pictures. One character at size 90 gives 118.8 by 130.5, cut to 118 by 130.
    double w = size * 0.72 * word.size() + size * 0.6, h = size * 1.45;
    writeImage(P.images(libs, key), int(w), int(h), pixel, [=](cairo_t* cr) {
        if (pixel) {
            // Turns off smoothing for text, which has its own setting in the font options. cairo
            // copies the options, so they can be destroyed straight after being set.
            cairo_font_options_t* fo = cairo_font_options_create();
            cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
            cairo_set_font_options(cr, fo);
            cairo_font_options_destroy(fo);
        }
        // Wide letters can exceed the estimated width, so the font steps down by one until the
        // word fits with 0.2 of the size free on either side. For one character at size 90 the
        // limit is 118.8 - 36 = 82.8 pixels. The steps stop once the size is 4 or less, so the
        // loop ends even if nothing fits.
        double fs = size;
        while (textWidth(cr, word, fs, true) > w - size * 0.4 && fs > 4) fs -= 1;
        text(cr, word, w / 2, h * 0.72, fs, true, fill, kInk, pixel ? 1 : size * 0.09);
        // A lighter copy without outline, moved slightly up and left, lets the first copy show as
        // a darker lower right edge. Pixel words skip it, as the shift would be under one pixel at
        // their sizes.
        if (!pixel) text(cr, word, w / 2 - size * 0.03, h * 0.72 - size * 0.04, fs, true, shade(fill, 1.3), kInk, 0);
    });
}

// Each digit is a single character, so all ten pictures of a style share one size, and a changing
// number keeps its spacing.
void digits(const PackPaths& P) {
    for (int d = 0; d < 10; ++d) {
        wordImage(P, "num" + std::to_string(d), std::to_string(d), hex(0xFFFFFF), false, 90);
        wordImage(P, "weeb/pixelUI/num" + std::to_string(d) + "-pixel", std::to_string(d), hex(0xFFFFFF), true, 10);
    }
}

void healthBar(const PackPaths& P) {
    writeImage(P.images({"", "shared"}, "healthBar"), 601, 19, false, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 601, 19);
        setColor(cr, hex(0x000000));
        cairo_fill(cr);
        // Leaves a 4-pixel black frame on all sides: 4 + 593 + 4 = 601 and 4 + 11 + 4 = 19.
        cairo_rectangle(cr, 4, 4, 593, 11);
        setColor(cr, hex(0x30303A));
        cairo_fill(cr);
    });
}

void staticNoise(const PackPaths& P) {
    Atlas a;
    a.addSeq("static", 4, 640, 360, nullptr, [](cairo_t* cr, int f) {
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 160; ++x) {
                // x + y * 160 gives each block of the 160 by 90 field its own index, and the frame
                // number changes the second argument, so the frames do not repeat one pattern.
                // Blocks are 4 pixels wide and high, which fills 640 by 360.
                double v = noise(x + y * 160, f + 7);
                cairo_rectangle(cr, x * 4, y * 4, 4, 4);
                // Reduces the noise to four grey levels: for v from 0 up to just under 1 the
                // results are 0, 1/3, 2/3 and 1. For example 0.6 gives floor(2.4) / 3 = 2/3.
                double g = std::floor(v * 4) / 3;
                cairo_set_source_rgba(cr, g, g, g, 0.55);
                cairo_fill(cr);
            }
    });
    a.writeSparrow(P.images(kNoLib, "Quorvex/game/static"));
}

// Draws `figure` in a square cell of `cell` pixels, shrunk and moved only as far as needed for its
// ink to stay `margin` pixels inside the cell. The figure is drawn once into a recording to measure
// it; `figure(cr, true)` draws the shape for that measure (without paints that have no bounds).
void drawInsideCell(cairo_t* cr, double cell, double margin, const std::function<void(cairo_t*, bool)>& figure) {
    // Null extents make the recording unbounded, so ink outside the cell is measured too instead
    // of being clipped away.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* rc = cairo_create(rec);
    figure(rc, true);
    cairo_destroy(rc);
    double bx, by, bw, bh;
    cairo_recording_surface_ink_extents(rec, &bx, &by, &bw, &bh);
    cairo_surface_destroy(rec);
    const double room = cell - 2 * margin;
    // Never enlarges. In a 150-pixel cell with margin 37 the room is 76, so ink 95 wide and 80
    // high gives min(1, 0.8, 0.95) = 0.8. A figure without ink keeps scale 1, which also avoids
    // dividing by zero.
    const double k = bw > 0 && bh > 0 ? std::min({1.0, room / bw, room / bh}) : 1.0;
    // Keeps the ink's own centre when it already fits, and otherwise moves it just to the nearest
    // limit. In the example above half the width is 95 * 0.8 / 2 = 38, so both limits are 75 and
    // the figure ends up centred.
    auto inside = [&](double centre, double size) {
        const double half = size * k / 2;
        return std::clamp(centre, margin + half, cell - margin - half);
    };
    const double cx = bx + bw / 2, cy = by + bh / 2;
    cairo_save(cr);
    // Transforms apply to the drawing in reverse order of the calls: the ink's centre goes to the
    // origin, is scaled there, then moves to its place. When nothing needs fixing the three cancel
    // out.
    cairo_translate(cr, inside(cx, bw), inside(cy, bh));
    cairo_scale(cr, k, k);
    cairo_translate(cr, -cx, -cy);
    figure(cr, false);
    cairo_restore(cr);
}

// Health icons: one head per cell (normal, losing, and for some ids a winning cell), each kept
// kIconMargin pixels inside its 150-pixel cell.
void iconGrid(const PackPaths& P) {
    // A null id marks a cell that stays blank.
    struct Cell {
        const char* id;
        int mood;
    };  // mood 0 normal, 1 losing, 2 winning
    std::vector<Cell> cells(40, Cell{nullptr, 0});
    // The mood is the index's position in the list, so {30, 31, 32} means normal, losing, winning,
    // and a single index gives only the normal head. Indices must be below 40, since the vector
    // access is unchecked, and a repeated index replaces the earlier entry.
    auto put = [&](const char* id, std::initializer_list<int> idx) {
        int m = 0;
        for (int i : idx) cells[i] = {id, m++};
    };
    put("bf", {0, 1});
    put("spooky", {2, 3});
    put("pico", {4, 5});
    put("mom", {6, 7});
    put("tankman", {8, 9});
    put("face", {10, 11});
    put("dad", {12, 13});
    put("bf-old", {14, 15});
    put("gf", {16});
    put("parents-christmas", {17, 18});
    put("monster", {19, 20});
    put("bf-pixel", {21});
    put("senpai", {22});
    put("spirit", {23});
    put("quorvex", {24, 25});
    put("quorvexBroken", {26, 27});
    put("ragequorvex", {28, 29});
    put("quorvex2", {30, 31, 32});
    put("quossel", {34});
    // Ten columns, 40 cells, with the callback's i the same index as in the table above. The
    // numbers skipped there (33 and 35 to 39) come out as empty cells.
    writeGrid(P.images({""}, "iconGrid"), 150, 150, 10, 40, false, [cells](cairo_t* cr, int i) {
        const Cell c = cells[i];
        if (!c.id) return;
        std::string id = c.id;
        Pose p;
        p.gazeX = 1;
        if (c.mood == 1) {
            p.eyes = Eyes::Sad;
            p.mouth = Mouth::Frown;
            p.tint = hex(0x4A2C90, 0.25);
        }
        if (c.mood == 2) {
            p.eyes = Eyes::Closed;
            p.mouth = Mouth::Grin;
        }
        // `shape`: without the mood's tint, whose paint over the group would have no bounds.
        auto head = [&](cairo_t* to, bool shape, const std::string& look, double x, double y, double s) {
            Look lk = castLook(look);
            lk.facingLeft = false;  // icons face the opponent's way; the game flips the player's
            // Works on a copy, so changes for one head do not carry over to the second head of a
            // shared cell or from the measuring pass to the real one.
            Pose pp = p;
            if (shape) pp.tint = Rgba{0, 0, 0, 0};
            if (look == "spirit") pp.eyes = Eyes::Glow;
            if (look == "senpai" && c.mood == 1) pp.eyes = Eyes::Angry;
            cairo_save(to);
            cairo_translate(to, x, y);
            cairo_scale(to, s, s);
            drawHeadOnly(to, lk, pp);
            cairo_restore(to);
        };
        bool pixel = id == "bf-pixel" || id == "senpai" || id == "spirit";
        if (pixel) {
            // Blocky: draw small without antialiasing, then enlarge with nearest filtering.
            cairo_surface_t* small = newSurface(25, 25);
            cairo_t* sc = cairo_create(small);
            cairo_set_antialias(sc, CAIRO_ANTIALIAS_NONE);
            Look lk = castLook(id == "bf-pixel" ? "bf" : id);
            lk.facingLeft = false;
            // Drawn at scale 0.19, an outline of 6 comes to about 1.1 small pixels, enough to
            // remain visible without antialiasing.
            lk.outline = 6;
            Pose pp = p;
            if (id == "spirit") pp.eyes = Eyes::Glow;
            // A whole small pixel of margin: without antialiasing a pixel lights when its centre is covered.
            drawInsideCell(sc, 25, 1, [&](cairo_t* to, bool) {
                cairo_translate(to, 12.5, 15);
                cairo_scale(to, 0.19, 0.19);
                drawHeadOnly(to, lk, pp);
            });
            cairo_destroy(sc);
            // Enlarged three times into the cell's middle, inside the same margin as the other heads.
            cairo_translate(cr, 75 - 12.5 * 3, 75 - 12.5 * 3);
            // The 25-pixel picture becomes 75 pixels and spans 37.5 to 112.5 in the cell, just
            // within kIconMargin before its own one-pixel margin is counted.
            cairo_scale(cr, 3, 3);
            cairo_set_source_surface(cr, small, 0, 0);
            // The filter belongs to the source pattern, so it has to be set after the surface
            // becomes the source and before painting. The default filter would blur the blocks.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            // Drops only this function's reference. The context still holds its own for as long as
            // the surface is its source.
            cairo_surface_destroy(small);
            return;
        }
        // A figure that would reach past the cell's edge (long hair hangs low) is shrunk into it.
        auto figure = [&](cairo_t* to, bool shape) {
            if (id == "spooky") {
                head(to, shape, "pump", 48, 90, 0.95);
                head(to, shape, "skid", 104, 88, 0.95);
            } else if (id == "parents-christmas") {
                head(to, shape, "parents-dad", 50, 92, 0.8);
                head(to, shape, "parents-mom", 104, 94, 0.8);
            } else
                head(to, shape, id, 75, 92, 1.05);
            // The crack is part of the figure, so it counts in the measured ink and shrinks and
            // moves along with the head. Drawn afterwards, it would no longer line up.
            if (id == "quorvexBroken") {
                cairo_move_to(to, 60, 30);
                cairo_line_to(to, 78, 62);
                cairo_line_to(to, 66, 80);
                cairo_line_to(to, 88, 118);
                cairo_set_line_width(to, 5);
                setColor(to, kInk);
                cairo_stroke(to);
            }
        };
        drawInsideCell(cr, 150, kIconMargin, figure);
    });
}

// Bitmap font: "L bold", "l lowercase", "L capital", digits, symbols; 3 wobble frames each.
// The bold letters set the menus' rows, one letter after the other at the frame's width (a space
// adds 40 pixels); a row may start as far right as x 130, and the longest rows the menus show
// ("replay-Winter Horrorland- NORMAL", "Deuteranopia support OFF") must end inside the window, so
// the bold letters are set at 50 pixels, drawn 0.8 as wide, with 6 pixels of room for the outline.
const double kBoldSize = 50, kBoldCondense = 0.8;

void alphabet(const PackPaths& P) {
    Atlas a;
    auto glyph = [&](const std::string& prefix, const std::string& ch, bool bold, double size, int h, double lift) {
        // The frame's width must be known before the frames are added, so the character is first
        // measured on a throwaway surface.
        cairo_surface_t* probe = newSurface(4, 4);
        cairo_t* pc = cairo_create(probe);
        // A letter measuring 40 pixels gives int(40 * 0.8) + 6 = 38. The lower limits, 18 here and
        // 20 for plain glyphs, keep thin characters from getting very narrow frames.
        int w = bold ? std::max(18, int(textWidth(pc, ch, size, true) * kBoldCondense) + 6)
                     : std::max(20, int(textWidth(pc, ch, size, true)) + 8);
        cairo_destroy(pc);
        cairo_surface_destroy(probe);
        a.addSeq(prefix, 3, w, h, nullptr, [=](cairo_t* cr, int i) {
            // The wobble: frame 0 is at rest, frame 1 sits 1.5 pixels higher, frame 2 one pixel
            // lower and one to the right.
            double dy = (i == 1 ? -1.5 : i == 2 ? 1.0 : 0), dx = (i == 2 ? 1.0 : 0);
            if (bold) {
                // Moving to the frame's middle before scaling lets the text be drawn at x 0 and
                // narrow evenly to both sides. The height is not scaled, so the y values stay
                // plain pixels.
                cairo_translate(cr, w / 2.0 + dx, 0);
                cairo_scale(cr, kBoldCondense, 1);
                text(cr, ch, 0, h - 12 + dy - lift, size, true, hex(0xFFFFFF), kInk, 5);
            } else
                text(cr, ch, w / 2.0 + dx, h - 10 + dy - lift, size, true, hex(0x101014), hex(0xFFFFFF), 0);
        });
    };
    glyph("space", " ", false, 50, 60, 0);  // first frame: blank, shown for glyphs the atlas lacks
    for (char c = 'a'; c <= 'z'; ++c) {
        // The capital is found by its offset from 'a', which relies on the letters being
        // contiguous, as in ASCII.
        std::string lo(1, c), up(1, char(c - 'a' + 'A'));
        glyph(up + " bold", up, true, kBoldSize, 72, 0);
        glyph(lo + " lowercase", lo, false, 52, 60, 0);
        glyph(up + " capital", up, false, 52, 60, 0);
    }
    for (char c = '0'; c <= '9'; ++c) {
        std::string d(1, c);
        glyph(d, d, false, 52, 60, 0);
        // Plain digits carry no suffix in their frame name, unlike plain letters, while bold ones
        // add " bold" just as the letters do.
        glyph(d + " bold", d, true, kBoldSize, 72, 0);
    }
    // Pairs of frame name and character drawn. Some characters go by a word and others by
    // themselves, and the spellings here end up in the atlas as they stand.
    const std::pair<const char*, const char*> syms[] = {
        {"exclamation point", "!"}, {"\"", "\""}, {"#", "#"}, {"$", "$"}, {"%", "%"}, {"&", "&"},
        {"apostraphie", "'"},       {"(", "("},   {")", ")"}, {"+", "+"}, {"-", "-"}, {"period", "."},
        {"question mark", "?"},     {"@", "@"},   {"^", "^"}, {"_", "_"}};
    for (auto [prefix, ch] : syms) {
        // The full stop and underscore have ink only at the foot, so their plain frames are 24
        // high instead of 60. Text is placed 10 pixels above the bottom either way, so frames
        // lined up by their bottom edge share a baseline. The bold versions keep the common height
        // of 72.
        bool low = std::string(ch) == "." || std::string(ch) == "_";
        glyph(prefix, ch, false, 52, low ? 24 : 60, 0);
        glyph(std::string(prefix) + " bold", ch, true, kBoldSize, 72, 0);
    }
    a.writeSparrow(P.images({""}, "alphabet"));
}

void pauseScreens(const PackPaths& P) {
    writeImage(P.images({""}, "pauseAlt/pauseBG"), 1280, 720, false, [](cairo_t* cr) {
        setColor(cr, hex(0x1A1230, 0.85));
        cairo_paint(cr);
        for (int i = 0; i < 24; ++i) {
            cairo_move_to(cr, -200 + i * 80, 720);
            cairo_line_to(cr, 100 + i * 80, 0);
            cairo_set_line_width(cr, 18);
            setColor(cr, hex(0x2A2050, 0.6));
            cairo_stroke(cr);
        }
        text(cr, "PAUSED", 640, 140, 96, true, hex(0xFFFFFF), kInk, 6);
    });
    {
        Atlas a;
        a.addSeq("funnyThing", 8, 260, 260, nullptr, [](cairo_t* cr, int i) {
            Pose p;
            // Eight steps of an eighth turn complete one sine wave, so the frame after the last
            // would equal the first and the loop has no jump. The vertical bob uses the same
            // angle, so tilt and height move together.
            p.headTilt = std::sin(i * M_PI / 4) * 0.35;
            p.mouth = i % 2 ? Mouth::Wide : Mouth::Grin;
            p.eyes = Eyes::Closed;
            cairo_translate(cr, 130, 140 + std::sin(i * M_PI / 4) * 8);
            cairo_scale(cr, 2.2, 2.2);
            drawHeadOnly(cr, castLook("bf"), p);
        });
        a.writeSparrow(P.images({""}, "pauseAlt/bfLol"));
    }
    {
        Atlas a;
        // The callback stores the label as a bare pointer, which holds because the labels passed
        // below are string literals.
        auto button = [&](const char* prefix, const char* label, Rgba c) {
            a.addSeq(prefix, 2, 420, 110, nullptr, [=](cairo_t* cr, int i) {
                roundRect(cr, 8, 8, 404, 94, 22);
                // The two frames differ in brightness alone: frame 1 uses shade factor 1.15, and
                // shape and text stay put.
                fillStroke(cr, shade(c, i ? 1.15 : 1.0), 6, kInk);
                text(cr, label, 210, 72, 46, true, hex(0xFFFFFF), kInk, 4);
            });
        };
        button("bluereplay", "REPLAY", hex(0x3A6AE0));
        button("yellowreplay", "REPLAY", hex(0xF0B020));
        button("bluecancel", "CANCEL", hex(0x3A6AE0));
        button("cancelyellow", "CANCEL", hex(0xF0B020));
        a.writeSparrow(P.images({""}, "pauseAlt/pauseUI"));
    }
}

// Pixel dialogue box growing in over `grow` frames, then settling.
void dialogueBox(const PackPaths& P, const std::string& key, const std::string& prefix, int frames, int grow, Rgba fill,
                 Rgba border, bool spiky) {
    Atlas a(true);
    // The box sits low in its frame: the dialogue text (drawn at y 500 on a 720 screen, the box
    // placed at y 45 and scaled 5.4 times) falls inside it, and the portraits show above it.
    a.addSeq(prefix, frames, 240, 120, nullptr, [=](cairo_t* cr, int i) {
        // Growth ends at frame grow - 1, and later frames repeat the full size. With grow 5 the
        // steps are 0.2 to 1, so the first frame is 44 wide and 31.2 high; grow must be above 0.
        double t = std::min(1.0, (i + 1.0) / grow);
        double w = 220 * t, h = 60 * (0.4 + 0.6 * t);
        // The bottom edge stays at row 114, so the box opens upwards and sideways. Fully grown,
        // its top is row 54, on screen 45 + 54 * 5.4 = 336.6, which is the limit the portraits
        // keep above.
        double x = 120 - w / 2, y = 114 - h;
        // Rounding puts the edges on whole pixels, so the 3-pixel border stays crisp in the partly
        // grown frames.
        cairo_rectangle(cr, std::round(x), std::round(y), std::round(w), std::round(h));
        setColor(cr, border);
        cairo_fill(cr);
        cairo_rectangle(cr, std::round(x + 3), std::round(y + 3), std::round(w - 6), std::round(h - 6));
        setColor(cr, fill);
        cairo_fill(cr);
        // Spikes wait for the full width because their spacing is fixed: at width 220 they start
        // at x 24 and the last ends at 227, inside the box's right edge at 230. A narrower box
        // would have spikes hanging past it.
        if (spiky && t >= 1) {
            for (int s = 0; s < 8; ++s) {
                double sx = x + 14 + s * 27;
                cairo_move_to(cr, sx, y);
                cairo_line_to(cr, sx + 7, y - 8 - (s % 2) * 4);
                cairo_line_to(cr, sx + 14, y);
                cairo_close_path(cr);
            }
            setColor(cr, border);
            cairo_fill(cr);
        }
    });
    a.writeSparrow(P.images({"", "week6"}, key));
}

void portraits(const PackPaths& P) {
    auto portrait = [&](const std::string& key, const std::string& prefix, const std::string& id, int frames,
                        bool crazy) {
        Atlas a(true);
        a.addSeq(prefix, frames, 110, 110, nullptr, [=](cairo_t* cr, int i) {
            Look lk = castLook(id);
            lk.outline = 5;
            Pose p;
            p.mouth = crazy ? Mouth::Grin : Mouth::Smile;
            if (crazy) {
                p.eyes = i % 2 ? Eyes::Wide : Eyes::Angry;
                // The red tint steps through 0.10, 0.18, 0.26 and 0.34 and then starts over, so
                // the eight frames flash twice.
                p.tint = hex(0xC01020, 0.1 + 0.08 * (i % 4));
            }
            // Calm portraits rise into place: t is 1/3, 2/3, 1, 1, which puts the head 13.3, 6.7,
            // 0 and 0 pixels below its resting height. The crazy one holds its height.
            double t = crazy ? 1 : std::min(1.0, (i + 1.0) / 3);
            // The dialogue box shows the speakers at y 40, 5.4 times enlarged, and its own frame
            // from y 337 on: a speaker's head keeps to the frame's top 55 rows, above the box.
            const double cy = crazy ? 62 : 29, s = crazy ? 0.95 : 0.6;
            // The crazy portrait also shakes 2 pixels left and right on alternate frames, in time
            // with the change of eyes.
            cairo_translate(cr, 55 + (crazy ? (i % 2 ? 2 : -2) : 0), cy + (1 - t) * 20);
            cairo_scale(cr, s, s);
            drawHeadOnly(cr, lk, p);
        });
        a.writeSparrow(P.images({"", "week6"}, key));
    };
    portrait("weeb/senpaiPortrait", "Senpai Portrait Enter", "senpai", 4, false);
    portrait("weeb/bfPortrait", "Boyfriend portrait enter", "bf", 4, false);
    portrait("weeb/senpaiCrazy", "Senpai Pre Explosion", "senpai", 8, true);
    writeImage(P.images({"", "week6"}, "weeb/spiritFaceForward"), 110, 110, true, [](cairo_t* cr) {
        Look lk = castLook("spirit");
        Pose p;
        p.eyes = Eyes::Glow;
        p.mouth = Mouth::Flat;
        cairo_translate(cr, 55, 62);
        drawHeadOnly(cr, lk, p);
    });
    writeImage(P.images({"", "week6"}, "weeb/pixelUI/hand_textbox"), 12, 10, true, [](cairo_t* cr) {
        cairo_move_to(cr, 1, 2);
        cairo_line_to(cr, 11, 5);
        cairo_line_to(cr, 1, 9);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xF8E8D8), 1, kInk);
    });
}

void loading(const PackPaths& P) {
    writeImage(P.images({""}, "SUSSY_LOADING"), 1280, 720, false, [](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 720);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.10, 0.07, 0.22);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.32, 0.12, 0.40);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        // The context keeps its own reference to the gradient, so this releases only the one taken
        // at creation.
        cairo_pattern_destroy(g);
        for (int i = 0; i < 80; ++i) {
            ellipsePath(cr, noise(i, 1) * 1280, noise(i, 2) * 500, 2 + 2 * noise(i, 3), 2 + 2 * noise(i, 3));
            setColor(cr, hex(0xFFFFFF, 0.6));
            cairo_fill(cr);
        }
        for (int l = 0; l < 4; ++l) drawArrow(cr, 760 + l * 120, 600, 50, l, kLane[l], 7);
        text(cr, "LOADING", 1000, 120, 72, true, hex(0xFFFFFF), kInk, 5);
    });
    writeImage(P.images({""}, "loadingemotes/pisscry"), 150, 100, false, [](cairo_t* cr) {
        Pose p;
        p.eyes = Eyes::Sad;
        p.mouth = Mouth::Open;
        cairo_translate(cr, 75, 55);
        drawHeadOnly(cr, castLook("quorvex"), p);
        // Drawn after the head so that the tear lies on top of the face, in the picture's own
        // pixels instead of the head's coordinates.
        ellipsePath(cr, 92, 66, 5, 8);
        setColor(cr, hex(0x60C0FF));
        cairo_fill(cr);
    });
    Atlas a;
    a.addSeq("Loader", 8, 200, 200, nullptr, [](cairo_t* cr, int i) {
        cairo_translate(cr, 100, 100);
        for (int k = 0; k < 8; ++k) {
            // Eight dots 45 degrees apart, turned back one step per frame, which is anticlockwise
            // on screen. After eight frames the wheel is where it began, so the loop is seamless;
            // the dot lightened towards white (k 0) makes the turning easy to follow.
            double ang = (k - i) * M_PI / 4;
            ellipsePath(cr, std::cos(ang) * 70, std::sin(ang) * 70, 14, 14);
            fillStroke(cr, mix(kLane[k % 4], hex(0xFFFFFF), k == 0 ? 0.5 : 0), 4, kInk);
        }
    });
    a.writeSparrow(P.images({""}, "LoadQuorvex"));
}

}  // namespace

// Appends to the list without clearing it. Every lambda captures P by value, so a job can run
// after the caller's object is gone, and the helpers' references point at the job's own copy.
void addUiJobs(std::vector<Job>& jobs, const PackPaths& P) {
    jobs.push_back({"NOTE_assets", [P] { noteAssets(P, {"", "shared"}, false, "NOTE_assets"); }});
    jobs.push_back({"piss", [P] { noteAssets(P, {""}, true, "piss"); }});
    jobs.push_back({"pixel arrows", [P] { pixelArrows(P); }});
    jobs.push_back({"noteSplashes", [P] { splashes(P, "noteSplashes", kLane); }});
    jobs.push_back({"pissSplashes", [P] { splashes(P, "pissSplashes", kPissLane); }});
    jobs.push_back({"healthBar", [P] { healthBar(P); }});
    jobs.push_back({"static", [P] { staticNoise(P); }});
    jobs.push_back({"iconGrid", [P] { iconGrid(P); }});
    jobs.push_back({"alphabet", [P] { alphabet(P); }});
    // One job writes all the word pictures, one after another. The pixel versions use font sizes
    // of 9 to 18 where the smooth ones use 70 to 170, so they come out tiny and depend on being
    // enlarged when shown.
    jobs.push_back({"countdown and judgements", [P] {
                        wordImage(P, "ready", "READY?", hex(0xF8E040), false, 150);
                        wordImage(P, "set", "SET", hex(0x40E0F8), false, 150);
                        wordImage(P, "go", "GO!", hex(0xF84080), false, 170);
                        wordImage(P, "weeb/pixelUI/ready-pixel", "READY?", hex(0xF8E040), true, 16);
                        wordImage(P, "weeb/pixelUI/set-pixel", "SET", hex(0x40E0F8), true, 16);
                        wordImage(P, "weeb/pixelUI/date-pixel", "DATE!", hex(0xF84080), true, 18);
                        wordImage(P, "sick", "SICK!!", hex(0x40E0F8), false, 90, {"", "shared"});
                        wordImage(P, "good", "GOOD!", hex(0x70F060), false, 90);
                        wordImage(P, "bad", "BAD", hex(0xF0B040), false, 90);
                        wordImage(P, "shit", "SHIT", hex(0xB06040), false, 90);
                        wordImage(P, "combo", "COMBO", hex(0xFFFFFF), false, 70);
                        wordImage(P, "weeb/pixelUI/sick-pixel", "SICK!!", hex(0x40E0F8), true, 10);
                        wordImage(P, "weeb/pixelUI/good-pixel", "GOOD!", hex(0x70F060), true, 10);
                        wordImage(P, "weeb/pixelUI/bad-pixel", "BAD", hex(0xF0B040), true, 10);
                        wordImage(P, "weeb/pixelUI/shit-pixel", "SHIT", hex(0xB06040), true, 10);
                        wordImage(P, "weeb/pixelUI/combo-pixel", "COMBO", hex(0xFFFFFF), true, 9);
                    }});
    jobs.push_back({"digits", [P] { digits(P); }});
    jobs.push_back({"pause", [P] { pauseScreens(P); }});
    jobs.push_back({"dialogue boxes", [P] {
                        dialogueBox(P, "weeb/pixelUI/dialogueBox-pixel", "Text Box Appear", 6, 5, hex(0xF8F0E8),
                                    hex(0x5A3A60), false);
                        dialogueBox(P, "weeb/pixelUI/dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH", 6, 5,
                                    hex(0xF8E0E0), hex(0xA02030), true);
                        // Grows over 12 of its 13 frames, so only the last two show the full box
                        // with its spikes. The two boxes above reach that state at their fifth of
                        // six frames.
                        dialogueBox(P, "weeb/pixelUI/dialogueBox-evil", "Spirit Textbox spawn", 13, 12, hex(0x200810),
                                    hex(0xE03040), true);
                    }});
    jobs.push_back({"portraits", [P] { portraits(P); }});
    jobs.push_back({"loading", [P] { loading(P); }});
}

}  // namespace art
