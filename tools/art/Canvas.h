// Small drawing toolkit over Cairo shared by every art generator: colours, outlined shapes,
// outlined text and PNG output.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace art {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

Rgba hex(uint32_t rgb, double alpha = 1.0);
Rgba mix(Rgba a, Rgba b, double t);
Rgba shade(Rgba c, double factor);  // < 1 darker, > 1 lighter

void setColor(cairo_t* cr, Rgba c);
// Fills the current path with `fill`, then strokes it with `line` at width lw (path consumed).
void fillStroke(cairo_t* cr, Rgba fill, double lw, Rgba line = Rgba{0.05, 0.04, 0.08, 1});
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
// Closed path through the points xy = {x0, y0, x1, y1, ...}.
void polygonPath(cairo_t* cr, const std::vector<double>& xy);
// Thick round-capped polyline (limbs): an outline pass, then the colour pass.
void limb(cairo_t* cr, const std::vector<double>& xy, double width, Rgba fill, double outline,
          Rgba line = Rgba{0.05, 0.04, 0.08, 1});

enum class Anchor { Left, Center, Right };
// Outlined text in DejaVu Sans; (x, y) is the baseline point given by the anchor.
void text(cairo_t* cr, const std::string& s, double x, double y, double size, bool bold, Rgba fill, Rgba outline,
          double outlineWidth, Anchor anchor = Anchor::Center);
double textWidth(cairo_t* cr, const std::string& s, double size, bool bold);

// An ARGB32 surface; the caller owns it (cairo_surface_destroy).
cairo_surface_t* newSurface(int w, int h);
// Writes the surface as PNG to every path (creating folders). Throws on failure.
void savePng(cairo_surface_t* s, const std::vector<std::filesystem::path>& paths);
// Writes a text file to every path (creating folders). Throws on failure.
void saveText(const std::string& content, const std::vector<std::filesystem::path>& paths);

// Deterministic hash-based noise in [0, 1) for scattering details (stars, windows, snow).
double noise(uint32_t a, uint32_t b = 0);

}  // namespace art
