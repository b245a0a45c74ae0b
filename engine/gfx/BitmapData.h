#pragma once
// openfl::BitmapData: a CPU pixel canvas (straight-alpha RGBA, rows top to bottom) that sprites
// show. It is uploaded to a GL texture (premultiplied) lazily, when drawn after a change. A bitmap
// that keeps the encoded file it was decoded from drops its pixels once uploaded, so a picture is
// held once (as the texture); reading or writing it decodes the pixels again.
// Colours are 32-bit ARGB integers (0xAARRGGBB) as in the display list.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Renderer.h"

namespace eng {
struct Image;
}
namespace eng::gfx {
class Texture;
}

namespace openfl {

class DisplayObject;

struct Point {
    double x = 0, y = 0;
};

struct Rectangle {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    Rectangle intersection(const Rectangle& o) const;
};

// The display list's 2D matrix (a, b, c, d, tx, ty) with its in-place operations.
struct Matrix : eng::gfx::Affine {
    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : eng::gfx::Affine{float(a_), float(b_), float(c_), float(d_), float(tx_), float(ty_)} {}
    Matrix(const eng::gfx::Affine& m) : eng::gfx::Affine(m) {}
    void identity() { *this = Matrix(); }
    void translate(double dx, double dy);  // appends a translation
    void scale(double sx, double sy);      // appends a scale
    void rotate(double radians);           // appends a rotation
    void concat(const Matrix& m);          // this = m * this (m applied after)
};

// Per-channel multiply then add (offsets on the 0..255 scale), on straight colour.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
};

class BitmapData : public std::enable_shared_from_this<BitmapData> {
public:
    // A width x height canvas filled with `fillColor`. A non-transparent bitmap keeps alpha 255.
    // Sizes below 0 become 0 (an empty bitmap); sizes are capped at 16384 with a trace line.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData();

    // Copies a decoded image (straight RGBA). A malformed image (size/data mismatch) gives a
    // 0 x 0 bitmap with a trace line.
    static std::shared_ptr<BitmapData> fromImage(const eng::Image& image, bool transparent = true);
    // The same, taking the image's pixels without copying them.
    static std::shared_ptr<BitmapData> fromImage(eng::Image&& image, bool transparent = true);
    // A bitmap of a picture already on the GPU: `texture` holds it and `encoded` is the file it was
    // decoded from. No pixels are held; reading them decodes `encoded` (as after keepEncoded()).
    // Null when either is missing.
    static std::shared_ptr<BitmapData> fromTexture(std::shared_ptr<eng::gfx::Texture> texture,
                                                   std::shared_ptr<const std::vector<uint8_t>> encoded);
    // Decodes a PNG file (libspng); null with a trace line when unreadable.
    static std::shared_ptr<BitmapData> fromFile(const std::string& path);
    // Decodes image bytes in memory; null with a trace line when unreadable.
    static std::shared_ptr<BitmapData> fromBytes(const uint8_t* data, size_t size);

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }

    // Pixels outside the bitmap read as 0 and writes there are ignored.
    uint32_t getPixel32(int x, int y) const;
    uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, uint32_t argb);
    void setPixel(int x, int y, uint32_t rgb);  // keeps alpha

    // Sets every pixel of the rectangle (clipped) to the colour, no blending.
    void fillRect(const Rectangle& r, uint32_t argb);
    // Copies a rectangle of `source` to `dest`; with mergeAlpha the source is composited
    // source-over, else it replaces. Clipped on both sides. `source` may be this bitmap.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& dest, bool mergeAlpha = false);
    // Composites `source` over this bitmap through `matrix` (null: identity) and the colour
    // transform (null: none), clipped to `clip` (null: whole bitmap). `smoothing` samples
    // bilinearly, else nearest.
    void draw(const BitmapData& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              const Rectangle* clip = nullptr, bool smoothing = false);
    // Paints a display object (its graphics, text and children) in its own local coordinates
    // (its own position is ignored), composited source-over, clipped to the bitmap.
    void draw(const DisplayObject& source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, const Rectangle* clip = nullptr, bool smoothing = false);
    // Source-over composite of one straight ARGB colour with coverage 0..1 (vector drawing).
    void blendPixel(int x, int y, uint32_t argb, float coverage);

    // Keeps the encoded image (e.g. the PNG file) these pixels were decoded from. From then on the
    // pixels are dropped after each upload and decoded again from the bytes when read; the first
    // write forgets the bytes (the pixels no longer match them) and keeps the pixels from then on.
    void keepEncoded(std::shared_ptr<const std::vector<uint8_t>> encoded);
    // Whether the pixels are in memory now (false once dropped after an upload, and for a new bitmap
    // until its pixels are first used).
    bool pixelsResident() const { return !pixels_.empty() || width_ == 0 || height_ == 0; }

    std::shared_ptr<BitmapData> clone() const;
    // Frees the pixels; the bitmap becomes 0 x 0.
    void dispose();

    // Byte orders of 4-byte pixels handed in by decoders (named by memory order of the bytes).
    enum class PixelFormat { RGBA32, ARGB32, BGRA32 };
    // Replaces every pixel with `bytes` (width*height*4, rows top first) read in `format`;
    // premultiplied colours are turned back into straight ones; an opaque bitmap keeps alpha 255.
    // The bitmap is marked changed, so its texture uploads again. A size that does not match (or a
    // disposed bitmap) changes nothing and returns false with a trace line.
    bool setPixelBytes(const uint8_t* bytes, size_t size, PixelFormat format, bool premultiplied);

    // Raw straight RGBA (width*height*4). mutableData() marks the bitmap changed.
    const uint8_t* data() const { return readable(); }
    uint8_t* mutableData();
    // Marks external changes made through mutableData() or otherwise.
    void markDirty();
    uint64_t version() const { return version_; }
    eng::Image toImage() const;

    // The GL texture with the current pixels (uploaded when changed since the last call).
    // Needs a GL context; null for an empty bitmap or without a context.
    std::shared_ptr<eng::gfx::Texture> texture();
    // Lets go of the texture of a bitmap that keeps its encoded image (a picture not drawn for now):
    // the next texture() decodes the bytes and uploads them again. False (texture kept) otherwise.
    bool dropTexture();

private:
    // A straight ARGB colour as this bitmap stores it (RGBA bytes; alpha 255 when opaque).
    std::array<uint8_t, 4> stored(uint32_t argb) const {
        return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(transparent_ ? argb >> 24 : 255)};
    }
    // The pixels for reading, decoded again from the kept bytes when they were dropped.
    const uint8_t* readable() const;
    // The pixels for writing (decoded again first when `keepContents`); forgets the kept bytes.
    uint8_t* writable(bool keepContents = true);

    int width_ = 0, height_ = 0;
    bool transparent_ = true;
    mutable std::vector<uint8_t> pixels_;
    std::shared_ptr<const std::vector<uint8_t>> encoded_;
    // A new bitmap's fill colour (straight RGBA) until its pixels are first made: a bitmap that is
    // never read, written or drawn holds no pixels.
    mutable std::optional<std::array<uint8_t, 4>> fill_;
    uint64_t version_ = 1;
    uint64_t uploadedVersion_ = 0;
    std::shared_ptr<eng::gfx::Texture> texture_;
};

}  // namespace openfl
