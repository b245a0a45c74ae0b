#include "Atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace art {

std::string frameName(const std::string& prefix, int index) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", index);
  return prefix + buf;
}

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

void Atlas::add(const std::string& name, int w, int h, const std::string& key, DrawFn draw) {
  if (!key.empty()) {
    for (const auto& [k, r] : keys_) {
      if (k == key) {
        frames_.push_back({name, r});
        return;
      }
    }
  }
  regions_.push_back({0, 0, std::max(w, 1), std::max(h, 1), std::move(draw)});
  if (!key.empty()) keys_.emplace_back(key, regions_.size() - 1);
  frames_.push_back({name, regions_.size() - 1});
}

void Atlas::addSeq(const std::string& prefix, int count, int w, int h,
                   const std::function<std::string(int)>& key, const std::function<void(cairo_t*, int)>& draw) {
  for (int i = 0; i < count; ++i) {
    std::string k = key ? key(i) : std::string();
    if (!k.empty()) k = std::to_string(w) + "x" + std::to_string(h) + ":" + k;
    add(frameName(prefix, i), w, h, k, [draw, i](cairo_t* cr) { draw(cr, i); });
  }
}

cairo_surface_t* Atlas::render() {
  // Shelf packing in insertion order; rows wrap at a width near the square root of the area.
  const int pad = 2;
  double area = 0;
  int maxW = 1;
  for (const auto& r : regions_) {
    area += double(r.w + pad) * (r.h + pad);
    maxW = std::max(maxW, r.w + pad);
  }
  int limit = std::max(maxW, std::min(8192, int(std::ceil(std::sqrt(area * 1.2)))));
  int x = 0, y = 0, rowH = 0, sheetW = 1;
  for (auto& r : regions_) {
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
  try {
    savePng(s, pngPaths);
  } catch (...) {
    cairo_surface_destroy(s);
    throw;
  }
  cairo_surface_destroy(s);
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
        << r.w << "\" height=\"" << r.h << "\"/>\n";
  }
  xml << "</TextureAtlas>\n";
  save(s, xml.str(), ".xml", pngPaths);
}

void Atlas::writePacker(const std::vector<std::filesystem::path>& pngPaths) {
  cairo_surface_t* s = render();
  std::ostringstream txt;
  for (const auto& f : frames_) {
    const Region& r = regions_[f.region];
    txt << f.name << " = " << r.x << " " << r.y << " " << r.w << " " << r.h << "\n";
  }
  save(s, txt.str(), ".txt", pngPaths);
}

void writeGrid(const std::vector<std::filesystem::path>& pngPaths, int cw, int ch, int columns, int cells,
               bool pixel, const std::function<void(cairo_t*, int)>& draw) {
  int rows = (cells + columns - 1) / columns;
  cairo_surface_t* s = newSurface(cw * columns, ch * rows);
  cairo_t* cr = cairo_create(s);
  if (pixel) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (int i = 0; i < cells; ++i) {
    cairo_save(cr);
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
  try {
    savePng(s, pngPaths);
  } catch (...) {
    cairo_surface_destroy(s);
    throw;
  }
  cairo_surface_destroy(s);
}

}  // namespace art
