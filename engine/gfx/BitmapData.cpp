// CPU pixel canvases.
//
// [SECTION] Geometry: rectangles and matrices
// [SECTION] Creation and loading
// [SECTION] Pixels
// [SECTION] Copying and drawing
// [SECTION] Clones, pixel bytes, disposal and upload
#include "gfx/BitmapData.h"

#include <utility>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/Image.h"
#include "core/Trace.h"
#include "gfx/DisplayObject.h"
#include "gfx/Renderer.h"
#include "gfx/Texture.h"

namespace openfl {

namespace {
constexpr int kMaxSide = 16384;

// A negative side becomes 0, which makes an empty bitmap; converted to size_t later, it would turn
// into a huge pixel count.
int clampSide(int v, const char* what) {
    if (v < 0) return 0;
    if (v > kMaxSide) {
        TRACE(std::string("BitmapData: ") + what + " " + std::to_string(v) + " capped at 16384");
        return kMaxSide;
    }
    return v;
}

// Rounds to the nearest byte, so 127.5 gives 128. The negated test sends NaN to 0 as well, since
// converting NaN to an integer is undefined.
inline uint8_t clamp255(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return uint8_t(v + 0.5);
}
}  // namespace

// [SECTION] Geometry: rectangles and matrices -----------------------------------------------------------------------

Rectangle Rectangle::intersection(const Rectangle& o) const {
    double x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    double x1 = std::min(right(), o.right()), y1 = std::min(bottom(), o.bottom());
    // Rectangles that only touch count as not overlapping and give the default rectangle. {0, 0,
    // 10, 10} and {5, 5, 10, 10} give {5, 5, 5, 5}.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void Matrix::translate(double dx, double dy) {
    tx += float(dx);
    ty += float(dy);
}
// The new step is multiplied in from the left, so it acts after what the matrix already does:
// translate(10, 0) and then scale(2, 2) leaves tx at 20. rotate() and concat() follow the same
// order.
void Matrix::scale(double sx, double sy) { *this = Matrix(eng::gfx::Affine::scaling(float(sx), float(sy)) * *this); }
void Matrix::rotate(double r) { *this = Matrix(eng::gfx::Affine::rotation(float(r)) * *this); }
void Matrix::concat(const Matrix& m) { *this = Matrix(static_cast<const eng::gfx::Affine&>(m) * *this); }

// [SECTION] Creation and loading ------------------------------------------------------------------------------------

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fill)
    : width_(clampSide(width, "width")), height_(clampSide(height, "height")), transparent_(transparent) {
    // Each side may pass its own cap and still give too large an area: 16384 by 4096 is exactly at
    // the limit, 16384 by 4097 is refused.
    if (size_t(width_) * size_t(height_) > size_t(64) * 1024 * 1024) {  // 256 MB of pixels at most
        TRACE("BitmapData: " + std::to_string(width_) + "x" + std::to_string(height_) + " too large; made empty");
        width_ = height_ = 0;
    }
    // Only the colour is kept here; readable() builds the pixel buffer from it when something
    // first needs the pixels.
    if (width_ > 0 && height_ > 0) fill_ = stored(fill);
    ++version_;
}

BitmapData::~BitmapData() = default;

std::shared_ptr<BitmapData> BitmapData::fromImage(const eng::Image& image, bool transparent) {
    if (image.width < 0 || image.height < 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        TRACE("BitmapData::fromImage: malformed image (" + std::to_string(image.width) + "x" +
              std::to_string(image.height) + ", " + std::to_string(image.rgba.size()) + " bytes)");
        return std::make_shared<BitmapData>(0, 0, transparent, 0);
    }
    auto b = std::make_shared<BitmapData>(image.width, image.height, transparent, 0);
    // The constructor may have capped or emptied the size. The image's bytes would then not match
    // width_ and height_, so the result is an empty bitmap instead.
    if (b->width_ != image.width || b->height_ != image.height)
        return std::make_shared<BitmapData>(0, 0, transparent, 0);
    b->pixels_ = image.rgba;
    // The image's pixels replace the constructor's fill, which no longer describes the contents.
    b->fill_.reset();
    if (!transparent)
        for (size_t i = 3; i < b->pixels_.size(); i += 4) b->pixels_[i] = 255;
    return b;
}

// Takes over the image's buffer instead of copying it. Malformed or oversized images go to the
// copying overload, which handles the failure; std::as_const selects that overload, where a plain
// call with a moved image would come back here.
std::shared_ptr<BitmapData> BitmapData::fromImage(eng::Image&& image, bool transparent) {
    const bool wellFormed =
        image.width >= 0 && image.height >= 0 && image.rgba.size() == size_t(image.width) * size_t(image.height) * 4;
    if (!wellFormed || image.width > 16384 || image.height > 16384) return fromImage(std::as_const(image), transparent);
    auto b = std::make_shared<BitmapData>(0, 0, transparent, 0);
    b->width_ = image.width;
    b->height_ = image.height;
    b->pixels_ = std::move(image.rgba);
    // The buffer has been moved out, so a size of zero keeps the caller's image consistent with
    // it.
    image.width = image.height = 0;
    if (!transparent)
        for (size_t i = 3; i < b->pixels_.size(); i += 4) b->pixels_[i] = 255;
    return b;
}

// Unreadable data gives null, unlike fromImage(), which answers a malformed image with an empty
// bitmap. Callers have to check the result; the same holds for fromFile().
std::shared_ptr<BitmapData> BitmapData::fromBytes(const uint8_t* data, size_t size) {
    std::string err;
    auto img = eng::decodeImage(data, size, &err);
    if (!img) {
        TRACE("BitmapData::fromBytes: unreadable image: " + err);
        return nullptr;
    }
    return fromImage(std::move(*img));
}

std::shared_ptr<BitmapData> BitmapData::fromFile(const std::string& path) {
    std::string err;
    auto img = eng::loadImageFile(path, &err);
    if (!img) {
        TRACE("BitmapData::fromFile: cannot read " + path + ": " + err);
        return nullptr;
    }
    return fromImage(std::move(*img));
}

// [SECTION] Pixels --------------------------------------------------------------------------------------------------

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = readable() + (size_t(y) * width_ + x) * 4;
    // Bytes lie in memory as R, G, B, A, while the number is ARGB: the bytes 10 20 30 FF (hex)
    // read as 0xFF102030.
    return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = writable() + (size_t(y) * width_ + x) * 4;
    p[0] = (argb >> 16) & 255;
    p[1] = (argb >> 8) & 255;
    p[2] = argb & 255;
    // An opaque bitmap keeps alpha 255 whatever the caller passes; the other writers here keep the
    // same rule.
    p[3] = transparent_ ? (argb >> 24) & 255 : 255;
    ++version_;
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Keeps the pixel's alpha and ignores the one passed in: 0x80112233 set to 0xFFAABBCC becomes
    // 0x80AABBCC.
    uint32_t a = getPixel32(x, y) & 0xFF000000u;
    setPixel32(x, y, a | (rgb & 0xFFFFFF));
}

void BitmapData::fillRect(const Rectangle& r, uint32_t argb) {
    Rectangle c = r.intersection(rect());
    if (c.isEmpty()) return;
    // Fractional edges grow outward to whole pixels: x = 1.5 with width 1 fills columns 1 and 2.
    int x0 = int(std::floor(c.x)), y0 = int(std::floor(c.y));
    int x1 = int(std::ceil(c.right())), y1 = int(std::ceil(c.bottom()));
    const std::array<uint8_t, 4> px = stored(argb);
    // A fill of the whole bitmap overwrites every pixel, so writable() need not first decode or
    // build the old contents. A partial fill does need them for the pixels around it.
    const bool whole = x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_;
    uint8_t* out = writable(!whole);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) std::memcpy(out + (size_t(y) * width_ + x) * 4, px.data(), 4);
    ++version_;
}

// Source-over blending on colours that are not premultiplied, hence the division by the resulting
// alpha oa. White with alpha 128 over opaque black gives 128 in each colour channel and alpha 255.
void BitmapData::blendPixel(int x, int y, uint32_t argb, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !(coverage > 0)) return;
    uint8_t* d = writable() + (size_t(y) * width_ + x) * 4;
    double sa = ((argb >> 24) & 255) / 255.0 * std::min(coverage, 1.f);
    // Besides saving work, this keeps oa above zero for the division below.
    if (sa <= 0) return;
    double da = d[3] / 255.0;
    double oa = sa + da * (1 - sa);
    double src[3] = {double((argb >> 16) & 255), double((argb >> 8) & 255), double(argb & 255)};
    for (int k = 0; k < 3; ++k) d[k] = clamp255((src[k] * sa + d[k] * da * (1 - sa)) / oa);
    d[3] = transparent_ ? clamp255(oa * 255) : 255;
    ++version_;
}

// [SECTION] Copying and drawing -------------------------------------------------------------------------------------

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sr, const Point& dest, bool mergeAlpha) {
    int sx = int(std::floor(sr.x)), sy = int(std::floor(sr.y));
    int w = int(std::floor(sr.width)), h = int(std::floor(sr.height));
    int dx = int(std::floor(dest.x)), dy = int(std::floor(dest.y));
    // Clip against the source, then the destination.
    if (sx < 0) {
        // Moving the destination by the clipped amount keeps pixels aligned: sx = -5, dx = 10, w =
        // 20 becomes sx = 0, dx = 15, w = 15.
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    w = std::min(w, source.width_ - sx);
    h = std::min(h, source.height_ - sy);
    if (dx < 0) {
        // sx grows by as much as w shrinks, so sx + w is unchanged and the clip against the source
        // still holds.
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    w = std::min(w, width_ - dx);
    h = std::min(h, height_ - dy);
    if (w <= 0 || h <= 0) return;
    // Copy through a buffer so that a bitmap can copy onto itself.
    std::vector<uint8_t> tmp(size_t(w) * h * 4);
    const uint8_t* from = source.readable();
    for (int y = 0; y < h; ++y)
        std::memcpy(&tmp[size_t(y) * w * 4], from + (size_t(sy + y) * source.width_ + sx) * 4, size_t(w) * 4);
    uint8_t* to = writable();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = &tmp[(size_t(y) * w + x) * 4];
            if (mergeAlpha) {
                uint32_t argb = (uint32_t(s[3]) << 24) | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
                blendPixel(dx + x, dy + y, argb, 1.f);
            } else {
                uint8_t* d = to + (size_t(dy + y) * width_ + dx + x) * 4;
                std::memcpy(d, s, 4);
                if (!transparent_) d[3] = 255;
            }
        }
    }
    ++version_;
}

// Walks the destination pixels and maps each one back into the source through the inverse matrix,
// so enlarging leaves no holes. A matrix without an inverse, such as a scale of 0, draws nothing.
// Results are blended onto the existing pixels, not copied.
void BitmapData::draw(const BitmapData& source, const Matrix* matrix, const ColorTransform* ct, const Rectangle* clip,
                      bool smoothing) {
    if (source.width_ == 0 || source.height_ == 0 || width_ == 0 || height_ == 0) return;
    Matrix m = matrix ? *matrix : Matrix();
    auto inv = m.inverse();
    if (!inv) return;
    Rectangle area = clip ? clip->intersection(rect()) : rect();
    // Destination bounds of the transformed source.
    float xs[4], ys[4];
    const float sw = float(source.width_), sh = float(source.height_);
    const float cx[4] = {0, sw, sw, 0}, cy[4] = {0, 0, sh, sh};
    for (int k = 0; k < 4; ++k) {
        auto p = m.apply(cx[k], cy[k]);
        xs[k] = p[0];
        ys[k] = p[1];
    }
    // The box around the four transformed corners bounds the loop. Under rotation it also contains
    // pixels outside the source, which the u, v test in the loop skips.
    double bx0 = std::max(area.x, double(*std::min_element(xs, xs + 4)));
    double by0 = std::max(area.y, double(*std::min_element(ys, ys + 4)));
    double bx1 = std::min(area.right(), double(*std::max_element(xs, xs + 4)));
    double by1 = std::min(area.bottom(), double(*std::max_element(ys, ys + 4)));
    if (!(bx1 > bx0 && by1 > by0)) return;
    int x0 = int(std::floor(bx0)), y0 = int(std::floor(by0)), x1 = int(std::ceil(bx1)), y1 = int(std::ceil(by1));
    const BitmapData* src = &source;
    std::shared_ptr<BitmapData> copy;
    if (src == this) {  // drawing a bitmap into itself reads a snapshot
        copy = clone();
        src = copy.get();
    }
    const uint8_t* srcPixels = src->readable();
    writable();
    auto sample = [&](int sx, int sy, double out[4]) {
        // Smoothing asks for neighbours one pixel past the border; clamping repeats the edge pixel
        // instead of reading outside the buffer.
        sx = std::clamp(sx, 0, src->width_ - 1);
        sy = std::clamp(sy, 0, src->height_ - 1);
        const uint8_t* p = srcPixels + (size_t(sy) * src->width_ + sx) * 4;
        for (int k = 0; k < 4; ++k) out[k] = p[k];
    };
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Samples at pixel centres. At scale 2, destination columns 0 and 1 map to u = 0.25
            // and 0.75, both inside source column 0.
            auto uv = inv->apply(float(x) + 0.5f, float(y) + 0.5f);
            double u = uv[0], v = uv[1];
            if (u < 0 || v < 0 || u >= sw || v >= sh) continue;
            double c[4];
            if (smoothing) {
                // Shifts to the grid of source pixel centres: u = 1.25 gives fu = 0.75, so column
                // 0 weighs 0.25 and column 1 weighs 0.75.
                double fu = u - 0.5, fv = v - 0.5;
                int iu = int(std::floor(fu)), iv = int(std::floor(fv));
                double tu = fu - iu, tv = fv - iv;
                double a[4], b[4], d[4], e[4];
                sample(iu, iv, a);
                sample(iu + 1, iv, b);
                sample(iu, iv + 1, d);
                sample(iu + 1, iv + 1, e);
                // Interpolate premultiplied so transparent neighbours do not bleed colour.
                double wa = (1 - tu) * (1 - tv), wb = tu * (1 - tv), wd = (1 - tu) * tv, we = tu * tv;
                double alpha = a[3] * wa + b[3] * wb + d[3] * wd + e[3] * we;
                for (int k = 0; k < 3; ++k) {
                    double pm = a[k] * a[3] * wa + b[k] * b[3] * wb + d[k] * d[3] * wd + e[k] * e[3] * we;
                    c[k] = alpha > 0 ? pm / alpha : 0;
                }
                c[3] = alpha;
            } else {
                sample(int(std::floor(u)), int(std::floor(v)), c);
            }
            // The values stay unclamped doubles here, so an offset can bring back a value that the
            // multiplier pushed past 255; clamp255() limits them only when they are packed.
            if (ct) {
                c[0] = c[0] * ct->redMultiplier + ct->redOffset;
                c[1] = c[1] * ct->greenMultiplier + ct->greenOffset;
                c[2] = c[2] * ct->blueMultiplier + ct->blueOffset;
                c[3] = c[3] * ct->alphaMultiplier + ct->alphaOffset;
            }
            uint32_t argb = (uint32_t(clamp255(c[3])) << 24) | (uint32_t(clamp255(c[0])) << 16) |
                            (uint32_t(clamp255(c[1])) << 8) | clamp255(c[2]);
            blendPixel(x, y, argb, 1.f);
        }
    }
    ++version_;
}

namespace {
// Paints an object before its children, so children land on top, later ones over earlier ones.
// Alpha multiplies down the tree: a child at 0.5 inside a child container at 0.5 is painted with
// 0.25. An invisible child is skipped together with everything below it.
void paintTree(const DisplayObject& o, BitmapData& target, const Matrix& m, const ColorTransform* ct,
               const Rectangle* clip, double alpha) {
    ColorTransform t = ct ? *ct : ColorTransform();
    t.alphaMultiplier *= alpha;
    o.paint(target, m, &t, clip);
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o)) {
        for (auto& ch : c->children()) {
            if (!ch->visible) continue;
            Matrix cm(m * ch->localMatrix());
            paintTree(*ch, target, cm, ct, clip, alpha * ch->alpha);
        }
    }
}
}  // namespace

void BitmapData::draw(const DisplayObject& source, const Matrix* matrix, const ColorTransform* ct,
                      const Rectangle* clip, bool) {
    // The root starts from the caller's matrix and alpha 1, so its own localMatrix(), alpha and
    // visible are not applied here; those of its descendants are.
    paintTree(source, *this, matrix ? *matrix : Matrix(), ct, clip, 1.0);
}

// [SECTION] Clones, pixel bytes, disposal and upload ----------------------------------------------------------------

std::shared_ptr<BitmapData> BitmapData::clone() const {
    // Starts at 0 by 0 so that the constructor records no fill. The encoded bytes are shared
    // between the two bitmaps, resident pixels are copied, and the texture is left out, so the
    // clone makes its own when asked.
    auto b = std::make_shared<BitmapData>(0, 0, transparent_, 0);
    b->width_ = width_;
    b->height_ = height_;
    b->encoded_ = encoded_;
    b->fill_ = fill_;
    if (pixelsResident()) b->pixels_ = pixels_;  // else made from the bytes or the fill when first read
    return b;
}

bool BitmapData::setPixelBytes(const uint8_t* bytes, size_t size, PixelFormat format, bool premultiplied) {
    const size_t want = size_t(width_) * size_t(height_) * 4;
    if (want == 0 || !bytes || size != want) {
        TRACE("BitmapData.setPixelBytes: " + std::to_string(size) + " bytes for a " + std::to_string(width_) + "x" +
              std::to_string(height_) + " bitmap; pixels unchanged");
        return false;
    }
    // Offsets of R, G, B, A inside one source pixel.
    int r = 0, g = 1, b = 2, a = 3;
    if (format == PixelFormat::ARGB32) a = 0, r = 1, g = 2, b = 3;
    if (format == PixelFormat::BGRA32) b = 0, g = 1, r = 2, a = 3;
    // Every pixel is overwritten below, so the old contents are not decoded first.
    uint8_t* out = writable(false);
    for (size_t i = 0; i < want; i += 4) {
        const uint8_t* p = bytes + i;
        uint8_t al = transparent_ ? p[a] : 255;
        uint8_t rv = p[r], gv = p[g], bv = p[b];
        if (premultiplied && transparent_) {
            if (al == 0) {
                rv = gv = bv = 0;
            } else if (al < 255) {
                // Undoes the premultiplication with rounding: c = 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. The cap handles input whose colour exceeds its alpha, which
                // would not fit a byte.
                auto un = [al](uint8_t c) { return uint8_t(std::min(255, (c * 255 + al / 2) / al)); };
                rv = un(rv), gv = un(gv), bv = un(bv);
            }
        }
        out[i] = rv, out[i + 1] = gv, out[i + 2] = bv, out[i + 3] = al;
    }
    markDirty();
    return true;
}

void BitmapData::dispose() {
    width_ = height_ = 0;
    // Swapping with an empty vector releases the memory; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
    encoded_.reset();
    fill_.reset();
    texture_.reset();
    ++version_;
}

// The version goes up when the pointer is handed out, not when it is written through. Writes made
// after a later texture() call need markDirty() to reach the texture.
uint8_t* BitmapData::mutableData() {
    uint8_t* p = writable();
    ++version_;
    return p;
}

void BitmapData::markDirty() {
    // Called for its side effect: it drops the encoded bytes. If they stayed, texture() would free
    // the edited pixels and a later read would decode the old picture.
    writable();
    ++version_;
}

eng::Image BitmapData::toImage() const {
    // Makes sure pixels_ is filled before it is copied, as it may still exist only as a fill or as
    // encoded bytes.
    readable();
    return eng::Image{width_, height_, pixels_};
}

std::shared_ptr<BitmapData> BitmapData::fromTexture(std::shared_ptr<eng::gfx::Texture> texture,
                                                    std::shared_ptr<const std::vector<uint8_t>> encoded) {
    if (!texture || !encoded) return nullptr;
    auto b = std::make_shared<BitmapData>(0, 0, true, 0);
    b->width_ = texture->width();
    b->height_ = texture->height();
    b->encoded_ = std::move(encoded);
    b->texture_ = std::move(texture);
    // Marks the given texture as current, so texture() returns it without decoding and uploading
    // the picture again. The encoded bytes are required because they are the only source for pixel
    // reads.
    b->uploadedVersion_ = b->version_;
    return b;
}

// The bytes must decode to this same picture at this same size: after the next upload texture()
// frees the pixels, and readable() rebuilds them from these bytes.
void BitmapData::keepEncoded(std::shared_ptr<const std::vector<uint8_t>> encoded) { encoded_ = std::move(encoded); }

// Gives the pixels from the first source available: the resident buffer, the fill colour, then the
// encoded bytes. Past the first two cases encoded_ must be set, since it is dereferenced directly.
// The buffer is filled even though the method is const, because the picture itself does not
// change.
const uint8_t* BitmapData::readable() const {
    if (pixelsResident()) return pixels_.data();
    if (fill_) {
        pixels_.resize(size_t(width_) * height_ * 4);
        for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], fill_->data(), 4);
        fill_.reset();
        return pixels_.data();
    }
    std::string error;
    auto image = eng::decodeImage(encoded_->data(), encoded_->size(), &error);
    if (image && image->width == width_ && image->height == height_) {
        pixels_ = std::move(image->rgba);
        if (!transparent_)
            for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    } else {
        // Cannot happen with bytes that decoded before; the texture keeps the picture on screen.
        TRACE("BitmapData: the kept image no longer decodes to " + std::to_string(width_) + "x" +
              std::to_string(height_) + (error.empty() ? "" : ": " + error) + "; pixels read as transparent");
        // The buffer still gets its full size, so callers that index by width_ and height_ stay
        // inside it.
        pixels_.assign(size_t(width_) * height_ * 4, 0);
    }
    return pixels_.data();
}

// Makes the pixel buffer the only copy of the picture before a change. readable() has to run
// before the resets, as it may need the fill or the encoded bytes. With keepContents false the old
// picture may be lost, so the caller must overwrite every pixel. version_ is left to the caller.
uint8_t* BitmapData::writable(bool keepContents) {
    if (keepContents)
        readable();
    else if (!pixelsResident())
        pixels_.assign(size_t(width_) * height_ * 4, 0);
    encoded_.reset();
    fill_.reset();
    return pixels_.data();
}

std::shared_ptr<eng::gfx::Texture> BitmapData::texture() {
    if (width_ == 0 || height_ == 0 || eng::gfx::currentContextGeneration() == 0) return nullptr;
    // Equal versions mean that no change was recorded since the upload, so the pixels need not be
    // touched or decoded.
    if (texture_ && uploadedVersion_ == version_ && texture_->width() == width_ && texture_->height() == height_)
        return texture_;
    const uint8_t* p = readable();
    if (texture_ && texture_->width() == width_ && texture_->height() == height_) {
        // At an unchanged size the same texture object is updated, so others holding it see the
        // new picture.
        texture_->update(p, false);
    } else {
        texture_ = eng::gfx::Texture::create(width_, height_, p, false);
    }
    uploadedVersion_ = version_;
    // The texture now holds the picture; the kept bytes can give the pixels back when read.
    if (texture_ && encoded_) std::vector<uint8_t>().swap(pixels_);
    return texture_;
}

// Lets go of the texture only if the encoded bytes can supply the picture again; the next
// texture() call then decodes and uploads it. Returns whether a texture was let go.
bool BitmapData::dropTexture() {
    if (!encoded_ || !texture_) return false;
    texture_.reset();
    uploadedVersion_ = 0;
    return true;
}

}  // namespace openfl
