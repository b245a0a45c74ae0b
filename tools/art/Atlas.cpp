/*
 * Collects named frames as drawing callbacks, lays them out on one sheet and writes the PNG
 * together with a Sparrow XML or packer TXT description. Adding a frame draws nothing: it records
 * a name and the index of a region, and several names may share a region. The write methods call
 * render first, because it fills in the region positions that the description then lists. With
 * trimming on, render draws each region separately, measures its ink and packs the cut boxes;
 * otherwise it places full frames in rows. Two free functions at the end write uniform grids and
 * single images without a description.
 */
#include "Atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace art {

// Pads the index to four digits, so "idle" and 3 give "idle0003". The contact sheet strips exactly
// four characters to get the prefix back.
std::string frameName(const std::string& prefix, int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", index);
    return prefix + buf;
}

// Works character by character on the input, so the ampersands it writes are not escaped again.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// A non-empty key that was seen before reuses the earlier region, and the new size and callback
// are ignored. Callers must therefore give equal keys only to equal pictures; an empty key never
// shares.
void Atlas::add(const std::string& name, int w, int h, const std::string& key, DrawFn draw) {
    if (!key.empty()) {
        for (const auto& [k, r] : keys_) {
            if (k == key) {
                frames_.push_back({name, r});
                return;
            }
        }
    }
    // Sizes are raised to at least 1, so an empty frame still has a pixel to store.
    regions_.push_back({0, 0, std::max(w, 1), std::max(h, 1), std::move(draw)});
    if (!key.empty()) keys_.emplace_back(key, regions_.size() - 1);
    // Frames refer to regions by index, which stays valid when the vector grows.
    frames_.push_back({name, regions_.size() - 1});
}

void Atlas::addSeq(const std::string& prefix, int count, int w, int h, const std::function<std::string(int)>& key,
                   const std::function<void(cairo_t*, int)>& draw) {
    for (int i = 0; i < count; ++i) {
        std::string k = key ? key(i) : std::string();
        // The size becomes part of the key, as in "150x200:a", so sequences of different sizes
        // cannot share a region by accident.
        if (!k.empty()) k = std::to_string(w) + "x" + std::to_string(h) + ":" + k;
        // Drawing happens later, in render, so the callback and the index are captured by value.
        add(frameName(prefix, i), w, h, k, [draw, i](cairo_t* cr) { draw(cr, i); });
    }
}

namespace {

// One step of the skyline. The segments run left to right without gaps over the whole sheet width,
// and y is the first free row below what is already placed.
struct Segment {
    int x, y, w;
};

// Bottom-left skyline placement of boxes (already padded) into a sheet of width `width`; returns
// the sheet height, or -1 when a box is wider than the sheet.
int skyline(const std::vector<std::pair<int, int>>& boxes, const std::vector<size_t>& order, int width,
            std::vector<std::pair<int, int>>& at) {
    std::vector<Segment> sky{{0, 0, width}};
    at.assign(boxes.size(), {0, 0});
    int height = 0;
    for (size_t idx : order) {
        auto [w, h] = boxes[idx];
        if (w > width) return -1;
        int bestY = INT32_MAX, bestX = 0;
        size_t bestI = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            // A box is tried at the left end of each segment. Segments are sorted by x, so once
            // one start is too far right, the later ones are too.
            int x = sky[i].x;
            if (x + w > width) break;
            int y = 0, covered = 0;
            // The box must clear the lowest-reaching segment beneath its width. With segments (x
            // 0, y 50, w 30) and (x 30, y 10, w 70), a box 40 wide gets y = 50 at x = 0 but y = 10
            // at x = 30, so the second is chosen.
            for (size_t j = i; j < sky.size() && covered < w; ++j) {
                y = std::max(y, sky[j].y);
                covered = sky[j].x + sky[j].w - x;
            }
            // The strict comparison keeps the leftmost spot among equal heights.
            if (y < bestY) bestY = y, bestX = x, bestI = i;
        }
        if (bestY == INT32_MAX) return -1;
        at[idx] = {bestX, bestY};
        height = std::max(height, bestY + h);
        // Raise the skyline under the box: cut the segments it covers, insert its top.
        std::vector<Segment> next(sky.begin(), sky.begin() + bestI);
        next.push_back({bestX, bestY + h, w});
        for (size_t j = bestI; j < sky.size(); ++j) {
            int segEnd = sky[j].x + sky[j].w;
            // Segments fully under the box vanish and a partly covered one keeps its right part.
            // In the example above, a box 20 high leaves (0, 50, 30), (30, 30, 40) and (70, 10,
            // 30).
            if (segEnd <= bestX + w) continue;
            int from = std::max(sky[j].x, bestX + w);
            next.push_back({from, sky[j].y, segEnd - from});
        }
        sky.clear();
        for (const auto& s : next) {
            // Neighbours at the same height are merged into one segment.
            if (!sky.empty() && sky.back().y == s.y)
                sky.back().w += s.w;
            else
                sky.push_back(s);
        }
    }
    return height;
}

// Writes the picture to every path and frees it, also when writing fails.
void savePngAndFree(cairo_surface_t* s, const std::vector<std::filesystem::path>& pngPaths) {
    try {
        savePng(s, pngPaths);
    } catch (...) {
        cairo_surface_destroy(s);
        throw;
    }
    cairo_surface_destroy(s);
}

}  // namespace

// Draws each distinct frame on its own and finds the box of its ink (pixels with any alpha).
void Atlas::measureInk() {
    const int margin = 2;  // transparent rim kept so linear sampling at the cut edge reads nothing new
    for (auto& r : regions_) {
        cairo_surface_t* s = newSurface(r.w, r.h);
        cairo_t* cr = cairo_create(s);
        if (pixel_) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        r.draw(cr);
        cairo_destroy(cr);
        // Cairo requires a flush before the pixels are read directly.
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        // Starts as an inverted box; x1 still being -1 after the scan means that no ink was found.
        int x0 = r.w, y0 = r.h, x1 = -1, y1 = -1;
        for (int y = 0; y < r.h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
            for (int x = 0; x < r.w; ++x) {
                if (row[x] >> 24) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
        }
        if (x1 < 0) {  // nothing drawn: keep one transparent pixel
            r.inkX = r.inkY = 0;
            r.inkW = r.inkH = 1;
        } else {
            // The margin is clamped to the frame. Ink in columns 10 to 59 of a 100 px frame gives
            // inkX = 8 and inkW = 62 - 8 = 54.
            r.inkX = std::max(0, x0 - margin);
            r.inkY = std::max(0, y0 - margin);
            r.inkW = std::min(r.w, x1 + 1 + margin) - r.inkX;
            r.inkH = std::min(r.h, y1 + 1 + margin) - r.inkY;
        }
        // The picture is kept so that render can copy from it instead of drawing again; render
        // frees it.
        r.picture = s;
    }
}

// Places the stored boxes: a skyline packer over a few sheet widths, keeping the smallest sheet.
void Atlas::pack(int pad) {
    std::vector<std::pair<int, int>> boxes;
    double area = 0;
    int maxW = 1;
    for (const auto& r : regions_) {
        boxes.emplace_back(r.inkW + pad, r.inkH + pad);
        area += double(r.inkW + pad) * (r.inkH + pad);
        maxW = std::max(maxW, r.inkW + pad);
    }
    std::vector<size_t> order(regions_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Tall boxes go first, then wide ones. The stable sort leaves equal boxes in insertion order,
    // so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return boxes[a].second != boxes[b].second ? boxes[a].second > boxes[b].second : boxes[a].first > boxes[b].first;
    });
    std::vector<std::pair<int, int>> at, bestAt;
    double bestArea = -1;
    int side = int(std::ceil(std::sqrt(area)));
    for (double f = 0.7; f <= 2.05; f += 0.05) {
        // Never narrower than the widest box unless that exceeds 8192, in which case skyline
        // rejects each width and the throw below is reached.
        int width = std::min(8192, std::max(maxW, int(side * f)));
        int height = skyline(boxes, order, width, at);
        if (height < 0 || height > 8192) continue;
        // The padding after the last column and row is not part of the sheet, so it is left out of
        // the comparison.
        double a = double(width - pad) * (height - pad);
        if (bestArea < 0 || a < bestArea) bestArea = a, bestAt = at;
    }
    if (bestArea < 0) throw std::runtime_error("atlas larger than 8192 px");
    for (size_t i = 0; i < regions_.size(); ++i) regions_[i].x = bestAt[i].first, regions_[i].y = bestAt[i].second;
}

cairo_surface_t* Atlas::render() {
    const int pad = 2;
    if (trim_) {
        measureInk();
        pack(pad);
        int sheetW = 1, sheetH = 1;
        for (const auto& r : regions_) sheetW = std::max(sheetW, r.x + r.inkW), sheetH = std::max(sheetH, r.y + r.inkH);
        cairo_surface_t* s = newSurface(sheetW, sheetH);
        cairo_t* cr = cairo_create(s);
        // SOURCE copies colour and alpha as they are instead of blending them onto the sheet.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        for (auto& r : regions_) {
            // Aligns the ink corner of the picture with the region's place; the rectangle then
            // copies the kept box alone.
            cairo_set_source_surface(cr, r.picture, r.x - r.inkX, r.y - r.inkY);
            cairo_rectangle(cr, r.x, r.y, r.inkW, r.inkH);
            cairo_fill(cr);
            cairo_surface_destroy(r.picture);
            r.picture = nullptr;
        }
        cairo_destroy(cr);
        return s;
    }
    // Shelf packing in insertion order; rows wrap at a width near the square root of the area.
    double area = 0;
    int maxW = 1;
    for (const auto& r : regions_) {
        area += double(r.w + pad) * (r.h + pad);
        maxW = std::max(maxW, r.w + pad);
    }
    // At least as wide as the widest padded frame, so a frame at the start of a row fits.
    int limit = std::max(maxW, std::min(8192, int(std::ceil(std::sqrt(area * 1.2)))));
    int x = 0, y = 0, rowH = 0, sheetW = 1;
    for (auto& r : regions_) {
        // Without trimming the stored box is the whole frame; setting these lets writeSparrow use
        // the same fields in both modes.
        r.inkX = r.inkY = 0;
        r.inkW = r.w;
        r.inkH = r.h;
        // With a limit of 200 and frames 90 wide, x runs 0, 92, 184; the third would end at 274
        // and starts a new row.
        if (x + r.w > limit) {
            x = 0;
            y += rowH + pad;
            rowH = 0;
        }
        r.x = x;
        r.y = y;
        x += r.w + pad;
        rowH = std::max(rowH, r.h);
        sheetW = std::max(sheetW, r.x + r.w);
    }
    int sheetH = y + rowH;
    if (sheetW > 8192 || sheetH > 8192) throw std::runtime_error("atlas larger than 8192 px");
    cairo_surface_t* s = newSurface(sheetW, sheetH);
    cairo_t* cr = cairo_create(s);
    for (const auto& r : regions_) {
        cairo_save(cr);
        // The clip stops a drawing that leaves its frame from spilling into its neighbours.
        // Antialiasing is set inside the save and restore pair, so it is applied again for each
        // region.
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_clip(cr);
        cairo_translate(cr, r.x, r.y);
        if (pixel_) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        r.draw(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return s;
}

// Writes the picture to every path (and frees it), and the description beside each with the given
// extension.
void Atlas::save(cairo_surface_t* s, const std::string& description, const char* ext,
                 const std::vector<std::filesystem::path>& pngPaths) {
    std::vector<std::filesystem::path> described;
    for (auto p : pngPaths) described.push_back(p.replace_extension(ext));
    // The picture is written first; if that throws, no description is written.
    savePngAndFree(s, pngPaths);
    saveText(description, described);
}

void Atlas::writeSparrow(const std::vector<std::filesystem::path>& pngPaths) {
    cairo_surface_t* s = render();  // places the frames, which the description lists
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\""
        << xmlEscape(pngPaths.at(0).filename().string()) << "\">\n";
    for (const auto& f : frames_) {
        const Region& r = regions_[f.region];
        xml << "  <SubTexture name=\"" << xmlEscape(f.name) << "\" x=\"" << r.x << "\" y=\"" << r.y << "\" width=\""
            << r.inkW << "\" height=\"" << r.inkH << "\"";
        // Offsets are written negated, together with the full size, so a reader can put the cut
        // box back in place. The contact sheet's readFrames reverses this.
        if (trim_)
            xml << " frameX=\"" << -r.inkX << "\" frameY=\"" << -r.inkY << "\" frameWidth=\"" << r.w
                << "\" frameHeight=\"" << r.h << "\"";
        xml << "/>\n";
    }
    xml << "</TextureAtlas>\n";
    save(s, xml.str(), ".xml", pngPaths);
}

void Atlas::writePacker(const std::vector<std::filesystem::path>& pngPaths) {
    trim_ = false;  // the packer format has no way to describe a cut frame
    cairo_surface_t* s = render();
    std::ostringstream txt;
    for (const auto& f : frames_) {
        const Region& r = regions_[f.region];
        txt << f.name << " = " << r.x << " " << r.y << " " << r.w << " " << r.h << "\n";
    }
    save(s, txt.str(), ".txt", pngPaths);
}

void writeGrid(const std::vector<std::filesystem::path>& pngPaths, int cw, int ch, int columns, int cells, bool pixel,
               const std::function<void(cairo_t*, int)>& draw) {
    // Rounds up, so 10 cells in 4 columns need (10 + 3) / 4 = 3 rows. columns must not be zero.
    int rows = (cells + columns - 1) / columns;
    cairo_surface_t* s = newSurface(cw * columns, ch * rows);
    cairo_t* cr = cairo_create(s);
    if (pixel) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int i = 0; i < cells; ++i) {
        cairo_save(cr);
        // Cells fill row by row: with 4 columns, cell 6 sits in column 2 of row 1. After the
        // translate, draw works from its own cell's top left corner.
        cairo_rectangle(cr, (i % columns) * cw, (i / columns) * ch, cw, ch);
        cairo_clip(cr);
        cairo_translate(cr, (i % columns) * cw, (i / columns) * ch);
        draw(cr, i);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    savePng(s, pngPaths);
    cairo_surface_destroy(s);
}

void writeImage(const std::vector<std::filesystem::path>& pngPaths, int w, int h, bool pixel, const DrawFn& draw) {
    cairo_surface_t* s = newSurface(w, h);
    cairo_t* cr = cairo_create(s);
    if (pixel) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    draw(cr);
    cairo_destroy(cr);
    savePngAndFree(s, pngPaths);
}

}  // namespace art
