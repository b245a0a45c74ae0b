// GPU textures and render targets.
#include "gfx/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "core/Trace.h"
#include "gfx/GlUtil.h"
#include "gfx/Renderer.h"

namespace eng::gfx {

namespace {

std::atomic<size_t> gLiveBytes{0};

int maxTextureSize() {
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    return v > 0 ? v : 4096;
}

void applyFilter(bool smooth) {
    GLint f = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

}  // namespace

std::shared_ptr<Texture> Texture::create(int width, int height, const uint8_t* rgba, bool premultiplied) {
    if (currentContextGeneration() == 0) {
        TRACE("Texture::create: no GL context");
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > maxTextureSize() || height > maxTextureSize()) {
        TRACE("Texture::create: refused size " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->context_ = currentContextGeneration();
    glGenTextures(1, &t->id_);
    glBindTexture(GL_TEXTURE_2D, t->id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    applyFilter(true);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gLiveBytes += size_t(width) * size_t(height) * 4;
    t->writeWhole(rgba, premultiplied);
    return t;
}

size_t Texture::liveBytes() { return gLiveBytes.load(); }

Texture::~Texture() {
    if (id_) gLiveBytes -= size_t(width_) * size_t(height_) * 4;
    if (auto* r = Renderer::current(); r && context_ == currentContextGeneration()) r->releasing(this, nullptr);
    if (id_ && context_ == currentContextGeneration()) glDeleteTextures(1, &id_);
}

void Texture::writeWhole(const uint8_t* rgba, bool premultiplied) {
    const size_t rowBytes = size_t(width_) * 4;
    const int bandRows = std::min(height_, std::max(kInkCell, int(kUploadBandBytes / rowBytes) / kInkCell * kInkCell));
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
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width_, rows, GL_RGBA, GL_UNSIGNED_BYTE, p);
    }
}

void Texture::noteRows(const uint8_t* p, int y, int h) {
    const int cols = inkColumns();
    if (y == 0) {  // a new whole picture: start from what its first pixel tells
        opaque_ = solid_ = true;
        std::copy(p, p + 4, solidColour_.begin());
        inkCells_.assign(size_t(cols) * size_t((height_ + kInkCell - 1) / kInkCell), 0);
    }
    const size_t pixels = size_t(width_) * size_t(h);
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
    opaque_ = opaque_ && opaque;
    solid_ = solid_ && solid;
    const int cols = inkColumns(), rows = (height_ + kInkCell - 1) / kInkCell;
    if (!inkCells_.empty()) {
        for (int cy = y / kInkCell; cy <= (y + h - 1) / kInkCell && cy < rows; ++cy)
            for (int cx = x / kInkCell; cx <= (x + w - 1) / kInkCell && cx < cols; ++cx)
                inkCells_[size_t(cy) * size_t(cols) + size_t(cx)] = 1;
    }
}

void Texture::update(const uint8_t* rgba, bool premultiplied) {
    if (!rgba || !id_ || context_ != currentContextGeneration()) return;
    writeWhole(rgba, premultiplied);
}

void Texture::updateRegion(int x, int y, int w, int h, const uint8_t* rgba, bool premultiplied) {
    if (!rgba || !id_ || context_ != currentContextGeneration()) return;
    // Clip to the texture, keeping the row stride of the caller's data.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    if (x1 <= x0 || y1 <= y0) return;
    int cw = x1 - x0, ch = y1 - y0;
    std::vector<unsigned char> tmp(size_t(cw) * ch * 4);
    for (int row = 0; row < ch; ++row) {
        const uint8_t* src = rgba + (size_t(row + y0 - y) * w + (x0 - x)) * 4;
        unsigned char* dst = tmp.data() + size_t(row) * cw * 4;
        if (premultiplied)
            std::copy(src, src + size_t(cw) * 4, dst);
        else
            detail::premultiply(src, dst, size_t(cw));
    }
    noteUpload(tmp.data(), x0, y0, cw, ch);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, tmp.data());
}

void Texture::setSmooth(bool smooth) {
    if (smooth == smooth_) return;
    smooth_ = smooth;
    if (!id_ || context_ != currentContextGeneration()) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    applyFilter(smooth);
}

std::shared_ptr<RenderTarget> RenderTarget::create(int width, int height) {
    auto tex = Texture::create(width, height);
    if (!tex) return nullptr;
    std::shared_ptr<RenderTarget> rt(new RenderTarget());
    rt->texture_ = std::move(tex);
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

void RenderTarget::resize(int width, int height) {
    if (width == this->width() && height == this->height()) return;
    auto tex = Texture::create(width, height);
    if (!tex) return;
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
