// Title screen, menu backgrounds, main-menu items, story-menu UI and week titles, menu characters.
#include "ArtJobs.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

const Rgba kInk = hex(0x0E0B16);
const std::vector<std::string> kNoLib = {""};

void sunburst(cairo_t* cr, int w, int h, Rgba a, Rgba b) {
    setColor(cr, a);
    cairo_paint(cr);
    cairo_translate(cr, w / 2.0, h * 0.45);
    for (int i = 0; i < 24; i += 2) {
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, w * 1.2, i * M_PI / 12, (i + 1) * M_PI / 12);
        cairo_close_path(cr);
    }
    setColor(cr, b);
    cairo_fill(cr);
    cairo_identity_matrix(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2.0, h * 0.45, 10, w / 2.0, h * 0.45, w * 0.75);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void backgrounds(const PackPaths& P) {
    writeImage(P.images(kNoLib, "menuBG"), 1286, 730, false,
               [](cairo_t* cr) { sunburst(cr, 1286, 730, hex(0xF6C93C), hex(0xF9DA5C)); });
    writeImage(P.images(kNoLib, "menuDesat"), 1286, 730, false,
               [](cairo_t* cr) { sunburst(cr, 1286, 730, hex(0xC8C8C8), hex(0xDCDCDC)); });
    writeImage(P.images(kNoLib, "menuBGBlue"), 1286, 730, false,
               [](cairo_t* cr) { sunburst(cr, 1286, 730, hex(0x4A7CE8), hex(0x6A94F0)); });
    writeImage(P.images(kNoLib, "I_Tried"), 1280, 720, false, [](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_radial(640, 360, 300, 640, 360, 780);
        cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0, 0.12, 0.75);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    });
    writeImage(P.images(kNoLib, "newgrounds_logo"), 600, 600, false, [](cairo_t* cr) {
        // Our sponsor emblem: a ringed disc with the studio's initials.
        ellipsePath(cr, 300, 300, 260, 260);
        fillStroke(cr, hex(0x2A2A3A), 14, kInk);
        ellipsePath(cr, 300, 300, 200, 200);
        fillStroke(cr, hex(0xF0A030), 10, kInk);
        text(cr, "QZX", 300, 350, 150, true, hex(0xFFFFFF), kInk, 8);
    });
}

// A word that bumps: big on the first frame, then settling. The intro centres the three credit words
// vertically and moves them by -5 ("druvel"), +55 ("zuq") and +122 ("halvik") pixels, below the line at
// y 260, so each word is set small enough to keep clear of its neighbours even on its largest frame.
void bumpWord(const PackPaths& P, const std::string& key, const std::string& prefix, const std::string& word, Rgba fill,
              int w, int h, double size, int frames) {
    Atlas a;
    a.addSeq(prefix, frames, w, h, nullptr, [=](cairo_t* cr, int i) {
        double s = 1.0 + 0.08 * std::max(0.0, 1.0 - i / 2.0);
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_scale(cr, s, s);
        cairo_rotate(cr, -0.02);
        text(cr, word, 0, size * 0.35, size, true, fill, kInk, size * 0.08);
    });
    a.writeSparrow(P.images(kNoLib, key));
}

// The title logo in a 700 x 480 frame, its centre at (350, 240) plus (dx, dy), enlarged by `s`.
void drawLogo(cairo_t* cr, double s, double dx, double dy) {
    cairo_translate(cr, 350 + dx, 240 + dy);
    cairo_scale(cr, s, s);
    cairo_rotate(cr, -0.08);
    roundRect(cr, -300, -170, 600, 330, 60);
    fillStroke(cr, hex(0x2A1E48), 14, kInk);
    text(cr, "VS", 0, -60, 90, true, hex(0xF84080), kInk, 7);
    text(cr, "QUORVEX", 0, 70, 120, true, hex(0x6FD8B8), kInk, 9);
    for (int l = 0; l < 4; ++l) {
        static const uint32_t c[4] = {0xC24B99, 0x00FFFF, 0x12FA05, 0xF9393F};
        ellipsePath(cr, -150 + l * 100, 130, 16, 16);
        fillStroke(cr, hex(c[l]), 5, kInk);
    }
}

// The bumping logo stands at (30, -40); the confirmed one, "ShakeThing", at (20, -100). Its frames are
// the same logo moved by that difference, so it takes the logo's place and shakes there.
const int kShakeDx = 30 - 20;
const int kShakeDy = -40 - -100;

void titleLogo(const PackPaths& P) {
    Atlas a;
    a.addSeq("logo bumpin", 6, 700, 480, nullptr,
             [](cairo_t* cr, int i) { drawLogo(cr, 1.0 + 0.06 * std::max(0.0, 1.0 - i / 3.0), 0, 0); });
    a.writeSparrow(P.images(kNoLib, "logoBumpin"));
    Atlas shake;
    shake.addSeq("cum", 4, 700 + kShakeDx + 10, 480 + kShakeDy + 10, nullptr, [](cairo_t* cr, int i) {
        cairo_translate(cr, kShakeDx, kShakeDy);
        drawLogo(cr, 1.03, i % 2 ? 4 : -4, i / 2 ? 3 : -3);
    });
    shake.writeSparrow(P.images(kNoLib, "ShakeThing"));
}

// The dancer's frame stands at (512, 170), under the right part of the logo and above the prompt at
// y 576: the figure is drawn right of the logo's edge (x 730 on screen) with its feet above y 576.
void titleDancer(const PackPaths& P) {
    Atlas a;
    const double u = 1.35;
    const double centre = 395;
    a.addSeq(
        "gfDance", 31, 620, int(300 * u), [](int i) { return poseKey(posePick(Act::Dance, i, 31, false)); },
        [u, centre](cairo_t* cr, int i) {
            cairo_translate(cr, centre, 296 * u);
            cairo_scale(cr, u, u);
            drawCast(cr, "gf", Act::Dance, i, 31);
        });
    a.writeSparrow(P.images(kNoLib, "gfDanceTitle"));
}

void titleEnter(const PackPaths& P) {
    Atlas a;
    auto row = [&](const std::string& prefix, const std::string& label, bool pressed) {
        a.addSeq(prefix, 4, 1140, 110, nullptr, [=](cairo_t* cr, int i) {
            Rgba c = pressed ? (i % 2 ? hex(0xFFFFFF) : hex(0x40E0F8)) : mix(hex(0x40E0F8), hex(0x8080FF), i / 3.0);
            text(cr, label, 570, 80, 78, true, c, kInk, 5);
        });
    };
    row("Press Enter to Begin", "PRESS ENTER TO BEGIN", false);
    row("ENTER PRESSED", "ENTER PRESSED", true);
    a.writeSparrow(P.images(kNoLib, "titleEnter"));
}

void mainMenuItems(const PackPaths& P) {
    Atlas a;
    for (const char* n : {"story mode", "freeplay", "donate", "options"}) {
        std::string label = n;
        for (auto& ch : label) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        // A long label ("STORY MODE") is set smaller so its largest selected frame, glow included, stays
        // inside the 640-pixel cell.
        auto fit = [label](cairo_t* cr) { return std::min(1.0, 610.0 / (textWidth(cr, label, 104, true) + 2 * 11)); };
        a.addSeq(std::string(n) + " basic", 3, 640, 160, nullptr, [=](cairo_t* cr, int i) {
            text(cr, label, 320, 110 + (i == 1 ? -2 : 0), 96 * fit(cr), true, hex(0xF6A03C), kInk, 7);
        });
        a.addSeq(std::string(n) + " white", 3, 640, 160, nullptr, [=](cairo_t* cr, int i) {
            const double size = (100 + i * 2) * fit(cr);
            text(cr, label, 320, 110, size, true, hex(0xFFFFFF), hex(0xF6C93C), 9 + i);
            text(cr, label, 320, 110, size, true, hex(0xFFFFFF), kInk, 4);
        });
    }
    a.writeSparrow(P.images(kNoLib, "QZX_main_menu_assets"));
}

// Story-menu geometry. The week titles are centred; the difficulty selector stands right of them:
// the left arrow 10 pixels after the title, the word 130 pixels after the left arrow (drawn 20
// pixels further left for EASY and HARD, 70 for NORMAL), and the right arrow 50 pixels after the
// word's width as the menu first reads it, which is the width of this atlas's first frame, the lock.
// So the lock's frame sets the room between the arrows, and the word frames are cut to share one
// centre in that room: right arrow edge = 640 + title/2 + 260 + lock width, inside 1280.
const int kWeekTitleW = 420;
const int kLockW = 120;                 // the padlock is drawn in its first 60 pixels
const int kShortWordW = kLockW + 30;    // EASY, HARD (and RAGE)
const int kNormalWordW = kLockW + 130;  // NORMAL
const int kWordH = 90;

void campaignUi(const PackPaths& P) {
    Atlas a;
    a.add("lock0000", kLockW, 70, "", [](cairo_t* cr) {
        cairo_arc(cr, 30, 28, 16, M_PI, 2 * M_PI);
        cairo_set_line_width(cr, 8);
        setColor(cr, kInk);
        cairo_stroke(cr);
        roundRect(cr, 6, 28, 48, 38, 6);
        fillStroke(cr, hex(0xF0C040), 5, kInk);
    });
    auto arrow = [&](const std::string& prefix, bool left, bool pushed) {
        a.add(frameName(prefix, 0), 70, 90, "", [=](cairo_t* cr) {
            double s = pushed ? 0.85 : 1.0;
            cairo_translate(cr, 35, 45);
            cairo_scale(cr, left ? -s : s, s);
            cairo_move_to(cr, -24, -36);
            cairo_line_to(cr, 28, 0);
            cairo_line_to(cr, -24, 36);
            cairo_close_path(cr);
            fillStroke(cr, pushed ? hex(0xFFFFFF) : hex(0xF6C93C), 6, kInk);
        });
    };
    arrow("arrow left", true, false);
    arrow("arrow push left", true, true);
    arrow("arrow right", false, false);
    arrow("arrow push right", false, true);
    struct Word {
        const char* text;
        uint32_t colour;
        int width;
    };
    const Word words[] = {{"EASY", 0x60F060, kShortWordW},
                          {"NORMAL", 0xF8E040, kNormalWordW},
                          {"HARD", 0xF84060, kShortWordW},
                          {"RAGE", 0xB040F8, kShortWordW}};
    // One size for every word: the largest at which each fits its frame, outline and margin included.
    cairo_surface_t* probe = newSurface(4, 4);
    cairo_t* pc = cairo_create(probe);
    double size = 64;
    for (const Word& w : words) size = std::min(size, 64 * (w.width - 16) / (textWidth(pc, w.text, 64, true) + 10));
    cairo_destroy(pc);
    cairo_surface_destroy(probe);
    for (const Word& w : words) {
        std::string word = w.text;
        Rgba col = hex(w.colour);
        const int width = w.width;
        a.add(frameName(word, 0), width, kWordH, "", [=](cairo_t* cr) {
            // The menu drops the word to 15 pixels below the arrows' top, so it is drawn 15 pixels above its
            // frame's middle to stand level with them.
            text(cr, word, width / 2.0, kWordH / 2.0 - 15 + size * 0.36, size, true, col, kInk, 5);
        });
    }
    a.writeSparrow(P.images(kNoLib, "campaign_menu_UI_assets"));
    const char* titles[9] = {"TUTORIAL", "WEEK 1", "WEEK 2", "WEEK 3", "WEEK 4",
                             "WEEK 5",   "WEEK 6", "WEEK 7", "WEEK 8"};
    for (int w = 0; w < 9; ++w) {
        std::string t = titles[w];
        writeImage(P.images(kNoLib, "storymenu/week" + std::to_string(w)), kWeekTitleW, 96, false, [t](cairo_t* cr) {
            const double size = std::min(72.0, 72 * (kWeekTitleW - 24) / (textWidth(cr, t, 72, true) + 12));
            text(cr, t, kWeekTitleW / 2.0, 48 + size * 0.36, size, true, hex(0x40C8F8), kInk, 6);
        });
    }
}

// Story-menu characters: white figures with dark lines (the menu tints nothing; they read on yellow).
void menuCharacters(const PackPaths& P) {
    Atlas a;
    // `lift`: frame pixels between the frame's bottom and the feet. The menu scales each slot and
    // character by its own factor, so a figure whose feet would stand below the band's bottom edge
    // (row 455) is drawn higher in its frame: the player in the middle slot (0.9 of the frame) and
    // the week-6 opponent on the left (0.7).
    // `w` x `h`: the frame's size, 0 for the common one. The left slot sizes its character by the slot's
    // width (half the common frame's) over the character's frame width, and scales about the frame's
    // middle: the opponents' narrower frames show them near the player's size, and their heights put
    // the feet, after each character's menu offset, on the player's floor (row 452).
    struct Row {
        const char* prefix;
        const char* id;
        Act act;
        int frames;
        double lift = 6;
        int w = 0, h = 0;
    };
    const Row rows[] = {{"BF idle dance white", "bf", Act::Idle, 6, 36},
                        {"BF HEY!!", "bf", Act::Hey, 6, 36},
                        {"GF Dancing Beat WHITE", "gf", Act::Dance, 31},
                        {"Dad idle dance BLACK LINE", "dad", Act::Idle, 6, 6, 349, 547},
                        {"spooky dance idle BLACK LINES", "spooky", Act::SpookyDance, 15, 6, 349, 421},
                        {"Pico Idle Dance", "pico", Act::Idle, 6, 6, 329, 374},
                        {"Mom Idle BLACK LINES", "mom", Act::Idle, 6, 6, 311, 574},
                        {"Parent Christmas Idle", "parents-christmas", Act::Idle, 6, 6, 0, 514},
                        {"SENPAI idle Black Lines", "senpai", Act::Idle, 6, 125},
                        {"QZV anim IDLE", "quorvex", Act::Idle, 6, 6, 349, 547},
                        {"QZV anim LEFT", "quorvex", Act::SingL, 6, 6, 349, 547}};
    const double u = 1.3;
    const int W = int(430 * u), H = int(350 * u);
    for (const auto& r : rows) {
        std::string id = r.id;
        Act act = r.act;
        int n = r.frames;
        const double lift = r.lift;
        const int fw = r.w ? r.w : W, fh = r.h ? r.h : H;
        a.addSeq(
            r.prefix, n, fw, fh, [=](int i) { return id + poseKey(posePick(act, i, n, castLook(id).facingLeft)); },
            [=](cairo_t* cr, int i) {
                cairo_translate(cr, fw / 2.0, fh - lift);
                cairo_scale(cr, u, u);
                drawCast(cr, id, act, i, n);
            });
    }
    a.writeSparrow(P.images(kNoLib, "dude"));
}

}  // namespace

void addMenuJobs(std::vector<Job>& jobs, const PackPaths& P) {
    jobs.push_back({"menu backgrounds", [P] { backgrounds(P); }});
    jobs.push_back({"title logo", [P] { titleLogo(P); }});
    jobs.push_back({"gfDanceTitle", [P] { titleDancer(P); }});
    jobs.push_back({"titleEnter", [P] { titleEnter(P); }});
    jobs.push_back({"title words", [P] {
                        bumpWord(P, "TextAdd", "zuq", "ZUQ", hex(0xF84080), 420, 180, 64, 4);
                        bumpWord(P, "druvelText", "druvel", "DRUVEL", hex(0x40E0F8), 620, 180, 60, 4);
                        bumpWord(P, "halvikText", "halvik", "HALVIK", hex(0x70F060), 620, 180, 60, 4);
                    }});
    jobs.push_back({"main menu items", [P] { mainMenuItems(P); }});
    jobs.push_back({"campaign UI", [P] { campaignUi(P); }});
    jobs.push_back({"dude", [P] { menuCharacters(P); }});
}

}  // namespace art
