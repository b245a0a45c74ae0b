// Frame atlas builder: collects named frames (each a size and a drawing callback), packs the
// distinct ones into one sheet, and writes the PNG with its Sparrow XML or packer TXT.
#pragma once

#include "Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace art {

using DrawFn = std::function<void(cairo_t*)>;

class Atlas {
public:
    // Pixel atlases draw without antialiasing (the game scales them up without smoothing).
    explicit Atlas(bool pixel = false) : pixel_(pixel) {}

    // Trimmed atlases store each distinct frame cut to its ink (plus a transparent margin) and
    // describe the cut with frameX/frameY/frameWidth/frameHeight, so the frame keeps its full size
    // and its picture stays where it was. Only Sparrow output can describe trimming.
    void setTrim(bool trim) { trim_ = trim; }

    // Adds the frame `name`. Frames with the same non-empty `key` share one packed region, so
    // repeated poses cost nothing. Names are written in insertion order: the first one sets the
    // sprite's initial size in the game.
    void add(const std::string& name, int w, int h, const std::string& key, DrawFn draw);
    // Adds prefix0000 .. prefix<count-1> with per-frame keys and drawing.
    void addSeq(const std::string& prefix, int count, int w, int h, const std::function<std::string(int)>& key,
                const std::function<void(cairo_t*, int)>& draw);

    size_t frameCount() const { return frames_.size(); }

    // Writes <png> and <png with .xml>; imagePath is the PNG's file name.
    void writeSparrow(const std::vector<std::filesystem::path>& pngPaths);
    // Writes <png> and <png with .txt> ("name = x y w h" lines).
    void writePacker(const std::vector<std::filesystem::path>& pngPaths);

private:
    // w x h is the frame's full size; (inkX, inkY, inkW, inkH) the part stored in the sheet at (x, y).
    struct Region {
        int x = 0, y = 0, w = 0, h = 0;
        DrawFn draw;
        int inkX = 0, inkY = 0, inkW = 0, inkH = 0;
        cairo_surface_t* picture = nullptr;  // the drawn frame while trimming
    };
    struct Frame {
        std::string name;
        size_t region;
    };
    cairo_surface_t* render();
    void measureInk();
    void pack(int pad);
    void save(cairo_surface_t* s, const std::string& description, const char* ext,
              const std::vector<std::filesystem::path>& pngPaths);
    bool pixel_;
    bool trim_ = false;
    std::vector<Region> regions_;
    std::vector<Frame> frames_;
    std::vector<std::pair<std::string, size_t>> keys_;
};

std::string frameName(const std::string& prefix, int index);  // prefix + 4-digit number
std::string xmlEscape(const std::string& s);

// Draws `cells` cells of cw x ch in rows of `columns`, calling draw(cr, index) translated to each
// cell (clipped), and writes the PNG.
void writeGrid(const std::vector<std::filesystem::path>& pngPaths, int cw, int ch, int columns, int cells, bool pixel,
               const std::function<void(cairo_t*, int)>& draw);

// Renders one picture of w x h and writes it to every path.
void writeImage(const std::vector<std::filesystem::path>& pngPaths, int w, int h, bool pixel, const DrawFn& draw);

}  // namespace art
