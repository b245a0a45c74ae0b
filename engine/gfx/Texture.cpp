// GPU textures and render targets.
#include "gfx/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Trace.h"
#include "gfx/GlUtil.h"
#include "gfx/Renderer.h"

namespace eng::gfx {

namespace {

// Keeps pictures in GL textures, either dense or packed, where only the inked runs of each band
// are stored in a smaller backing. Texture::create plans, premultiplies and uploads in one call;
// TextureUpload::prepare does the CPU work alone, and upload() then sends rows within a byte
// budget. Both record through noteRows where the picture has ink and whether it is opaque or of
// one colour. A packed texture is made dense before its pixels are changed. Updates and deletions
// go ahead only while the context the texture was made in is current. The atomics below are shared
// by all textures.
std::atomic<size_t> gLiveBytes{0};
std::atomic<uint64_t> gUploadedBytes{0};
std::atomic<bool> gPacking{true};

// Packing pays from about half a million texels (the health icon grid, 1500 x 600, halves;
// smaller pictures save little memory and would cost pieces per draw), when the backing is at most this share of the
// picture (a character atlas whose frames fill most bands saves about 18 %).
constexpr size_t kPackMinTexels = size_t(1) << 19;
// For the 1500 x 600 grid, 900000 texels, the backing may hold at most 765000.
constexpr double kPackMaxShare = 0.85;
// Transparent gaps narrower than this many columns stay inside a run: a piece costs more than the
// texels it would save.
constexpr int kPackGapColumns = 32;
// The wholly transparent block kept in the backing for drawing gaps.
constexpr int kClearBlock = 4;

void applyFilter(bool smooth) {
    GLint f = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

// Leaves the new texture bound, which createPacked relies on for its uploads. The storage has
// undefined content until the caller fills it. The filter must be set, since GL's default
// minifying filter expects mipmaps and there are none.
GLuint newGlTexture(int width, int height, bool smooth) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    applyFilter(smooth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return id;
}

// A rectangle to place on shelves; `x`, `y` are where it went.
struct ShelfItem {
    int w = 0, h = 0, index = 0;  // index -1: the transparent block
    int x = 0, y = 0;
};

// Places the items (tallest first) on shelves `width` wide, each on the first shelf it fits;
// returns the height used.
int shelve(std::vector<ShelfItem>& items, int width) {
    struct Shelf {
        int y, h, used;
    };
    std::vector<Shelf> shelves;
    int total = 0;
    for (auto& it : items) {
        size_t s = 0;
        while (s < shelves.size() && !(shelves[s].h >= it.h && shelves[s].used + it.w <= width)) ++s;
        if (s == shelves.size()) {
            // A shelf's height is fixed by its first item, hence the tallest-first order. With
            // width 100, a 60 x 34 item opens shelf 0, a 50 x 34 one no longer fits beside it and
            // opens a shelf at y 34, and a 40 x 10 one goes back to shelf 0 at x 60. An item wider
            // than `width` would still be placed and overrun, so the width must be at least that
            // of the widest item.
            shelves.push_back({total, it.h, 0});
            total += it.h;
        }
        it.x = shelves[s].used;
        it.y = shelves[s].y;
        shelves[s].used += it.w;
    }
    return total;
}

// The layout ends up owned by the texture; the items are needed only while the backing is filled.
struct PackPlan {
    std::unique_ptr<PackedLayout> layout;
    std::vector<ShelfItem> items;  // where each run (with its gutter) and the transparent block go
};

}  // namespace

// Asks GL, so a context must be current. If the query leaves v at 0, 4096 is assumed.
int Texture::maxSize() {
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    return v > 0 ? v : 4096;
}

uint64_t Texture::uploadedBytes() { return gUploadedBytes.load(); }

// Read when a texture is made: textures that are already packed stay packed.
void Texture::setPacking(bool on) { gPacking = on; }
bool Texture::packingEnabled() { return gPacking; }

namespace {

// The packed form of a W x H picture: its layout, with where each run and the transparent block lie
// in the backing. False when packing would not save enough (or fit in maxSize). Pure CPU.
bool planPacked(const uint8_t* rgba, int W, int H, bool premultiplied, int maxSize, PackPlan& plan) {
    const int B = PackedLayout::kBandRows;
    auto layout = std::make_unique<PackedLayout>();
    // Rounded up, so the last band may have fewer rows than the others.
    const int bands = (H + B - 1) / B;
    layout->bandFirst.reserve(size_t(bands) + 1);
    // Columns of a band that hold ink in its rows or the row above or below: bilinear samples
    // inside the band read those rows. Premultiplied data may hold colour at alpha 0 (it adds).
    std::vector<uint8_t> inked(static_cast<size_t>(W));
    for (int k = 0; k < bands; ++k) {
        layout->bandFirst.push_back(uint32_t(layout->runs.size()));
        const int y0 = k * B, y1 = std::min(H, y0 + B);
        std::fill(inked.begin(), inked.end(), 0);
        for (int y = std::max(0, y0 - 1); y < std::min(H, y1 + 1); ++y) {
            const uint8_t* row = rgba + size_t(y) * size_t(W) * 4;
            for (int x = 0; x < W; ++x) {
                const uint8_t* p = row + size_t(x) * 4;
                if (premultiplied ? (p[0] | p[1] | p[2] | p[3]) != 0 : p[3] != 0) inked[size_t(x)] = 1;
            }
        }
        for (int x = 0; x < W;) {
            if (!inked[size_t(x)]) {
                ++x;
                continue;
            }
            int end = x;  // inked columns [x, end), narrow gaps merged
            for (;;) {
                while (end < W && inked[size_t(end)]) ++end;
                // Looks at most 32 columns past the run. If ink ends before column 100 and starts
                // again at 131, the gap of 31 is merged; if it starts at 132, the gap is 32 and a
                // new run begins.
                int next = end;
                while (next < W && !inked[size_t(next)] && next - end < kPackGapColumns) ++next;
                if (next < W && inked[size_t(next)] && next - end < kPackGapColumns) {
                    end = next;
                    continue;
                }
                break;
            }
            // One transparent column each side, so that samples in a gap read only transparent texels.
            layout->runs.push_back({std::max(0, x - 1), std::min(W, end + 1), 0, 0});
            x = end;
        }
    }
    // A closing entry: band k owns the runs from bandFirst[k] up to, but not including,
    // bandFirst[k + 1]. A blank band has two equal entries, and the last band finds its end here.
    layout->bandFirst.push_back(uint32_t(layout->runs.size()));

    // Each run with its gutter, and the transparent block, on shelves; the narrowest backing wins.
    std::vector<ShelfItem> items;
    items.reserve(layout->runs.size() + 1);
    size_t area = 0;
    int widest = kClearBlock;
    for (int k = 0; k < bands; ++k) {
        const int rows = std::min(H, (k + 1) * B) - k * B;
        for (uint32_t i = layout->bandFirst[size_t(k)]; i < layout->bandFirst[size_t(k) + 1]; ++i) {
            const auto& run = layout->runs[i];
            // The extra 2 is a gutter of one texel on each side. It repeats the neighbouring
            // texels of the picture, so that a bilinear sample at the run's edge does not read
            // another item on the shelf.
            items.push_back({run.x1 - run.x0 + 2, rows + 2, int(i)});
            area += size_t(items.back().w) * size_t(items.back().h);
            widest = std::max(widest, items.back().w);
        }
    }
    items.push_back({kClearBlock, kClearBlock, -1});
    std::stable_sort(items.begin(), items.end(),
                     [](const ShelfItem& a, const ShelfItem& b) { return a.h != b.h ? a.h > b.h : a.w > b.w; });
    const double side = std::sqrt(double(area));
    std::vector<ShelfItem> best, trial;
    int bestW = 0, bestH = 0;
    for (double f : {0.0, 1.0, 1.15, 1.3, 1.5, 2.0, -1.0}) {
        // 0 stands for the widest item and -1 for the picture's width with both gutters; the rest
        // are multiples of the side of a square with the items' total area. An area of 250000 has
        // side 500, so 1.5 tries 750 unless the widest item is wider.
        const int w = f == 0.0 ? widest : f < 0 ? W + 2 : std::max(widest, int(std::ceil(side * f)));
        if (w > maxSize) continue;
        trial = items;
        const int h = shelve(trial, w);
        // The strict comparison keeps the earlier candidate on a tie. The swap may leave old data
        // in `trial`, which the next round overwrites.
        if (h <= maxSize && (bestW == 0 || double(w) * h < double(bestW) * bestH)) {
            bestW = w;
            bestH = h;
            best.swap(trial);
        }
    }
    // bestW is still 0 when no candidate fitted maxSize. The plan is not touched on this path, so
    // the caller can go on with a dense texture.
    if (bestW == 0 || double(bestW) * double(bestH) > kPackMaxShare * double(W) * double(H)) return false;
    layout->width = bestW;
    layout->height = bestH;
    for (const auto& it : best) {
        if (it.index < 0) {
            // The middle of the 4 x 4 block, so that a bilinear sample there reads only
            // transparent texels. With the block at x 100 in a backing 512 wide, u is 102 / 512,
            // between texels 101 and 102.
            layout->clearU = float(it.x + kClearBlock / 2) / float(bestW);
            layout->clearV = float(it.y + kClearBlock / 2) / float(bestH);
            continue;
        }
        auto& run = layout->runs[size_t(it.index)];
        // bx and by point past the gutter, at the texel that shows column x0 of the band's first
        // row.
        run.bx = it.x + 1;
        run.by = it.y + 1;
    }
    plan.layout = std::move(layout);
    plan.items = std::move(best);
    return true;
}

// Writes a run's texels and the gutter around them (the picture's edge repeated beyond it),
// premultiplied: it.h rows of it.w texels, `stride` bytes apart.
void fillRun(const uint8_t* rgba, int W, int H, bool premultiplied, const PackedLayout& layout, const ShelfItem& it,
             uint8_t* out, size_t stride) {
    const int B = PackedLayout::kBandRows;
    const auto& run = layout.runs[size_t(it.index)];
    // Finds the last band whose first run is at or before this one, which passes over blank bands.
    // With bandFirst {0, 2, 2, 5} and index 2, upper_bound stops at entry 3, so the band is 2 and
    // not the blank band 1.
    const auto band = size_t(std::upper_bound(layout.bandFirst.begin(), layout.bandFirst.end(), uint32_t(it.index)) -
                             layout.bandFirst.begin()) -
                      1;
    // Starts one row above the band, for the gutter. In band 0 that is row -1, which the clamp
    // below turns into row 0 again.
    const int top = int(band) * B - 1;
    for (int r = 0; r < it.h; ++r) {
        const int y = std::clamp(top + r, 0, H - 1);
        const uint8_t* row = rgba + size_t(y) * size_t(W) * 4;
        uint8_t* line = out + size_t(r) * stride;
        for (int c = 0; c < it.w; ++c) {
            const int x = std::clamp(run.x0 - 1 + c, 0, W - 1);
            std::copy_n(row + size_t(x) * 4, 4, line + size_t(c) * 4);
        }
        if (!premultiplied) detail::premultiply(line, line, size_t(it.w));
    }
}

}  // namespace

// When planning fails it returns before any GL object exists, so create() can still take the dense
// path with id_ unset.
bool Texture::createPacked(const uint8_t* rgba, bool premultiplied) {
    PackPlan plan;
    if (!planPacked(rgba, width_, height_, premultiplied, maxSize(), plan)) return false;
    const PackedLayout& layout = *plan.layout;
    id_ = newGlTexture(layout.width, layout.height, smooth_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> block;
    for (const auto& it : plan.items) {
        block.resize(size_t(it.w) * size_t(it.h) * 4);
        if (it.index < 0)
            std::fill(block.begin(), block.end(), 0);
        else
            fillRun(rgba, width_, height_, premultiplied, layout, it, block.data(), size_t(it.w) * 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, it.x, it.y, it.w, it.h, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
        gUploadedBytes += block.size();
    }
    packed_ = std::move(plan.layout);
    // Only walks the pixels for noteRows. Nothing may be uploaded here, because id_ now names the
    // smaller backing, whose texels do not lie where the picture's rows would go.
    writeWhole(rgba, premultiplied, false);
    return true;
}

// Rebuilds the full-size picture on the GPU by copying each run back to its place, so no CPU copy
// of the pixels has to be kept. The object stays the same but its GL name changes. Does nothing
// when the texture is already dense, has no GL object or belongs to another context.
void Texture::makeDense() {
    if (!packed_ || !id_ || context_ != currentContextGeneration()) return;
    if (auto* r = Renderer::current()) r->releasing(this, nullptr);
    GLint prevTexture = 0, prevRead = 0, prevDraw = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTexture);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prevRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prevDraw);
    // The scissor test, the clear colour and the bindings are changed below and put back at the
    // end, since the caller may be in the middle of drawing.
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);

    const GLuint dense = newGlTexture(width_, height_, smooth_);
    GLuint fbo[2] = {0, 0};
    glGenFramebuffers(2, fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id_, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, dense, 0);
    // A scissor rectangle would clip both the clear and the blits, and leave undefined texels in
    // the new texture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    // Needed because the blits write only the runs; the columns between them must come out
    // transparent.
    glClear(GL_COLOR_BUFFER_BIT);
    const auto& L = *packed_;
    const int B = PackedLayout::kBandRows;
    for (size_t k = 0; k + 1 < L.bandFirst.size(); ++k) {
        const int y0 = int(k) * B, y1 = std::min(height_, y0 + B);
        for (uint32_t i = L.bandFirst[k]; i < L.bandFirst[k + 1]; ++i) {
            const auto& run = L.runs[i];
            // The gutter is left out and the sizes match, so texels are copied one to one. A run
            // with x0 10, x1 50 and bx 201 takes columns 201 to 240 of the backing to columns 10
            // to 49 of the picture.
            glBlitFramebuffer(run.bx, run.by, run.bx + run.x1 - run.x0, run.by + y1 - y0, run.x0, y0, run.x1, y1,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(prevRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(prevDraw));
    glDeleteFramebuffers(2, fbo);
    if (scissored) glEnable(GL_SCISSOR_TEST);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glDeleteTextures(1, &id_);
    // Subtracted while packed_ still describes the old backing and added again after the change,
    // so the total moves from the packed size to the dense one.
    gLiveBytes -= storedBytes();
    packed_.reset();
    id_ = dense;
    gLiveBytes += storedBytes();
    glBindTexture(GL_TEXTURE_2D, GLuint(prevTexture));
}

// Returns null, after a trace, without a context or when a side is outside 1 to maxSize(). The
// context is tested first because maxSize() asks GL. Null pixels give a transparent texture.
std::shared_ptr<Texture> Texture::create(int width, int height, const uint8_t* rgba, bool premultiplied) {
    if (currentContextGeneration() == 0) {
        TRACE("Texture::create: no GL context");
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > maxSize() || height > maxSize()) {
        TRACE("Texture::create: refused size " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->context_ = currentContextGeneration();
    // Packing needs pixels and at least 524288 texels: 1024 x 512 just qualifies, 1000 x 500 does
    // not.
    if (!(rgba && gPacking && size_t(width) * size_t(height) >= kPackMinTexels &&
          t->createPacked(rgba, premultiplied))) {
        t->id_ = newGlTexture(width, height, true);
        t->writeWhole(rgba, premultiplied);
    }
    gLiveBytes += t->storedBytes();
    return t;
}

size_t Texture::liveBytes() { return gLiveBytes.load(); }

Texture::~Texture() {
    if (id_) gLiveBytes -= storedBytes();
    // A readied texture whose upload never began (it may go on any thread) has no context and
    // nothing on the GPU.
    if (context_ != 0 && context_ == currentContextGeneration())
        if (auto* r = Renderer::current()) r->releasing(this, nullptr);
    // A GL name means something only in the context that made it; in a later one the same number
    // could belong to another texture. The byte count above is lowered in either case.
    if (id_ && context_ == currentContextGeneration()) glDeleteTextures(1, &id_);
}

void Texture::writeWhole(const uint8_t* rgba, bool premultiplied, bool upload) {
    const size_t rowBytes = size_t(width_) * 4;
    // A whole number of ink cells' rows, rounded down from what kUploadBandBytes holds. The inner
    // maximum keeps at least one cell's rows for very wide pictures, and the outer minimum stops
    // at the picture's height.
    const int bandRows = std::min(height_, std::max(kInkCell, int(kUploadBandBytes / rowBytes) / kInkCell * kInkCell));
    // Stays empty for pixels that are already premultiplied, as those are sent straight from the
    // caller's memory. Otherwise one band is reused, so the extra memory does not grow with the
    // picture's height.
    std::vector<unsigned char> band(rgba && premultiplied ? 0 : rowBytes * size_t(bandRows), 0);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int y = 0; y < height_; y += bandRows) {
        const int rows = std::min(bandRows, height_ - y);
        const uint8_t* p = band.data();  // no pixels given: zeros, and nothing known of them
        if (rgba) {
            p = rgba + rowBytes * size_t(y);
            if (!premultiplied) {
                detail::premultiply(p, band.data(), size_t(width_) * size_t(rows));
                p = band.data();
            }
            noteRows(p, y, rows);
        }
        if (upload) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width_, rows, GL_RGBA, GL_UNSIGNED_BYTE, p);
            gUploadedBytes += rowBytes * size_t(rows);
        }
    }
}

// Expects whole rows of premultiplied pixels, given from the top down. The call with y 0 resets
// everything; later bands can only clear the flags and add ink cells.
void Texture::noteRows(const uint8_t* p, int y, int h) {
    const int cols = inkColumns();
    if (y == 0) {  // a new whole picture: start from what its first pixel tells
        opaque_ = solid_ = true;
        std::copy(p, p + 4, solidColour_.begin());
        inkCells_.assign(size_t(cols) * size_t((height_ + kInkCell - 1) / kInkCell), 0);
    }
    const size_t pixels = size_t(width_) * size_t(h);
    // Stops as soon as both flags are false, since no later pixel can set them again.
    for (size_t i = 0; i < pixels && (opaque_ || solid_); ++i) {
        const uint8_t* q = p + i * 4;
        opaque_ = opaque_ && q[3] == 255;
        solid_ = solid_ && std::equal(q, q + 4, solidColour_.begin());
    }
    for (int py = 0; py < h; ++py) {
        const uint8_t* row = p + size_t(py) * size_t(width_) * 4;
        uint8_t* cells = &inkCells_[size_t((y + py) / kInkCell) * size_t(cols)];
        for (int px = 0; px < width_; ++px)
            if (row[size_t(px) * 4 + 3] != 0) cells[px / kInkCell] = 1;
    }
}

void Texture::noteUpload(const uint8_t* p, int x, int y, int w, int h) {
    if (x == 0 && y == 0 && w == width_ && h == height_) {
        noteRows(p, 0, h);
        return;
    }
    // A part: the flags hold only if they held and the part keeps them; the cells it touches are inked.
    const size_t pixels = size_t(w) * size_t(h);
    bool opaque = true, solid = true;
    for (size_t i = 0; i < pixels && (opaque || solid); ++i) {
        const uint8_t* q = p + i * 4;
        opaque = opaque && q[3] == 255;
        solid = solid && std::equal(q, q + 4, solidColour_.begin());
    }
    // A part can clear these flags but not set them: painting the last transparent corner opaque
    // leaves opaque_ false until a whole picture is written.
    opaque_ = opaque_ && opaque;
    solid_ = solid_ && solid;
    const int cols = inkColumns(), rows = (height_ + kInkCell - 1) / kInkCell;
    // No cells exist if the texture was made without pixels. Otherwise the touched cells are
    // marked whatever the alpha of the new texels, so a cell may count as inked while it is
    // transparent, but not the other way round.
    if (!inkCells_.empty()) {
        for (int cy = y / kInkCell; cy <= (y + h - 1) / kInkCell && cy < rows; ++cy)
            for (int cx = x / kInkCell; cx <= (x + w - 1) / kInkCell && cx < cols; ++cx)
                inkCells_[size_t(cy) * size_t(cols) + size_t(cx)] = 1;
    }
}

// Replaces the whole picture; `rgba` must hold width * height * 4 bytes. A packed texture becomes
// dense first, because writeWhole uploads rows in picture coordinates, and it is not packed again.
void Texture::update(const uint8_t* rgba, bool premultiplied) {
    if (!rgba || !id_ || context_ != currentContextGeneration()) return;
    makeDense();
    writeWhole(rgba, premultiplied);
}

void Texture::updateRegion(int x, int y, int w, int h, const uint8_t* rgba, bool premultiplied) {
    if (!rgba || !id_ || context_ != currentContextGeneration()) return;
    // Clip to the texture, keeping the row stride of the caller's data.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    // A region wholly outside ends here, before makeDense, so a packed texture stays packed.
    if (x1 <= x0 || y1 <= y0) return;
    makeDense();
    int cw = x1 - x0, ch = y1 - y0;
    std::vector<unsigned char> tmp(size_t(cw) * ch * 4);
    for (int row = 0; row < ch; ++row) {
        // The stride stays w even when columns are cut. With x -10 and w 30, x0 is 0 and 20
        // columns remain; each source row is still 30 pixels long and is read from its 11th pixel
        // on.
        const uint8_t* src = rgba + (size_t(row + y0 - y) * w + (x0 - x)) * 4;
        unsigned char* dst = tmp.data() + size_t(row) * cw * 4;
        if (premultiplied)
            std::copy(src, src + size_t(cw) * 4, dst);
        else
            detail::premultiply(src, dst, size_t(cw));
    }
    // Takes the clipped, premultiplied copy, so the flags and cells describe what is really
    // stored.
    noteUpload(tmp.data(), x0, y0, cw, ch);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, tmp.data());
    gUploadedBytes += tmp.size();
}

void Texture::setSmooth(bool smooth) {
    if (smooth == smooth_) return;
    // Remembered even when GL cannot be told now; makeDense gives the same filter to the texture
    // it creates.
    smooth_ = smooth;
    if (!id_ || context_ != currentContextGeneration()) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    applyFilter(smooth);
}

// Makes no GL calls, so the size limit has to be passed in. The pixels are taken by value because
// they are premultiplied in place and, when not packed, become the upload buffer itself.
std::unique_ptr<TextureUpload> TextureUpload::prepare(int width, int height, std::vector<uint8_t> rgba,
                                                      bool premultiplied, int maxSize) {
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize ||
        rgba.size() != size_t(width) * size_t(height) * 4) {
        TRACE("TextureUpload::prepare: refused size " + std::to_string(width) + "x" + std::to_string(height) + " (" +
              std::to_string(rgba.size()) + " bytes)");
        return nullptr;
    }
    std::unique_ptr<TextureUpload> u(new TextureUpload());
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    // Premultiplied once, in place: the packing plan, the runs and what the pixels hold all read
    // the same texels Texture::create premultiplies band by band.
    if (!premultiplied) detail::premultiply(rgba.data(), rgba.data(), size_t(width) * size_t(height));
    PackPlan plan;
    if (gPacking && size_t(width) * size_t(height) >= kPackMinTexels &&
        planPacked(rgba.data(), width, height, true, maxSize, plan)) {
        const PackedLayout& layout = *plan.layout;
        u->texels_.assign(size_t(layout.width) * size_t(layout.height) * 4, 0);  // the transparent block included
        const size_t stride = size_t(layout.width) * 4;
        for (const auto& it : plan.items)
            if (it.index >= 0)
                fillRun(rgba.data(), width, height, true, layout, it,
                        u->texels_.data() + size_t(it.y) * stride + size_t(it.x) * 4, stride);
        t->packed_ = std::move(plan.layout);
        // Notes the original picture, not the backing: ink cells are in picture coordinates in
        // both forms.
        t->noteRows(rgba.data(), 0, height);
    } else {
        // Must come before the move, which takes the pixels away.
        t->noteRows(rgba.data(), 0, height);
        u->texels_ = std::move(rgba);
    }
    u->texture_ = std::move(t);
    // Read after packed_ is set, as the stored width is the backing's width for a packed texture.
    u->rowBytes_ = size_t(u->texture_->storedWidth()) * 4;
    return u;
}

size_t TextureUpload::bytes() const { return rowBytes_ * size_t(texture_->storedHeight()); }

// 0 both after the last row and after a failure, so a loop that runs on it ends either way;
// finished() tells the two apart.
size_t TextureUpload::bytesLeft() const {
    return failed_ ? 0 : rowBytes_ * size_t(texture_->storedHeight() - rowsDone_);
}

// Sends as many whole rows as the budget holds and returns the bytes sent. With rows of 4096
// bytes, a budget of 10000 sends 2 rows and returns 8192. A budget smaller than one row sends
// nothing, so a caller that repeats such a budget makes no progress.
size_t TextureUpload::upload(size_t budget) {
    Texture& t = *texture_;
    const int rows = std::min(t.storedHeight() - rowsDone_,
                              int(std::min<size_t>(budget / rowBytes_, size_t(std::numeric_limits<int>::max()))));
    if (failed_ || rows <= 0) return 0;
    if (!t.id_) {
        if (currentContextGeneration() == 0) {
            TRACE("TextureUpload: no GL context");
            failed_ = true;
            return 0;
        }
        // The first call that sends rows ties the texture to the current context; the later calls
        // must find the same one.
        t.context_ = currentContextGeneration();
        t.id_ = newGlTexture(t.storedWidth(), t.storedHeight(), t.smooth_);
        gLiveBytes += t.storedBytes();
    } else if (t.context_ != currentContextGeneration()) {
        // The rows already sent went with the old context, so the upload cannot be continued and
        // stays failed.
        TRACE("TextureUpload: the GL context went during the upload");
        failed_ = true;
        return 0;
    }
    glBindTexture(GL_TEXTURE_2D, t.id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rowsDone_, t.storedWidth(), rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels_.data() + size_t(rowsDone_) * rowBytes_);
    rowsDone_ += rows;
    const size_t sent = size_t(rows) * rowBytes_;
    gUploadedBytes += sent;
    // Swapping with an empty vector releases the memory, which clear() would keep as capacity.
    if (finished()) std::vector<uint8_t>().swap(texels_);
    return sent;
}

bool TextureUpload::finished() const { return !failed_ && rowsDone_ == texture_->storedHeight(); }

// Null until the last row is up, so a partly filled texture is not handed out here.
std::shared_ptr<Texture> TextureUpload::texture() const { return finished() ? texture_ : nullptr; }

std::shared_ptr<RenderTarget> RenderTarget::create(int width, int height) {
    // Created without pixels, so it is dense and starts transparent; the framebuffer needs a
    // texture in which each pixel has its own place.
    auto tex = Texture::create(width, height);
    if (!tex) return nullptr;
    std::shared_ptr<RenderTarget> rt(new RenderTarget());
    rt->texture_ = std::move(tex);
    // Set before the completeness test, so that on failure the destructor deletes the framebuffer.
    rt->context_ = currentContextGeneration();
    glGenFramebuffers(1, &rt->fbo_);
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, rt->fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt->texture_->glId(), 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        TRACE("RenderTarget::create: framebuffer incomplete");
        return nullptr;
    }
    return rt;
}

RenderTarget::~RenderTarget() {
    if (fbo_ && context_ == currentContextGeneration()) glDeleteFramebuffers(1, &fbo_);
}

// The picture is not carried over: the new texture starts transparent. If it cannot be created,
// the old one and its size remain. The framebuffer object is kept and only its attachment changes.
void RenderTarget::resize(int width, int height) {
    if (width == this->width() && height == this->height()) return;
    auto tex = Texture::create(width, height);
    if (!tex) return;
    // Read before the old texture is let go, as the new one does not inherit the filter.
    bool smooth = texture_->smooth();
    texture_ = std::move(tex);
    texture_->setSmooth(smooth);
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->glId(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
}

}  // namespace eng::gfx
