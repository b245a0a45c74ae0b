// Stage backgrounds: layered skies, buildings, floors, props and the animated pieces of every
// stage, sized for where the play screen places and scales them.
#include "ArtJobs.h"

#include <cmath>

namespace art {

namespace {

// The outline colour of this file's drawings. It sits in the unnamed namespace, so the constant of
// the same name and value in Menus.cpp is a separate one: change both to keep menus and stages
// alike.
const Rgba kInk = hex(0x0E0B16);

// Vertical gradient in flat bands (reads as painted, compresses well).
void bands(cairo_t* cr, double x, double y, double w, double h, Rgba top, Rgba bottom, int n) {
    // Band i starts at y + h * i / n, so rounding errors do not pile up down the picture.
    for (int i = 0; i < n; ++i) {
        // The extra pixel of height makes neighbouring bands overlap, so no soft-edged seam shows
        // where a boundary falls between two pixel rows. The last band therefore runs one pixel
        // past y + h, which matters if the gradient is not drawn to the picture's bottom.
        cairo_rectangle(cr, x, y + h * i / n, w, h / n + 1);
        // Dividing by n - 1 brings the mix to exactly 1 in the last band: with n = 8 the factors
        // are 0, 1/7, 2/7 and so on up to 7/7. A single band takes factor 0, which also avoids
        // dividing by zero.
        setColor(cr, mix(top, bottom, n > 1 ? double(i) / (n - 1) : 0));
        cairo_fill(cr);
    }
}

// Scatters n pale dots over the area from (0, 0) to (w, h). A star's x, y, radius and opacity come
// from the four noise streams `seed` to `seed + 3`, so the same seed gives the same sky on each
// run, and a caller wanting unrelated patterns should keep its seeds at least four apart.
void stars(cairo_t* cr, double w, double h, int n, uint32_t seed, double size = 3) {
    for (int i = 0; i < n; ++i) {
        double r = size * (0.5 + noise(i, seed + 2));
        ellipsePath(cr, noise(i, seed) * w, noise(i, seed + 1) * h, r, r);
        setColor(cr, Rgba{1, 1, 0.9, 0.5 + 0.5 * noise(i, seed + 3)});
        cairo_fill(cr);
    }
}

// A row of buildings from x0 to x1 standing on `base`, with lit windows.
void skyline(cairo_t* cr, double x0, double x1, double base, double minH, double maxH, Rgba body, Rgba win,
             uint32_t seed, double lw = 0, double litChance = 0.5) {
    // Buildings are laid from left to right until one starts at or past x1. The last can stick out
    // beyond x1, which the callers here allow for by passing the picture's own width and letting
    // the edge cut it.
    double x = x0;
    int k = 0;
    while (x < x1) {
        // Streams `seed` to `seed + 3` give width, height, wall shade and lit windows in that
        // order. stagePhilly repeats this layout by hand with the same streams, so a change to
        // these formulas, the window grid or the gap has to be made there too.
        double bw = 90 + 140 * noise(k, seed);
        double bh = minH + (maxH - minH) * noise(k, seed + 1);
        cairo_rectangle(cr, x, base - bh, bw, bh);
        fillStroke(cr, shade(body, 0.9 + 0.2 * noise(k, seed + 2)), lw, kInk);
        // The grid starts 20 pixels below the roof and 14 in from the left wall. A window is 16 x
        // 22, so the limits base - 30 and x + bw - 24 leave at least 8 pixels of wall below it and
        // to its right. The lit test is keyed on the window's position, not on a running count.
        for (double wy = base - bh + 20; wy < base - 30; wy += 42)
            for (double wx = x + 14; wx < x + bw - 24; wx += 34)
                if (noise(int(wx * 7 + wy), seed + 3) < litChance) {
                    cairo_rectangle(cr, wx, wy, 16, 22);
                    setColor(cr, win);
                    cairo_fill(cr);
                }
        // Leaves a 6-pixel gap through which whatever was painted before shows.
        x += bw + 6;
        ++k;
    }
}

// Paints the back wall, floor and curtains as three separate pictures. They are requested for both
// the "" and the "shared" library names, where the other stages here name one.
void stageDefault(const PackPaths& P) {
    writeImage(P.images({"", "shared"}, "stageback"), 2400, 1300, false, [](cairo_t* cr) {
        bands(cr, 0, 0, 2400, 1300, hex(0x14102A), hex(0x3A2458), 8);
        stars(cr, 2400, 700, 120, 11);
        // Standing on the bottom edge with heights from 260 to 620, the roofs lie between y 1040
        // and y 680. The stars above were scattered down to y 700, so they reach the tallest
        // roofs, and the buildings hide those behind them.
        skyline(cr, 0, 2400, 1300, 260, 620, hex(0x241A3A), hex(0xF8D870, 0.8), 5, 0, 0.35);
        // Speaker stacks and a truss with lights.
        for (int s = 0; s < 2; ++s) {
            // The stacks are 240 wide, so x 260 and x 1900 leave the same 260 pixels to the left
            // and right edges (1900 + 240 = 2140, 2400 - 2140 = 260).
            double x = s ? 1900 : 260;
            for (int b = 0; b < 3; ++b) {
                // Boxes are 190 high at a pitch of 200, leaving 10 pixels between them; the lowest
                // ends at 1290. The speaker cone sits at half the box's width and height: x + 120,
                // and 700 + 95 = 795.
                roundRect(cr, x, 700 + b * 200, 240, 190, 12);
                fillStroke(cr, hex(0x2A2A36), 8, kInk);
                ellipsePath(cr, x + 120, 795 + b * 200, 70, 70);
                fillStroke(cr, hex(0x121218), 6, kInk);
            }
        }
        cairo_rectangle(cr, 0, 80, 2400, 40);
        fillStroke(cr, hex(0x505868), 8, kInk);
        // Lamps run from x 200 to x 2195, nearly even about the middle of the 2400 pixels. The
        // four colours are used twice over through l % 4.
        for (int l = 0; l < 8; ++l) {
            static const uint32_t c[4] = {0xC24B99, 0x00FFFF, 0x12FA05, 0xF9393F};
            double lx = 200 + l * 285;
            // A beam widens from 60 pixels at the truss to 520 at the floor, while lamps stand 285
            // apart, so neighbouring beams cross. The opacity of 0.07 keeps the crossings faint.
            // The beams come after the speakers and truss in order to tint them, and the lamp is
            // drawn last to cover its beam's top end.
            polygonPath(cr, {lx - 30, 120, lx - 260, 1300, lx + 260, 1300, lx + 30, 120});
            setColor(cr, hex(c[l % 4], 0.07));
            cairo_fill(cr);
            roundRect(cr, lx - 30, 110, 60, 50, 10);
            fillStroke(cr, hex(c[l % 4]), 6, kInk);
        }
    });
    writeImage(P.images({"", "shared"}, "stagefront"), 2200, 500, false, [](cairo_t* cr) {
        bands(cr, 0, 0, 2200, 500, hex(0x6A4A3A), hex(0x3A2820), 6);
        // Board joints are 100 pixels apart at the top and 180 at the bottom, which gives the
        // floor its perspective. For i = 0 the joint runs from x 50 to x -880, so it leaves the
        // picture on the way; for i = 11 it is almost upright, from 1150 to 1100.
        for (int i = 0; i < 22; ++i) {
            cairo_move_to(cr, i * 100 + 50, 0);
            cairo_line_to(cr, 1100 + (i - 11) * 180, 500);
            cairo_set_line_width(cr, 4);
            setColor(cr, hex(0x2A1C14, 0.6));
            cairo_stroke(cr);
        }
        // The front-facing edge strip comes last, so it hides the upper ends of the joints.
        cairo_rectangle(cr, 0, 0, 2200, 24);
        setColor(cr, hex(0x8A6A50));
        cairo_fill(cr);
    });
    writeImage(P.images({"", "shared"}, "stagecurtains"), 2800, 1500, false, [](cairo_t* cr) {
        for (int s = 0; s < 2; ++s) {
            // One set of fold coordinates serves both sides: `dir` is 1 from the left edge and -1
            // from the right, and multiplies the horizontal offsets, which mirrors the curtain.
            double x0 = s ? 2800 : 0, dir = s ? -1 : 1;
            for (int f = 0; f < 6; ++f) {
                // Folds start 70 pixels apart and are painted from the outer edge inwards, so a
                // later fold overlaps the one before it. At the hem the sixth fold (f = 5) ends at
                // 350 + 160 = 510 pixels from the edge.
                double a = x0 + dir * f * 70;
                cairo_move_to(cr, a, 0);
                cairo_curve_to(cr, a + dir * 90, 500, a + dir * 40, 1000, a + dir * (120 - f * 8), 1500);
                cairo_line_to(cr, a + dir * (200 - f * 8), 1500);
                cairo_curve_to(cr, a + dir * 150, 900, a + dir * 200, 400, a + dir * 80, 0);
                cairo_close_path(cr);
                // The shade alternates between 0.80 and 0.86 so that neighbouring folds stay
                // distinct.
                fillStroke(cr, shade(hex(0xA01830), 0.8 + 0.06 * (f % 2)), 6, kInk);
            }
        }
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 2800, 0);
        cairo_line_to(cr, 2800, 200);
        // The pen is at the right end after the top edge, so the scallops must run from right to
        // left: i = 13 goes from x 2800 to x 2600. With both control points at y 300 the curve
        // itself hangs only to y 275.
        for (int i = 14; i >= 0; --i) cairo_curve_to(cr, i * 200 + 150, 300, i * 200 + 50, 300, i * 200, 200);
        cairo_close_path(cr);
        fillStroke(cr, hex(0x8A1028), 6, kInk);
    });
}

// The lab's back wall stands at (-400, -360) with scroll factor 0.9 and the camera at zoom 0.8: with the
// camera on the player its view reaches about x 2080 and y 1060 of the wall's layer, so the wall is
// drawn 2560 x 1480 (to x 2160, y 1120).
const int kLabW = 2560, kLabH = 1480;

void stageLab(const PackPaths& P) {
    writeImage(P.images({""}, "Quorvex/Background/bg"), kLabW, kLabH, false, [](cairo_t* cr) {
        bands(cr, 0, 0, kLabW, kLabH, hex(0x1A2E3A), hex(0x0E1A22), 6);
        // Panels are 200 wide, so the thirteenth begins at 2400 and is cut off by the picture's
        // edge. They stop at y 1000, where the floor begins.
        for (int x = 0; x < kLabW; x += 200) {
            cairo_rectangle(cr, x, 0, 200, 1000);
            fillStroke(cr, hex(0x22404E), 6, hex(0x0A161C));
        }
        for (int t = 0; t < 5; ++t) {
            double x = 180 + t * 460;
            roundRect(cr, x, 420, 150, 420, 70);
            fillStroke(cr, hex(0x60E0C0, 0.35), 10, kInk);
            for (int b = 0; b < 4; ++b) {
                // Bubble centres stay between x + 40 and x + 110 and between y 520 and y 760,
                // inside the 150-wide tank. The bubble number serves as the noise seed, so the
                // tanks do not share one pattern.
                ellipsePath(cr, x + 40 + 70 * noise(t, b), 520 + b * 80, 12, 12);
                setColor(cr, hex(0xC0FFF0, 0.7));
                cairo_fill(cr);
            }
            // The foot starts 10 pixels above the tank's lower end and is 20 wider on both sides,
            // so it covers the rounded bottom.
            cairo_rectangle(cr, x - 20, 830, 190, 50);
            fillStroke(cr, hex(0x506070), 8, kInk);
        }
        cairo_rectangle(cr, 0, 1000, kLabW, kLabH - 1000);
        fillStroke(cr, hex(0x2A3440), 8, kInk);
        // A joint leans 200 pixels to the left on its way down, so the loop has to go on past the
        // right edge to fill the lower right corner: the one starting at x 2720 reaches the bottom
        // at x 2520.
        for (int x = 0; x < kLabW + 200; x += 160) {
            cairo_move_to(cr, x, 1000);
            cairo_line_to(cr, x - 200, kLabH);
            cairo_set_line_width(cr, 5);
            setColor(cr, hex(0x1A222A));
            cairo_stroke(cr);
        }
    });
    writeImage(P.images({""}, "Quorvex/Background/bg_wires"), 2400, 500, false, [](cairo_t* cr) {
        const uint32_t col[4] = {0x30303A, 0xC03040, 0x3060C0, 0x30A050};
        for (int i = 0; i < 9; ++i) {
            // The ends lie at x -200 to 400 and 1800 to 2600, so some wires enter from outside the
            // picture. `sag` is the height of the control points, and a curve of this kind hangs
            // to three quarters of it: 400 gives 300, well inside the 500-pixel picture.
            double x0 = noise(i, 4) * 600 - 200, x1 = 1800 + noise(i, 5) * 800, sag = 180 + 220 * noise(i, 6);
            cairo_move_to(cr, x0, 0);
            cairo_curve_to(cr, x0 + 300, sag, x1 - 300, sag, x1, 0);
            cairo_set_line_width(cr, 18);
            setColor(cr, kInk);
            // Keeping the path lets the coloured stroke follow the same curve. The 10-pixel line
            // over the 18-pixel one leaves a 4-pixel outline on both sides; a plain stroke here
            // would clear the path and the colour would not appear.
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 10);
            setColor(cr, hex(col[i % 4]));
            cairo_stroke(cr);
        }
    });
}

// The house stands at (-200, -100) under a camera at zoom 1.05: with the camera on the player the view
// reaches about x 1560 and y 980, so the picture is 1820 x 1120 (to x 1620, y 1020).
const int kHouseW = 1820, kHouseH = 1120;

void stageHalloween(const PackPaths& P) {
    // `flash` runs from 0 (night) to 1 (fully lit) and blends sky, wall, windows and ground
    // together. Moon and roof keep their colours, so the roof stands out dark against a lit sky.
    auto house = [](cairo_t* cr, double flash) {
        bands(cr, 0, 0, kHouseW, kHouseH, mix(hex(0x0E0A1E), hex(0xC8C8FF), flash),
              mix(hex(0x2A1A40), hex(0xFFFFFF), flash), 7);
        ellipsePath(cr, 1380, 180, 90, 90);
        setColor(cr, hex(0xF8F0C0));
        cairo_fill(cr);
        Rgba wall = mix(hex(0x3A2A4A), hex(0xA0A0D0), flash);
        polygonPath(cr, {150, kHouseH, 150, 380, 850, 120, 1550, 380, 1550, kHouseH});
        fillStroke(cr, wall, 10, kInk);
        // The roof strip passes over the wall's peak: its outer edge tops out at y 90 and its
        // inner one at y 170, with the wall's peak at y 120 between them. It must be drawn after
        // the wall to hide that edge.
        polygonPath(cr, {80, 420, 850, 90, 1620, 420, 1540, 420, 850, 170, 160, 420});
        fillStroke(cr, hex(0x1A1224), 8, kInk);
        for (int w = 0; w < 4; ++w) {
            roundRect(cr, 260 + w * 330, 480, 180, 220, 20);
            fillStroke(cr, mix(hex(0xF0A040), hex(0xFFFFFF), flash), 8, kInk);
        }
        // The ground goes on last because the wall polygon reaches down to the picture's bottom;
        // this covers it below y 880.
        cairo_rectangle(cr, 0, 880, kHouseW, kHouseH - 880);
        fillStroke(cr, mix(hex(0x2A2030), hex(0x9090B0), flash), 8, kInk);
    };
    Atlas a;
    // Both calm frames return one key and draw the same picture. If the drawing ever comes to
    // depend on the frame number, the key has to change with it.
    a.addSeq(
        "halloweem bg0", 2, kHouseW, kHouseH, [](int) { return "calm"; }, [=](cairo_t* cr, int) { house(cr, 0); });
    a.addSeq("halloweem bg lightning strike", 4, kHouseW, kHouseH, nullptr, [=](cairo_t* cr, int i) {
        // The brightness flickers instead of falling evenly: 0.8, 0.4, 0.6, then an afterglow of
        // 0.15. The bolt shows in the first three frames and is painted after the house, so it
        // crosses in front of the roof.
        house(cr, i == 0 ? 0.8 : i == 1 ? 0.4 : i == 2 ? 0.6 : 0.15);
        if (i < 3) {
            cairo_move_to(cr, 1200, 0);
            cairo_line_to(cr, 1150, 160);
            cairo_line_to(cr, 1220, 170);
            cairo_line_to(cr, 1120, 380);
            cairo_set_line_width(cr, 12);
            setColor(cr, hex(0xFFFFFF));
            cairo_stroke(cr);
        }
    });
    a.writeSparrow(P.images({"week2"}, "halloween_bg"));
}

void stageLimo(const PackPaths& P) {
    const std::vector<std::string> L = {"week4"};
    writeImage(P.images(L, "limo/limoSunset"), 2200, 1200, false, [](cairo_t* cr) {
        bands(cr, 0, 0, 2200, 1200, hex(0x3A1A6A), hex(0xF8A060), 10);
        // The sun spans y 640 to 1160 and the roofs drawn next lie between y 820 and y 1080, so it
        // appears to be setting behind the town.
        ellipsePath(cr, 1100, 900, 260, 260);
        setColor(cr, hex(0xF8E070));
        cairo_fill(cr);
        skyline(cr, 0, 2200, 1200, 120, 380, hex(0x5A2A6A), hex(0xF8C0E0, 0.7), 21, 0, 0.3);
    });
    Atlas bg;
    // The body and windows move down 3 pixels on the second frame while the wheels stay at y 290,
    // so the car rocks on its wheels. Anything added to the body needs the same i * 3.
    bg.addSeq("background limo pink", 2, 2000, 360, nullptr, [](cairo_t* cr, int i) {
        roundRect(cr, 40, 60 + i * 3, 1920, 220, 90);
        fillStroke(cr, hex(0xF070B0), 10, kInk);
        for (int w = 0; w < 5; ++w) {
            roundRect(cr, 200 + w * 330, 90 + i * 3, 260, 80, 20);
            fillStroke(cr, hex(0x40305A), 6, kInk);
        }
        for (int wh = 0; wh < 2; ++wh) {
            ellipsePath(cr, 360 + wh * 1280, 290, 60, 60);
            fillStroke(cr, hex(0x202028), 8, kInk);
        }
    });
    bg.writeSparrow(P.images(L, "limo/bgLimo"));
    Atlas drive;
    // Same rocking as the background limo, but by 2 pixels. The wheels reach y 456 in a 460-pixel
    // frame, so they have almost no room to move down.
    drive.addSeq("Limo stage", 2, 1700, 460, nullptr, [](cairo_t* cr, int i) {
        roundRect(cr, 20, 150 + i * 2, 1660, 230, 80);
        fillStroke(cr, hex(0xE8E8F0), 10, kInk);
        cairo_rectangle(cr, 20, 230 + i * 2, 1660, 30);
        setColor(cr, hex(0xF070B0));
        cairo_fill(cr);
        for (int wh = 0; wh < 2; ++wh) {
            ellipsePath(cr, 300 + wh * 1100, 390, 66, 66);
            fillStroke(cr, hex(0x18181E), 8, kInk);
            ellipsePath(cr, 300 + wh * 1100, 390, 28, 28);
            fillStroke(cr, hex(0xB0B0C0), 5, kInk);
        }
        // Speed lines, 100 pixels long, stepping 30 left and 25 down. They jump 10 pixels between
        // the two frames, far more than the body's 2, which makes them flicker as the frames
        // alternate.
        for (int s = 0; s < 8; ++s) {
            cairo_move_to(cr, 1700 - s * 30, 200 + s * 25 + i * 10);
            cairo_line_to(cr, 1600 - s * 30, 200 + s * 25 + i * 10);
            cairo_set_line_width(cr, 4);
            setColor(cr, hex(0xFFFFFF, 0.5));
            cairo_stroke(cr);
        }
    });
    drive.writeSparrow(P.images(L, "limo/limoDrive"));
    writeImage(P.images(L, "limo/fastCarLol"), 560, 220, false, [](cairo_t* cr) {
        polygonPath(cr, {20, 170, 60, 80, 200, 40, 380, 40, 470, 100, 540, 120, 540, 170});
        fillStroke(cr, hex(0xE03040), 8, kInk);
        roundRect(cr, 210, 60, 150, 50, 10);
        fillStroke(cr, hex(0x80C0F0), 5, kInk);
        for (int w = 0; w < 2; ++w) {
            ellipsePath(cr, 130 + w * 300, 175, 36, 36);
            fillStroke(cr, hex(0x18181E), 7, kInk);
        }
    });
    // Background dancer: sways left on frames 0-14, right on 15-29.
    Atlas dancer;
    // The key and the drawing must ask posePick for the same pose with the same arguments. Both
    // use a cycle length of 31, as the title dancer does, although this sequence has 30 frames.
    dancer.addSeq(
        "bg dancer sketch PINK", 30, 240, 420, [](int i) { return poseKey(posePick(Act::Dance, i, 31, false)); },
        [](cairo_t* cr, int i) {
            // A local copy of the look, recoloured here; the cast member's own look is not
            // touched.
            Look lk = castLook("mom");
            lk.shirt = hex(0xF070B0);
            lk.hair = hex(0xF8E0A0);
            lk.earrings = false;
            lk.holdsMic = false;
            Pose p = posePick(Act::Dance, i, 31, false);
            // The arms follow the size of the lean but not its side, so left and right sways
            // mirror each other: upright gives 150 and -150, a lean of 1 or -1 gives 120 and -120.
            p.armF = 150 - 30 * std::abs(p.lean);
            p.armB = -150 + 30 * std::abs(p.lean);
            // The figure's origin is at its feet, placed in the middle of the 240-pixel frame and
            // 6 pixels above its bottom.
            cairo_translate(cr, 120, 414);
            cairo_scale(cr, 1.45, 1.45);
            drawFigure(cr, lk, p);
        });
    dancer.writeSparrow(P.images(L, "limo/limoDancer"));
}

// A bopping crowd: rows of heads and shoulders that dip on the beat frame.
void crowd(cairo_t* cr, double w, double h, int count, double scale, uint32_t seed, double bop) {
    // The index below multiplies by 8 and wraps at 8, so both numbers have to follow the length of
    // this list. A noise value of 0.3 picks entry 2; a value of exactly 1 would wrap to entry 0
    // instead of reading past the end.
    const char* looks[] = {"bf-christmas", "gf-christmas", "pico", "mom", "senpai", "quossel", "dad", "quorvex"};
    for (int i = 0; i < count; ++i) {
        Look lk = castLook(looks[int(noise(i, seed) * 8) % 8]);
        // Shirts are pulled up to 30% towards red by a varying amount, so repeated looks differ.
        lk.shirt = mix(lk.shirt, hex(0xC03040), 0.3 * noise(i, seed + 1));
        Pose p;
        p.eyes = Eyes::Closed;
        p.mouth = Mouth::Open;
        // People stand in the middle of equal columns: with w 2000 and count 10, at x 100, 300,
        // 500. `bop` 1 is the full dip and 0 is rest. Odd places sink 14 * scale and even ones 0.6
        // of that, so the row does not move as one block.
        double x = (i + 0.5) * w / count, y = h - 40 * scale + bop * 14 * scale * (i % 2 ? 1 : 0.6);
        // The shoulders extend to y + 170 * scale, at least 130 * scale below the frame's bottom,
        // so their lower edge stays out of view through the whole dip.
        roundRect(cr, x - 50 * scale, y - 30 * scale, 100 * scale, 200 * scale, 30 * scale);
        fillStroke(cr, lk.shirt, 6, kInk);
        // The head needs its own position and scale, while the next person's shoulders are laid
        // out in unscaled frame pixels, so the transform has to be undone here.
        cairo_save(cr);
        cairo_translate(cr, x, y - 60 * scale);
        cairo_scale(cr, scale, scale);
        drawHeadOnly(cr, lk, p);
        cairo_restore(cr);
    }
}

void christmasTree(cairo_t* cr, bool evil) {
    Rgba leaf = evil ? hex(0x2A1A2A) : hex(0x2A8A40);
    // Tiers grow wider downwards and overlap: the first spans y 60 to 360 and the second starts at
    // 280. Painting from the top down puts a lower tier's tip over the one above it.
    for (int t = 0; t < 4; ++t) {
        double top = 120 + t * 220, half = 120 + t * 70;
        cairo_move_to(cr, 300, top - 60);
        cairo_line_to(cr, 300 + half, top + 240);
        cairo_line_to(cr, 300 - half, top + 240);
        cairo_close_path(cr);
        fillStroke(cr, shade(leaf, 1 - 0.05 * t), 10, kInk);
    }
    cairo_rectangle(cr, 250, 1000, 100, 100);
    fillStroke(cr, hex(0x5A3A20), 8, kInk);
    // One noise value sets both the height and the spread, so lower baubles range wider, as the
    // tree does: at y 250 they stay within 51 pixels of the trunk line, at y 970 within 194.
    for (int b = 0; b < 26; ++b) {
        ellipsePath(cr, 300 + (noise(b, 9) - 0.5) * 340 * (0.3 + noise(b, 10) * 0.7 * 1.2), 250 + noise(b, 10) * 720,
                    14, 14);
        // On the ordinary tree, numbers divisible by 3 are red and the rest yellow.
        setColor(cr, evil ? hex(0xE01020) : hex(b % 3 ? 0xF8D040 : 0xE03040));
        cairo_fill(cr);
    }
    cairo_move_to(cr, 300, 20);
    // A five-pointed star about (300, 90), traced in steps of 36 degrees from its top point at
    // (300, 20). Odd steps use the inner radius 30 and even ones the outer 70, so step 10 lands
    // back on the start.
    for (int k = 1; k <= 10; ++k) {
        double a = -M_PI / 2 + k * M_PI / 5, r = k % 2 ? 30 : 70;
        cairo_line_to(cr, 300 + std::cos(a) * r, 90 + std::sin(a) * r);
    }
    cairo_close_path(cr);
    fillStroke(cr, evil ? hex(0xA01020) : hex(0xF8E040), 6, kInk);
}

void snowFloor(cairo_t* cr, double w, double h, bool evil) {
    cairo_move_to(cr, 0, 60);
    // Seventeen points make a ridge between y 40 and y 80. The two versions use different noise
    // streams, so their outlines differ as well as their colours.
    for (int i = 0; i <= 16; ++i) cairo_line_to(cr, w * i / 16, 40 + 40 * noise(i, evil ? 31 : 30));
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    fillStroke(cr, evil ? hex(0xC8B8D0) : hex(0xF4F8FF), 10, kInk);
    if (evil) {
        for (int i = 0; i < 10; ++i) {
            // The dark red patches are centred between y 150 and y h - 50 and are 14 high each
            // way, which keeps them below the ridge and above the bottom edge.
            ellipsePath(cr, noise(i, 40) * w, 150 + noise(i, 41) * (h - 200), 60, 14);
            setColor(cr, hex(0x901020, 0.6));
            cairo_fill(cr);
        }
    }
}

void stageMall(const PackPaths& P) {
    const std::vector<std::string> L = {"week5"};
    // The walls stand at (-1000, -500), drawn at 0.8 of their size with scroll factor 0.2 under a camera at
    // zoom 0.8: 3600 pixels wide they reach past the view's right edge wherever the camera goes.
    const int wallsW = 3600;
    // The lambda can use `wallsW` without capturing it because it is a const int set from a
    // constant. If the width ever became a run-time value, it would have to be captured.
    writeImage(P.images(L, "christmas/bgWalls"), wallsW, 1700, false, [](cairo_t* cr) {
        bands(cr, 0, 0, wallsW, 1700, hex(0x5A1E2A), hex(0x8A3040), 6);
        for (int x = 0; x < wallsW; x += 300) {
            cairo_rectangle(cr, x + 40, 200, 220, 500);
            fillStroke(cr, hex(0xF8E0A0, 0.3), 8, kInk);
            for (int g = 0; g < 6; ++g) {
                // Six bulbs sit from x + 60 to x + 240, just above the window's top edge at y 200,
                // in alternating colours.
                ellipsePath(cr, x + 60 + g * 36, 180, 12, 12);
                setColor(cr, hex(g % 2 ? 0x40E060 : 0xF04040));
                cairo_fill(cr);
            }
        }
        cairo_rectangle(cr, 0, 900, wallsW, 60);
        fillStroke(cr, hex(0xD0B070), 8, kInk);
    });
    Atlas up;
    // The dip is deepest on frame 0, half as deep on frame 1, and gone on frames 2 and 3, so the
    // bob lands as the animation starts. The lower crowd uses the same values, which keeps the two
    // rows in step.
    up.addSeq("Upper Crowd Bob", 4, 2000, 520, nullptr, [](cairo_t* cr, int i) {
        crowd(cr, 2000, 520, 10, 1.2, 50, i == 0 ? 1 : i == 1 ? 0.5 : 0);
    });
    up.writeSparrow(P.images(L, "christmas/upperBop"));
    writeImage(P.images(L, "christmas/bgEscalator"), 2800, 1600, false, [](cairo_t* cr) {
        for (int s = 0; s < 2; ++s) {
            double x = s ? 1900 : 300;
            polygonPath(cr, {x, 1500, x + 600, 500, x + 760, 500, x + 160, 1500});
            fillStroke(cr, hex(0x9098A8), 10, kInk);
            for (int k = 0; k < 14; ++k) {
                // Steps follow the rail: going 600 across and 1000 up, the middle one (t = 0.5)
                // runs from x + 300 to x + 460 at y 1000. The 160 is the escalator's width in the
                // polygon above.
                double t = k / 14.0;
                cairo_move_to(cr, x + 600 * t, 1500 - 1000 * t);
                cairo_line_to(cr, x + 160 + 600 * t, 1500 - 1000 * t);
                cairo_set_line_width(cr, 5);
                setColor(cr, hex(0x505868));
                cairo_stroke(cr);
            }
        }
        cairo_rectangle(cr, 0, 500, 2800, 40);
        fillStroke(cr, hex(0xD0B070), 8, kInk);
    });
    writeImage(P.images(L, "christmas/christmasTree"), 600, 1100, false, [](cairo_t* cr) { christmasTree(cr, false); });
    Atlas bottom;
    bottom.addSeq("Bottom Level Boppers", 4, 2400, 620, nullptr, [](cairo_t* cr, int i) {
        crowd(cr, 2400, 620, 9, 1.6, 60, i == 0 ? 1 : i == 1 ? 0.5 : 0);
    });
    bottom.writeSparrow(P.images(L, "christmas/bottomBop"));
    writeImage(P.images(L, "christmas/fgSnow"), 3200, 500, false, [](cairo_t* cr) { snowFloor(cr, 3200, 500, false); });
    Atlas santa;
    santa.addSeq("santa idle in fear", 6, 440, 720, nullptr, [](cairo_t* cr, int i) {
        // Santa is a local copy of another cast member's look with new colours, build and hat, so
        // he also shares that figure's poses.
        Look lk = castLook("dad");
        lk.skin = hex(0xF8D0B8);
        lk.shirt = hex(0xD02030);
        lk.shirt2 = hex(0xFFFFFF);
        lk.pants = hex(0xD02030);
        lk.hairStyle = Hair::None;
        lk.hatStyle = Hat::Santa;
        lk.hat = hex(0xD02030);
        lk.hipW = 70;
        lk.shoulderW = 80;
        lk.holdsMic = false;
        Pose p = posePick(Act::Scared, i, 6, false);
        cairo_translate(cr, 220, 710);
        cairo_scale(cr, 2.0, 2.0);
        // The beard has to follow the figure, because it lies on top of the face. It is still
        // inside the doubled scale, so its numbers are figure units up from the feet: -246 is 492
        // pixels above them. It also uses the pose's shift and lean, a lean of 0.5 moving it by 8
        // units, or 16 pixels.
        drawFigure(cr, lk, p);
        // The beard.
        ellipsePath(cr, 14 + p.dx + p.lean * 16, -246, 40, 34);
        fillStroke(cr, hex(0xFFFFFF), 5, kInk);
    });
    santa.writeSparrow(P.images(L, "christmas/santa"));
    writeImage(P.images(L, "christmas/evilBG"), 3000, 1700, false, [](cairo_t* cr) {
        bands(cr, 0, 0, 3000, 1700, hex(0x080408), hex(0x301020), 6);
        stars(cr, 3000, 900, 60, 70, 4);
        for (int x = 0; x < 3000; x += 300) {
            cairo_rectangle(cr, x + 40, 300, 220, 480);
            fillStroke(cr, hex(0x200810), 8, hex(0x601020));
            ellipsePath(cr, x + 110, 480, 16, 24);
            ellipsePath(cr, x + 190, 480, 16, 24);
            setColor(cr, hex(0xE02030));
            cairo_fill(cr);
        }
    });
    writeImage(P.images(L, "christmas/evilTree"), 600, 1100, false, [](cairo_t* cr) { christmasTree(cr, true); });
    writeImage(P.images(L, "christmas/evilSnow"), 2800, 420, false,
               [](cairo_t* cr) { snowFloor(cr, 2800, 420, true); });
}

void stagePhilly(const PackPaths& P) {
    const std::vector<std::string> L = {"week3"};
    writeImage(P.images(L, "philly/sky"), 1600, 900, false, [](cairo_t* cr) {
        bands(cr, 0, 0, 1600, 900, hex(0x1A1040), hex(0x5A3080), 8);
        stars(cr, 1600, 500, 70, 80);
    });
    // The call's size, height range, seed 81 and lit chance 0.9 are repeated by the window
    // pictures below. Changing one here without the other leaves the coloured windows off the
    // buildings.
    writeImage(P.images(L, "philly/city"), 1700, 900, false,
               [](cairo_t* cr) { skyline(cr, 0, 1700, 900, 300, 720, hex(0x2A1E4A), hex(0x4A3A6A), 81, 0, 0.9); });
    const uint32_t lights[5] = {0x31A2FD, 0x31FD8C, 0xFB33F5, 0xFD4531, 0xFBA633};
    // Five pictures, win0 to win4, with the same layout and different colours, so swapping one for
    // another changes the light without moving a window.
    for (int w = 0; w < 5; ++w) {
        Rgba c = hex(lights[w]);
        writeImage(P.images(L, "philly/win" + std::to_string(w)), 1700, 900, false, [c](cairo_t* cr) {
            // Only the lit windows, matching the city's layout.
            double x = 0;
            int k = 0;
            while (x < 1700) {
                // The same numbers as in skyline: width from stream 81, height from stream 82 as
                // 300 + (720 - 300) * noise. Stream 83 only shades the walls there, so it is not
                // needed here.
                double bw = 90 + 140 * noise(k, 81), bh = 300 + 420 * noise(k, 82);
                // The start, step and limits match skyline with base 900, and the lit test uses
                // its stream 81 + 3 = 84. The sum is cut to a whole number before the lookup, so
                // even a half-pixel shift of the grid could light different windows.
                for (double wy = 900 - bh + 20; wy < 900 - 30; wy += 42)
                    for (double wx = x + 14; wx < x + bw - 24; wx += 34)
                        if (noise(int(wx * 7 + wy), 84) < 0.9) {
                            cairo_rectangle(cr, wx, wy, 16, 22);
                            setColor(cr, c);
                            cairo_fill(cr);
                        }
                x += bw + 6;
                ++k;
            }
        });
    }
    writeImage(P.images(L, "philly/behindTrain"), 1700, 900, false, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 560, 1700, 340);
        fillStroke(cr, hex(0x3A3448), 8, kInk);
        for (int x = 0; x < 1700; x += 120) {
            cairo_rectangle(cr, x, 540, 20, 40);
            setColor(cr, hex(0x6A6478));
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 0, 640, 1700, 14);
        setColor(cr, hex(0x8A8498));
        cairo_fill(cr);
        // The second rail needs no new colour: filling clears the path but keeps the current
        // source.
        cairo_rectangle(cr, 0, 700, 1700, 14);
        cairo_fill(cr);
    });
    writeImage(P.images(L, "philly/train"), 2400, 360, false, [](cairo_t* cr) {
        // Cars repeat every 800 pixels and are 770 wide, which leaves 30 pixels between them.
        for (int c = 0; c < 3; ++c) {
            roundRect(cr, c * 800 + 10, 40, 770, 280, 30);
            fillStroke(cr, hex(0x8A2A30), 10, kInk);
            for (int w = 0; w < 5; ++w) {
                roundRect(cr, c * 800 + 60 + w * 140, 90, 100, 90, 10);
                fillStroke(cr, hex(0xF8E0A0), 6, kInk);
            }
        }
    });
    writeImage(P.images(L, "philly/street"), 1700, 900, false, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 720, 1700, 180);
        fillStroke(cr, hex(0x4A4458), 8, kInk);
        for (int x = 0; x < 1700; x += 160) {
            cairo_rectangle(cr, x, 800, 90, 10);
            setColor(cr, hex(0xE0D080));
            cairo_fill(cr);
        }
    });
}

// The still pictures here are 256 x 160 and pass true where the other stages pass false; the
// atlases are likewise made with true. Coordinates are in these small pixels, so an outline of 1
// is already a full line.
void stageSchool(const PackPaths& P) {
    const std::vector<std::string> L = {"week6"};
    writeImage(P.images(L, "weeb/weebSky"), 256, 160, true, [](cairo_t* cr) {
        bands(cr, 0, 0, 256, 160, hex(0x7AC8F8), hex(0xF8D8F0), 6);
        for (int c = 0; c < 4; ++c) {
            ellipsePath(cr, 30 + c * 64, 30 + 10 * (c % 2), 20, 7);
            setColor(cr, hex(0xFFFFFF));
            cairo_fill(cr);
        }
    });
    writeImage(P.images(L, "weeb/weebSchool"), 256, 160, true, [](cairo_t* cr) {
        cairo_rectangle(cr, 40, 40, 176, 70);
        fillStroke(cr, hex(0xF8E8D0), 1, kInk);
        cairo_move_to(cr, 30, 40);
        cairo_line_to(cr, 128, 18);
        cairo_line_to(cr, 226, 40);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xC04050), 1, kInk);
        // Two rows of eight windows. The last column ends at x 202 and the lower row at y 92,
        // inside the wall's right edge at 216 and bottom at 110.
        for (int r = 0; r < 2; ++r)
            for (int w = 0; w < 8; ++w) {
                cairo_rectangle(cr, 50 + w * 20, 52 + r * 26, 12, 14);
                setColor(cr, hex(0x70A8D8));
                cairo_fill(cr);
            }
    });
    writeImage(P.images(L, "weeb/weebStreet"), 256, 160, true, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 108, 256, 52);
        setColor(cr, hex(0xA8A0B0));
        cairo_fill(cr);
        for (int x = 0; x < 256; x += 16) {
            cairo_rectangle(cr, x, 108, 1, 52);
            setColor(cr, hex(0x8A8298));
            cairo_fill(cr);
        }
    });
    writeImage(P.images(L, "weeb/weebTreesBack"), 256, 160, true, [](cairo_t* cr) {
        // Crowns are 36 wide and 30 apart, so they overlap into one hedge with alternating pinks.
        for (int t = 0; t < 9; ++t) {
            ellipsePath(cr, 14 + t * 30, 96, 18, 14);
            setColor(cr, hex(t % 2 ? 0xF8A0C8 : 0xF080B0));
            cairo_fill(cr);
        }
    });
    // Animated trees (packer list): canopy swaying over 19 frames.
    Atlas trees(true);
    // The key is the canopy's whole-pixel shift, so frames that look alike have equal keys: frames
    // 3 to 6 all give 3. It must use the same formula as `sway` below, or the key would no longer
    // describe the picture.
    trees.addSeq(
        "trees_", 19, 360, 360, [](int i) { return std::to_string(int(std::round(std::sin(i * 2 * M_PI / 19) * 3))); },
        [](cairo_t* cr, int i) {
            // One full sine wave over 19 frames, so the last leads back into the first. The shift
            // goes from -3 to 3 and moves the canopy alone; the trunks stay put.
            double sway = std::round(std::sin(i * 2 * M_PI / 19) * 3);
            for (int t = 0; t < 3; ++t) {
                double x = 60 + t * 120;
                cairo_rectangle(cr, x - 6, 200, 12, 160);
                setColor(cr, hex(0x6A4030));
                cairo_fill(cr);
                ellipsePath(cr, x + sway, 170, 56, 46);
                fillStroke(cr, hex(0xF8A0C8), 2, hex(0xC06090));
            }
        });
    trees.writePacker(P.images(L, "weeb/weebTrees"));
    Atlas petals(true);
    petals.addSeq("PETALS ALL", 8, 256, 160, nullptr, [](cairo_t* cr, int i) {
        for (int k = 0; k < 24; ++k) {
            // Petals drift 6 right and 5 down per frame, and the remainder brings them back in at
            // the opposite edge: one starting at x 250 is at 0 on frame 1 and at 6 on frame 2.
            // Rounding keeps the 2 x 2 squares on whole pixels.
            double x = std::fmod(noise(k, 90) * 256 + i * 6, 256), y = std::fmod(noise(k, 91) * 160 + i * 5, 160);
            cairo_rectangle(cr, std::round(x), std::round(y), 2, 2);
            setColor(cr, hex(0xF8C0D8));
            cairo_fill(cr);
        }
    });
    petals.writeSparrow(P.images(L, "weeb/petals"));
    // Background girls: a row of small pixel fans bopping left and right, then the dissuaded version.
    Atlas freaks(true);
    for (int scared = 0; scared < 2; ++scared) {
        freaks.addSeq(
            scared ? "BG fangirls dissuaded" : "BG girls group", 30, 200, 60,
            [scared](int i) {
                // The picture depends on the mood, the side and whether it is a beat frame, and
                // the key holds all three: calm frame 0 gives 0_-11, frame 3 gives 0_-10 and frame
                // 15 gives 0_11. The leading digit keeps the two sequences in this atlas apart.
                return std::to_string(scared) + "_" + std::to_string(i < 15 ? -1 : 1) + std::to_string(i % 15 < 3);
            },
            [scared](cairo_t* cr, int i) {
                double s = i < 15 ? -1 : 1;
                // The first three frames after a change of side carry the bob; the other twelve
                // hold the lean.
                bool beat = i % 15 < 3;
                for (int g = 0; g < 4; ++g) {
                    Look lk = castLook("gf");
                    lk.hair = hex(g % 2 ? 0xF8D060 : 0x8A5030);
                    lk.shirt = hex(g % 2 ? 0xF070B0 : 0x70A0F0);
                    lk.dress = true;
                    lk.seatH = 0;
                    lk.prop = Prop::None;
                    // The figure is drawn at 0.26 of its size, so an outline of 4 comes out at
                    // about one pixel.
                    lk.outline = 4;
                    Pose p;
                    p.lean = s * 0.5;
                    p.bob = beat ? 1 : 0;
                    p.armF = scared ? 20 : 150;
                    p.armB = scared ? -20 : -150;
                    if (scared) {
                        p.eyes = Eyes::Sad;
                        p.mouth = Mouth::Frown;
                    }
                    // Without the save and restore, the shift and scale would build up from one
                    // girl to the next. They stand at x 25, 75, 125 and 175, with their feet 2
                    // pixels above the frame's bottom.
                    cairo_save(cr);
                    cairo_translate(cr, 25 + g * 50, 58);
                    cairo_scale(cr, 0.26, 0.26);
                    drawFigure(cr, lk, p);
                    cairo_restore(cr);
                }
            });
    }
    freaks.writeSparrow(P.images(L, "weeb/bgFreaks"));
    // The evil school stands at (400, 200), six times enlarged about its middle, with scroll factor
    // (0.8, 0.9) under a camera at zoom 1.05: a 360 x 320 picture (the school in its middle, where the
    // 256 x 160 one had it) covers the view wherever the camera goes.
    Atlas evil(true);
    evil.addSeq("background 2", 6, 360, 320, nullptr, [](cairo_t* cr, int i) {
        // The sky must be painted before the shift, since it fills the whole frame from its
        // corner.
        bands(cr, 0, 0, 360, 320, hex(0x200010), hex(0x600020), 4);
        // Moves the origin by (52, 80), so the school can keep coordinates for a 256 x 160
        // picture.
        cairo_translate(cr, (360 - 256) / 2, (320 - 160) / 2);
        // The wobble goes -1, 0, 1 and the window colour alternates, so the two together repeat
        // after exactly the six frames of the sequence.
        double wob = (i % 3) - 1;
        // The wobble moves the two lower corners in opposite directions and slides the peak
        // sideways, while the eaves stay fixed, so the building seems to warp rather than shake.
        polygonPath(cr, {40 + wob, 110, 40, 40, 128 + wob, 14, 216, 40, 216 - wob, 110});
        fillStroke(cr, hex(0x100008), 1, hex(0xE02040));
        for (int w = 0; w < 6; ++w) {
            cairo_rectangle(cr, 56 + w * 26, 60 + (w % 2) * wob, 10, 14);
            setColor(cr, hex(i % 2 ? 0xFF3050 : 0xC01030));
            cairo_fill(cr);
        }
        // Undoes the shift to span the full frame: x starts at -52, and the height of 130 takes
        // the ground from y 190 to y 320 in frame pixels.
        cairo_rectangle(cr, -(360 - 256) / 2, 110, 360, 320 - (320 - 160) / 2 - 110);
        setColor(cr, hex(0x300818));
        cairo_fill(cr);
    });
    evil.writeSparrow(P.images(L, "weeb/animatedEvilSchool"));
}

}  // namespace

// Only queues the work; a picture is drawn and written when its job is run. The jobs hold their
// own copy of P, because they can run after the caller's reference is gone; capturing it by
// reference would leave them depending on its lifetime.
void addStageJobs(std::vector<Job>& jobs, const PackPaths& P) {
    jobs.push_back({"stage", [P] { stageDefault(P); }});
    jobs.push_back({"lab", [P] { stageLab(P); }});
    jobs.push_back({"halloween", [P] { stageHalloween(P); }});
    jobs.push_back({"limo", [P] { stageLimo(P); }});
    jobs.push_back({"mall", [P] { stageMall(P); }});
    jobs.push_back({"philly", [P] { stagePhilly(P); }});
    jobs.push_back({"school", [P] { stageSchool(P); }});
}

}  // namespace art
