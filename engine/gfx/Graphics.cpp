// Vector drawing: command recording and a software scanline rasteriser.
//
// Coverage: each pixel row is sampled on 4 sub-scanlines; along a sub-scanline, span ends
// contribute their exact fractional horizontal coverage. Fills use even-odd, strokes
// (segment quads with square ends, united) use non-zero winding.
//
// [SECTION] Colour and the fill rasteriser
// [SECTION] Strokes and shapes as contours
// [SECTION] Walking the recorded commands
// [SECTION] Recording commands
// [SECTION] Bounds and rendering
#include "gfx/Graphics.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace openfl {

namespace {

struct Pt {
    double x, y;
};
using Contour = std::vector<Pt>;

// Each sub-scanline adds a quarter of a pixel's coverage, so a horizontal edge is smoothed in
// steps of 0.25.
constexpr int kSub = 4;
constexpr double kPi = 3.14159265358979323846;

bool finite(double v) { return std::isfinite(v); }

// [SECTION] Colour and the fill rasteriser --------------------------------------------------------------------------

uint32_t toArgb(uint32_t rgb, double alpha, const ColorTransform* ct) {
    // The transform works on unrounded 0..255 values. Without one, 0xFF8000 at alpha 0.5 has a =
    // 127.5, which rounds to 128 and gives 0x80FF8000.
    double r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255, a = std::clamp(alpha, 0.0, 1.0) * 255;
    if (ct) {
        r = r * ct->redMultiplier + ct->redOffset;
        g = g * ct->greenMultiplier + ct->greenOffset;
        b = b * ct->blueMultiplier + ct->blueOffset;
        a = a * ct->alphaMultiplier + ct->alphaOffset;
    }
    // Non-finite values become 0, since converting them to an integer is undefined.
    auto c = [](double v) { return uint32_t(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 255.0) + 0.5) & 255; };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

// Fills contours (already in target pixels) into `target` within [cx0,cx1) x [cy0,cy1).
void fillContours(BitmapData& target, const std::vector<Contour>& contours, bool nonZero, uint32_t argb, int cx0,
                  int cy0, int cx1, int cy1) {
    if ((argb >> 24) == 0) return;
    double minY = 1e300, maxY = -1e300, minX = 1e300, maxX = -1e300;
    // Stored top to bottom (y0 < y1); dir keeps the original direction, 1 for down and -1 for up,
    // for the winding count.
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    for (auto& c : contours) {
        // Fewer than three points enclose no area.
        if (c.size() < 3) continue;
        for (size_t i = 0; i < c.size(); ++i) {
            // The modulo joins the last point to the first, so contours need not repeat their
            // start.
            Pt a = c[i], b = c[(i + 1) % c.size()];
            if (!finite(a.x) || !finite(a.y) || !finite(b.x) || !finite(b.y)) continue;
            minY = std::min({minY, a.y, b.y});
            maxY = std::max({maxY, a.y, b.y});
            minX = std::min({minX, a.x, b.x});
            maxX = std::max({maxX, a.x, b.x});
            // A horizontal edge crosses no sample line and would divide by zero when the crossing
            // is computed.
            if (a.y == b.y) continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back({b.x, b.y, a.x, a.y, -1});
        }
    }
    if (edges.empty()) return;
    int y0 = std::max(cy0, int(std::floor(minY))), y1 = std::min(cy1, int(std::ceil(maxY)));
    int x0 = std::max(cx0, int(std::floor(minX))), x1 = std::min(cx1, int(std::ceil(maxX)));
    if (y1 <= y0 || x1 <= x0) return;
    int w = x1 - x0;
    std::vector<float> cover(size_t(w) + 1);
    std::vector<std::pair<double, int>> xs;
    // Adds one span's coverage to the row. With x0 = 0, a span from 1.25 to 3.5 at weight 0.25
    // adds 0.1875 to cell 1, 0.25 to cell 2 and 0.125 to cell 3.
    auto addSpan = [&](double a, double b, float weight) {
        a = std::max(a, double(x0));
        b = std::min(b, double(x1));
        if (b <= a) return;
        int ia = int(std::floor(a)), ib = int(std::floor(b));
        if (ia == ib) {
            cover[size_t(ia - x0)] += float(b - a) * weight;
            return;
        }
        cover[size_t(ia - x0)] += float(ia + 1 - a) * weight;
        for (int k = ia + 1; k < ib; ++k) cover[size_t(k - x0)] += weight;
        // A span ending exactly at x1 has ib == x1, which lies outside the row and has nothing
        // left to add.
        if (ib < x1) cover[size_t(ib - x0)] += float(b - ib) * weight;
    };
    for (int y = y0; y < y1; ++y) {
        std::fill(cover.begin(), cover.end(), 0.f);
        bool any = false;
        for (int s = 0; s < kSub; ++s) {
            // Samples sit mid-strip, at y + 0.125, 0.375, 0.625 and 0.875.
            double sy = y + (s + 0.5) / kSub;
            xs.clear();
            for (auto& e : edges) {
                // The top end is included and the bottom end is not, so a vertex shared by two
                // stacked edges counts as one crossing.
                if (sy < e.y0 || sy >= e.y1) continue;
                double t = (sy - e.y0) / (e.y1 - e.y0);
                xs.emplace_back(e.x0 + (e.x1 - e.x0) * t, e.dir);
            }
            if (xs.size() < 2) continue;
            // Both fill rules walk the crossings from left to right.
            std::sort(xs.begin(), xs.end());
            if (nonZero) {
                int wind = 0;
                for (size_t i = 0; i + 1 < xs.size(); ++i) {
                    wind += xs[i].second;
                    // Two overlapping quads give windings 1, 2, 1, 0: three adjoining spans that
                    // cover the union once.
                    if (wind != 0) addSpan(xs[i].first, xs[i + 1].first, 1.f / kSub);
                }
            } else {
                // Crossings pair up: 0, 3, 6, 9 fill 0 to 3 and 6 to 9 and leave a hole between.
                for (size_t i = 0; i + 1 < xs.size(); i += 2) addSpan(xs[i].first, xs[i + 1].first, 1.f / kSub);
            }
            any = true;
        }
        if (!any) continue;
        for (int x = x0; x < x1; ++x) {
            float c = cover[size_t(x - x0)];
            // Skips cells with next to no coverage and caps float sums that drift above 1.
            if (c > 0.001f) target.blendPixel(x, y, argb, std::min(c, 1.f));
        }
    }
}

// [SECTION] Strokes and shapes as contours --------------------------------------------------------------------------

struct StrokeStyle {
    // Zero still counts as on; segmentQuad() then draws it one unit wide.
    double thickness = -1;  // < 0: none
    uint32_t rgb = 0;
    double alpha = 1;
    bool on() const { return thickness >= 0; }
    bool operator==(const StrokeStyle& o) const { return thickness == o.thickness && rgb == o.rgb && alpha == o.alpha; }
};

// A segment as a closed quad (local coordinates), extended by half the width at both ends.
Contour segmentQuad(Pt a, Pt b, double thickness) {
    // Half the width, which is at least 1 in local units. From (0,0) to (10,0) at thickness 4, t
    // is 2 and the corners are (-2,2), (12,2), (12,-2) and (-2,-2).
    double t = std::max(thickness, 1.0) / 2;
    double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    // Direction used for a segment of no length, which thus becomes a square dot instead of a
    // division by zero.
    double ux = 1, uy = 0;
    if (len > 1e-12) {
        ux = dx / len;
        uy = dy / len;
    }
    double nx = -uy * t, ny = ux * t, ex = ux * t, ey = uy * t;
    // Consistent orientation so that overlapping quads unite under non-zero winding.
    return {{a.x - ex + nx, a.y - ey + ny},
            {b.x + ex + nx, b.y + ey + ny},
            {b.x + ex - nx, b.y + ey - ny},
            {a.x - ex - nx, a.y - ey - ny}};
}

Contour ellipseContour(double cx, double cy, double rx, double ry) {
    // Points grow with the larger radius, from 24 to 256: radius 10 gives 24, radius 100 gives
    // 150. The radius is in local units, so enlarging through the matrix adds no points.
    int n = int(std::clamp(std::max(std::fabs(rx), std::fabs(ry)) * 1.5, 24.0, 256.0));
    Contour c;
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        c.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return c;
}

// [SECTION] Walking the recorded commands ---------------------------------------------------------------------------

// Walks the commands and calls the sinks for fill blocks and stroke groups, in drawing order.
struct Walker {
    // Both sinks must be set before run(), which calls them without a test.
    std::function<void(const std::vector<Contour>&, uint32_t rgb, double alpha)> fill;
    std::function<void(const std::vector<Contour>&, const StrokeStyle&)> stroke;

    bool filling = false;
    uint32_t fillRgb = 0;
    double fillAlpha = 1;
    std::vector<Contour> fillContours;
    Contour open;  // current fill sub-path
    StrokeStyle style;
    std::vector<std::pair<StrokeStyle, Contour>> strokes;  // segment quads of the block
    Pt pen{0, 0}, start{0, 0};

    // Ends the current sub-path. The side back to its first point is implied for the fill but gets
    // no stroke.
    void closeOpen() {
        if (open.size() >= 3) fillContours.push_back(open);
        open.clear();
    }
    // Ends a block: its contours go to a single fill call, so under even-odd a rectangle drawn
    // inside another cuts a hole. Outside a fill the collected contours are just dropped.
    void flushBlock() {
        closeOpen();
        if (filling && !fillContours.empty()) fill(fillContours, fillRgb, fillAlpha);
        fillContours.clear();
        // Strokes of the block on top, united per consecutive style.
        size_t i = 0;
        while (i < strokes.size()) {
            std::vector<Contour> group;
            StrokeStyle s = strokes[i].first;
            while (i < strokes.size() && strokes[i].first == s) group.push_back(strokes[i++].second);
            // One call per run of equal styles, so translucent segments do not darken where they
            // overlap at joints.
            stroke(group, s);
        }
        strokes.clear();
    }
    // Stores the style with the segment, so a later LineStyle affects only the segments after it.
    void segment(Pt a, Pt b) {
        if (style.on()) strokes.emplace_back(style, segmentQuad(a, b, style.thickness));
    }
    // Leaves the pen where it was; a following LineTo starts a new sub-path from there.
    void closedShape(const Contour& c) {
        if (filling) {
            closeOpen();
            fillContours.push_back(c);
        }
        // Unlike an open path, a shape has its closing side stroked too.
        for (size_t i = 0; i < c.size(); ++i) segment(c[i], c[(i + 1) % c.size()]);
    }
    void run(const std::vector<Graphics::Cmd>& cmds) {
        for (auto& c : cmds) {
            switch (c.kind) {
                case Graphics::Cmd::BeginFill:
                    // Draws the earlier block first, so its strokes lie beneath the new fill.
                    flushBlock();
                    filling = true;
                    fillRgb = c.color;
                    fillAlpha = c.a;
                    open.clear();
                    // Seeds the sub-path with the pen, so a LineTo without a MoveTo starts at the
                    // right point.
                    open.push_back(pen);
                    start = pen;
                    break;
                case Graphics::Cmd::EndFill:
                    flushBlock();
                    // Cleared after the flush, because flushBlock() needs it to decide whether to
                    // fill.
                    filling = false;
                    break;
                case Graphics::Cmd::LineStyle:
                    // NaN or a negative thickness turns strokes off. No flush happens here, so a
                    // fill may have sides of several styles.
                    style.thickness = std::isnan(c.a) || c.a < 0 ? -1 : c.a;
                    style.rgb = c.color;
                    style.alpha = c.b;
                    break;
                case Graphics::Cmd::MoveTo:
                    closeOpen();
                    pen = start = {c.a, c.b};
                    open.push_back(pen);
                    break;
                case Graphics::Cmd::LineTo: {
                    Pt p{c.a, c.b};
                    segment(pen, p);
                    // Empty after a closed shape or a flush, so the pen must become the first
                    // point again.
                    if (open.empty()) open.push_back(pen);
                    open.push_back(p);
                    pen = p;
                    break;
                }
                case Graphics::Cmd::Rect:
                    closedShape({{c.a, c.b}, {c.a + c.c, c.b}, {c.a + c.c, c.b + c.d}, {c.a, c.b + c.d}});
                    break;
                case Graphics::Cmd::Circle: closedShape(ellipseContour(c.a, c.b, c.c, c.c)); break;
                case Graphics::Cmd::Ellipse:
                    // The command holds a box, not a centre: x 10, y 20, w 40, h 20 gives centre
                    // (30,30) and radii 20 and 10.
                    closedShape(ellipseContour(c.a + c.c / 2, c.b + c.d / 2, c.c / 2, c.d / 2));
                    break;
            }
        }
        // Draws the last block even when no EndFill was recorded.
        flushBlock();
    }
};

}  // namespace

// [SECTION] Recording commands --------------------------------------------------------------------------------------

void Graphics::clear() {
    cmds_.clear();
    // Raised here and by each recording method, so an older version number shows that the commands
    // have changed.
    ++version_;
}
void Graphics::beginFill(uint32_t rgb, double alpha) {
    // Alpha travels in the command's first number; a non-finite alpha counts as opaque, and bits
    // above the 24 colour bits are dropped.
    cmds_.push_back({Cmd::BeginFill, std::isfinite(alpha) ? alpha : 1.0, 0, 0, 0, rgb & 0xFFFFFF});
    ++version_;
}
void Graphics::endFill() {
    cmds_.push_back({Cmd::EndFill});
    ++version_;
}
void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha) {
    // Thickness is stored as given, since run() reads NaN and negative values as "no line".
    cmds_.push_back({Cmd::LineStyle, thickness, std::isfinite(alpha) ? alpha : 1.0, 0, 0, rgb & 0xFFFFFF});
    ++version_;
}
void Graphics::moveTo(double x, double y) {
    cmds_.push_back({Cmd::MoveTo, x, y});
    ++version_;
}
void Graphics::lineTo(double x, double y) {
    cmds_.push_back({Cmd::LineTo, x, y});
    ++version_;
}
void Graphics::drawRect(double x, double y, double w, double h) {
    cmds_.push_back({Cmd::Rect, x, y, w, h});
    ++version_;
}
void Graphics::drawCircle(double x, double y, double r) {
    cmds_.push_back({Cmd::Circle, x, y, r});
    ++version_;
}
void Graphics::drawEllipse(double x, double y, double w, double h) {
    cmds_.push_back({Cmd::Ellipse, x, y, w, h});
    ++version_;
}

// [SECTION] Bounds and rendering ------------------------------------------------------------------------------------

Rectangle Graphics::bounds() const {
    // Runs the same Walker as render(), so stroke width counts: a 10 x 10 rectangle at (0,0) with
    // a line of 2 gives (-1,-1) and size 12 x 12. Fully transparent fills count as well.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    auto add = [&](const std::vector<Contour>& cs) {
        for (auto& c : cs)
            for (auto& p : c) {
                if (!finite(p.x) || !finite(p.y)) continue;
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
    };
    Walker w;
    w.fill = [&](const std::vector<Contour>& cs, uint32_t, double) { add(cs); };
    w.stroke = [&](const std::vector<Contour>& cs, const StrokeStyle&) { add(cs); };
    w.run(cmds_);
    // Still inverted when no finite point was seen; the result is then a default rectangle.
    if (x1 < x0 || y1 < y0) return {};
    // Keep coordinates sane for the caches built from these bounds.
    x0 = std::max(x0, -1e6);
    y0 = std::max(y0, -1e6);
    x1 = std::min(x1, 1e6);
    y1 = std::min(y1, 1e6);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Graphics::render(BitmapData& target, const Matrix& m, const Rectangle* clip, const ColorTransform* ct) const {
    // The clip is in target pixels, not in local coordinates.
    Rectangle area = clip ? clip->intersection(target.rect()) : target.rect();
    if (area.isEmpty()) return;
    // Rounds outwards to whole pixels: a clip from 0.5 to 2.5 lets columns 0 to 2 be drawn in
    // full.
    int cx0 = int(std::floor(area.x)), cy0 = int(std::floor(area.y));
    int cx1 = int(std::ceil(area.right())), cy1 = int(std::ceil(area.bottom()));
    auto xf = [&](const std::vector<Contour>& cs) {
        std::vector<Contour> out = cs;
        for (auto& c : out)
            for (auto& p : c) {
                // Transforms the outlines before rasterising, so edges are smoothed at their final
                // size and stroke widths scale with the matrix.
                auto q = m.apply(float(p.x), float(p.y));
                p = {q[0], q[1]};
            }
        return out;
    };
    Walker w;
    w.fill = [&](const std::vector<Contour>& cs, uint32_t rgb, double alpha) {
        fillContours(target, xf(cs), false, toArgb(rgb, alpha, ct), cx0, cy0, cx1, cy1);
    };
    w.stroke = [&](const std::vector<Contour>& cs, const StrokeStyle& s) {
        // Non-zero winding unites the quads. A mirroring matrix flips them all alike, so they
        // still do not cancel out.
        fillContours(target, xf(cs), true, toArgb(s.rgb, s.alpha, ct), cx0, cy0, cx1, cy1);
    };
    w.run(cmds_);
}

}  // namespace openfl
