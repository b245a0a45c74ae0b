/*
 * Wraps Cairo in colour arithmetic, path builders, outlined shapes and text, and file output.
 * roundRect, ellipsePath and polygonPath add to the current path, which fillStroke then paints and
 * clears, while limb and text build and paint their own. Colour, line width, line join and font
 * stay set on the context afterwards, so callers that need the old state must save and restore it.
 */
#include "Canvas.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace art {

// Reads rgb as 0xRRGGBB and masks off higher bits, so opacity comes from alpha alone: 0xFF8000
// gives 1, 0.502, 0.
Rgba hex(uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Up to 1 the factor scales the channels; above 1 it moves them towards white by f - 1, so 0.4 at
// 1.5 becomes 0.4 + 0.6 * 0.5 = 0.7. Alpha is kept.
Rgba shade(Rgba c, double f) {
    auto cl = [](double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); };
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    double t = f - 1;
    return {cl(c.r + (1 - c.r) * t), cl(c.g + (1 - c.g) * t), cl(c.b + (1 - c.b) * t), c.a};
}

void setColor(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void fillStroke(cairo_t* cr, Rgba fill, double lw, Rgba line) {
    setColor(cr, fill);
    if (lw > 0) {
        // The stroke below needs the path again, and a plain fill would clear it.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, lw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColor(cr, line);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corners overlap: 40 on a 100 x 20 box
    // becomes 10.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A zero scale cannot be inverted and would put the context into an error state, so flat
    // ellipses keep a tiny radius.
    cairo_scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore, and undoing the scale first lets a later stroke have an even
    // width.
    cairo_restore(cr);
}

void polygonPath(cairo_t* cr, const std::vector<double>& xy) {
    // The first point is read unconditionally, so xy must hold at least one pair.
    cairo_move_to(cr, xy[0], xy[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
    cairo_close_path(cr);
}

void limb(cairo_t* cr, const std::vector<double>& xy, double width, Rgba fill, double outline, Rgba line) {
    auto path = [&] {
        cairo_move_to(cr, xy[0], xy[1]);
        for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (outline > 0) {
        path();
        // The wider pass shows by `outline` on each side: width 10 with outline 2 strokes 14, and
        // the colour pass then covers the middle 10.
        cairo_set_line_width(cr, width + 2 * outline);
        setColor(cr, line);
        cairo_stroke(cr);
    }
    path();
    cairo_set_line_width(cr, width);
    setColor(cr, fill);
    cairo_stroke(cr);
}

static void selectFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& s, double size, bool bold) {
    selectFont(cr, size, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

void text(cairo_t* cr, const std::string& s, double x, double y, double size, bool bold, Rgba fill, Rgba outline,
          double ow, Anchor anchor) {
    selectFont(cr, size, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    double x0 = x;
    if (anchor == Anchor::Center) x0 = x - e.x_advance / 2;
    if (anchor == Anchor::Right) x0 = x - e.x_advance;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y);
    cairo_text_path(cr, s.c_str());
    if (ow > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Strokes are centred on the glyph edge and the fill covers the inner half, so double the
        // width leaves ow visible.
        cairo_set_line_width(cr, ow * 2);
        setColor(cr, outline);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
}

cairo_surface_t* newSurface(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
    // Cairo reports failure through the surface's status, not with a null pointer.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot create surface");
    return s;
}

void savePng(cairo_surface_t* s, const std::vector<std::filesystem::path>& paths) {
    cairo_surface_flush(s);
    // Encode once; further copies (the same file in another library) are plain file copies.
    for (size_t i = 0; i < paths.size(); ++i) {
        const auto& p = paths[i];
        std::filesystem::create_directories(p.parent_path());
        if (i > 0) {
            std::filesystem::copy_file(paths[0], p, std::filesystem::copy_options::overwrite_existing);
            continue;
        }
        if (cairo_surface_write_to_png(s, p.c_str()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write " + p.string());
    }
}

void saveText(const std::string& content, const std::vector<std::filesystem::path>& paths) {
    for (const auto& p : paths) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f << content;
        if (!f) throw std::runtime_error("cannot write " + p.string());
    }
}

double noise(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The low 24 bits divided by 2^24 can reach 0 but stay below 1.
    return (h & 0xFFFFFF) / double(0x1000000);
}

}  // namespace art
