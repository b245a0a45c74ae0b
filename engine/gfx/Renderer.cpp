// The batched sprite renderer.
//
// [SECTION] GL helpers and programs
// [SECTION] Geometry (Affine, ColorMatrix, Quad)
// [SECTION] Batching
// [SECTION] Targets, clears, filters, readback
#include "gfx/Renderer.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "assets/Image.h"
#include "core/Trace.h"
#include "gfx/GlUtil.h"
#include "gfx/Shader.h"

namespace eng::gfx {

// [SECTION] GL helpers and programs

namespace {
uint64_t gGeneration = 0;
uint64_t gNextGeneration = 1;
Renderer* gCurrent = nullptr;
// Draw calls between two submissions to the driver within a frame (see drawQueued).
constexpr int kDrawsPerSubmit = 32;

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aMultiplier;
layout(location = 3) in vec4 aOffset;
uniform vec4 eng_Projection;  // scale x, scale y, offset x, offset y
out float openfl_Alphav;
out vec4 openfl_ColorMultiplierv;
out vec4 openfl_ColorOffsetv;
out vec2 openfl_TextureCoordv;
void main() {
  openfl_Alphav = aMultiplier.a;
  openfl_ColorMultiplierv = vec4(aMultiplier.rgb, 1.0);
  openfl_ColorOffsetv = aOffset / 255.0;
  openfl_TextureCoordv = aTexCoord;
  gl_Position = vec4(aPosition * eng_Projection.xy + eng_Projection.zw, 0.0, 1.0);
}
)";

// Body of the filter program: colour matrix on straight colour, then the sprite's transform.
constexpr const char* kFilterBody = R"(
uniform mat4 eng_ColorMatrix;
uniform vec4 eng_ColorMatrixOffset;
void main() {
  vec4 c = texture(bitmap, openfl_TextureCoordv);
  if (c.a > 0.0) c.rgb /= c.a;
  c = clamp(eng_ColorMatrix * c + eng_ColorMatrixOffset, 0.0, 1.0);
  c = clamp(openfl_ColorOffsetv + c * openfl_ColorMultiplierv, 0.0, 1.0);
  eng_FragColor = vec4(c.rgb * c.a, c.a) * openfl_Alphav;
}
)";

// The plain programs: what the default program computes for a quad without colour transform, with
// none of its per-fragment branches. A textured quad is its texture times the alpha; a plain fill
// (the white texture) is its colour times the alpha, without sampling.
constexpr const char* kPlainTextured = R"(#version 330 core
in float openfl_Alphav;
in vec2 openfl_TextureCoordv;
uniform sampler2D bitmap;
out vec4 eng_FragColor;
void main() {
  eng_FragColor = texture(bitmap, openfl_TextureCoordv) * openfl_Alphav;
}
)";
constexpr const char* kPlainFill = R"(#version 330 core
in float openfl_Alphav;
in vec4 openfl_ColorMultiplierv;
out vec4 eng_FragColor;
void main() {
  eng_FragColor = openfl_ColorMultiplierv * openfl_Alphav;
}
)";

GLuint compileStage(GLenum type, const std::string& src, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string log(size_t(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error) *error = log.c_str();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct ProgramInfo {
    GLuint program = 0;
    GLint projection = -1, bitmap = -1, textureSize = -1, hasCT = -1, hasTransform = -1, hasColorTransform = -1;
    GLint colorMatrix = -1, colorMatrixOffset = -1;
};

ProgramInfo describe(GLuint program) {
    ProgramInfo p;
    p.program = program;
    p.projection = glGetUniformLocation(program, "eng_Projection");
    p.bitmap = glGetUniformLocation(program, "bitmap");
    p.textureSize = glGetUniformLocation(program, "openfl_TextureSize");
    p.hasCT = glGetUniformLocation(program, "openfl_HasColorTransform");
    p.hasTransform = glGetUniformLocation(program, "hasTransform");
    p.hasColorTransform = glGetUniformLocation(program, "hasColorTransform");
    p.colorMatrix = glGetUniformLocation(program, "eng_ColorMatrix");
    p.colorMatrixOffset = glGetUniformLocation(program, "eng_ColorMatrixOffset");
    return p;
}

}  // namespace

namespace detail {

const char* spriteVertexSource() { return kVertex; }

unsigned compileProgram(const std::string& vertex, const std::string& fragment, std::string* error) {
    GLuint vs = compileStage(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glBindAttribLocation(prog, 0, "aPosition");
    glBindAttribLocation(prog, 1, "aTexCoord");
    glBindAttribLocation(prog, 2, "aMultiplier");
    glBindAttribLocation(prog, 3, "aOffset");
    glBindFragDataLocation(prog, 0, "eng_FragColor");
    glLinkProgram(prog);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::string log(size_t(std::max(len, 1)), '\0');
        glGetProgramInfoLog(prog, len, nullptr, log.data());
        if (error) *error = log.c_str();
        glDeleteProgram(prog);
        return 0;
    }
    return prog;
}

uint64_t beginContext() {
    gGeneration = gNextGeneration++;
    return gGeneration;
}
void endContext() { gGeneration = 0; }

void premultiply(const unsigned char* in, unsigned char* out, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        unsigned a = in[i * 4 + 3];
        out[i * 4 + 0] = (unsigned char)((in[i * 4 + 0] * a + 127) / 255);
        out[i * 4 + 1] = (unsigned char)((in[i * 4 + 1] * a + 127) / 255);
        out[i * 4 + 2] = (unsigned char)((in[i * 4 + 2] * a + 127) / 255);
        out[i * 4 + 3] = (unsigned char)a;
    }
}

}  // namespace detail

uint64_t currentContextGeneration() { return gGeneration; }

// [SECTION] Geometry

Affine Affine::rotation(float r) {
    float c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

std::optional<Affine> Affine::inverse() const {
    float det = a * d - b * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return std::nullopt;
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

std::array<uint8_t, 4> ColorMatrix::apply(const std::array<uint8_t, 4>& in) const {
    std::array<uint8_t, 4> out{};
    for (int r = 0; r < 4; ++r) {
        float v = m[r * 5 + 4];
        for (int k = 0; k < 4; ++k) v += m[r * 5 + k] * in[k];
        if (!(v > 0)) v = 0;  // also NaN
        if (v > 255) v = 255;
        out[r] = uint8_t(std::lround(v));
    }
    return out;
}

void Quad::place(float w, float h, const Affine& m) {
    auto p0 = m.apply(0, 0), p1 = m.apply(w, 0), p2 = m.apply(w, h), p3 = m.apply(0, h);
    corners = {p0[0], p0[1], p1[0], p1[1], p2[0], p2[1], p3[0], p3[1]};
}

Quad Quad::at(const Texture* t, float x, float y) {
    Quad q;
    q.texture = t;
    float w = t ? float(t->width()) : 0, h = t ? float(t->height()) : 0;
    q.place(w, h, Affine::translation(x, y));
    return q;
}

// [SECTION] Batching

struct Renderer::Impl {
    GLuint vao = 0, vbo = 0, ibo = 0;
    ProgramInfo defaultProgram, filterProgram, plainTextured, plainFill;
    std::shared_ptr<Texture> white;
    std::vector<float> vertices;  // 12 floats per vertex
    size_t indexCapacity = 0;     // quads the index buffer covers
    int drawsSinceSubmit = 0;     // draw calls not yet handed to the driver with a flush

    // Current batch state.
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Normal;
    Shader* shader = nullptr;
    bool smooth = true;
    const ColorMatrix* matrix = nullptr;
    ColorMatrix matrixValue;
    bool unblended = false;        // blending off (opaque quads with the normal blend)
    bool colourTransform = false;  // some quad of the batch needs the default program's colour transform
    int quads = 0;
    bool filtering = false;  // drawFiltered is queueing its passes: no shortcuts

    int screenW = 0, screenH = 0;
    std::optional<Rect> clip;
    std::shared_ptr<RenderTarget> scratch[2];
};

Renderer* Renderer::current() { return gCurrent; }

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    auto& I = *impl_;
    std::string err;
    std::string defFrag = detail::expandFragmentSource(std::string("#pragma header\nvoid main() {\n#pragma body\n}\n"));
    GLuint p = detail::compileProgram(kVertex, defFrag, &err);
    if (!p) TRACE("Renderer: default program failed: " + err);
    I.defaultProgram = describe(p);
    std::string filterFrag = detail::expandFragmentSource(std::string("#pragma header\n") + kFilterBody);
    p = detail::compileProgram(kVertex, filterFrag, &err);
    if (!p) TRACE("Renderer: filter program failed: " + err);
    I.filterProgram = describe(p);
    p = detail::compileProgram(kVertex, kPlainTextured, &err);
    if (!p) TRACE("Renderer: plain program failed: " + err);
    I.plainTextured = describe(p);
    p = detail::compileProgram(kVertex, kPlainFill, &err);
    if (!p) TRACE("Renderer: plain fill program failed: " + err);
    I.plainFill = describe(p);

    glGenVertexArrays(1, &I.vao);
    glBindVertexArray(I.vao);
    glGenBuffers(1, &I.vbo);
    glGenBuffers(1, &I.ibo);
    glBindBuffer(GL_ARRAY_BUFFER, I.vbo);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)(8 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, I.ibo);

    const uint8_t px[4] = {255, 255, 255, 255};
    gCurrent = this;
    I.white = Texture::create(1, 1, px, true);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
}

Renderer::~Renderer() {
    auto& I = *impl_;
    I.white.reset();
    I.scratch[0].reset();
    I.scratch[1].reset();
    if (currentContextGeneration()) {
        if (I.defaultProgram.program) glDeleteProgram(I.defaultProgram.program);
        if (I.filterProgram.program) glDeleteProgram(I.filterProgram.program);
        if (I.plainTextured.program) glDeleteProgram(I.plainTextured.program);
        if (I.plainFill.program) glDeleteProgram(I.plainFill.program);
        glDeleteBuffers(1, &I.vbo);
        glDeleteBuffers(1, &I.ibo);
        glDeleteVertexArrays(1, &I.vao);
    }
    if (gCurrent == this) gCurrent = nullptr;
}

void Renderer::setShortcuts(const RenderShortcuts& s) {
    flush();
    shortcuts_ = s;
}

int Renderer::targetWidth() const { return target_ ? target_->width() : impl_->screenW; }
int Renderer::targetHeight() const { return target_ ? target_->height() : impl_->screenH; }

static void applyBlend(BlendMode m) {
    switch (m) {
        case BlendMode::Normal:
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Add: glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Multiply:
            glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Screen:
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

void Renderer::beginFrame(int w, int h) {
    flush();
    frame_ = {};
    impl_->drawsSinceSubmit = 0;  // the last frame's end handed everything over
    impl_->screenW = w;
    impl_->screenH = h;
    setTarget(nullptr);
}

void Renderer::endFrame() {
    flush();
    last_ = frame_;
}

void Renderer::setTarget(RenderTarget* t) {
    flush();
    if (t != target_) frame_.targetSwitches++;
    target_ = t;
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->glFramebuffer() : 0);
    glViewport(0, 0, targetWidth(), targetHeight());
    impl_->clip.reset();
    glDisable(GL_SCISSOR_TEST);
}

static void applyScissor(const std::optional<Rect>& clip, bool screen, int th) {
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    int x0 = int(std::floor(clip->x)), y0 = int(std::floor(clip->y));
    int x1 = int(std::ceil(clip->x + clip->w)), y1 = int(std::ceil(clip->y + clip->h));
    int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    // The screen has a bottom-left origin; our render targets are drawn y-flipped, so their
    // pixel rows already match the top-left convention.
    int gy = screen ? th - (y0 + h) : y0;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, gy, w, h);
}

void Renderer::setClip(std::optional<Rect> clip) {
    flush();
    impl_->clip = clip;
    applyScissor(clip, target_ == nullptr, targetHeight());
}

void Renderer::clear(uint32_t argb) {
    flush();
    float a = float((argb >> 24) & 255) / 255.f;
    float r = float((argb >> 16) & 255) / 255.f, g = float((argb >> 8) & 255) / 255.f, b = float(argb & 255) / 255.f;
    glClearColor(r * a, g * a, b * a, a);
    glClear(GL_COLOR_BUFFER_BIT);
    frame_.clears++;
    const auto& clip = impl_->clip;
    if (!clip || (clip->x <= 0 && clip->y <= 0 && clip->x + clip->w >= float(targetWidth()) &&
                  clip->y + clip->h >= float(targetHeight())))
        frame_.fullPasses++;
}

void Renderer::fillRect(const Rect& r, uint32_t argb, BlendMode blend) {
    Quad q;
    q.place(r.w, r.h, Affine::translation(r.x, r.y));
    q.multiplier = {float((argb >> 16) & 255) / 255.f, float((argb >> 8) & 255) / 255.f, float(argb & 255) / 255.f,
                    float((argb >> 24) & 255) / 255.f};
    q.blend = blend;
    draw(q);
}

namespace {
void drawQueued(Renderer::Impl& I, bool toScreen, int tw, int th, RenderStats& stats, bool plainProgram) {
    if (I.quads == 0) return;
    const Texture* tex = I.texture ? I.texture : I.white.get();
    ProgramInfo* info = &I.defaultProgram;
    ProgramInfo custom;
    if (I.matrix) {
        info = &I.filterProgram;
    } else if (I.shader && I.shader->ensureCompiled()) {
        // Looked up per flush: a deleted program's id may be reused by a new shader.
        custom = describe(I.shader->glProgram());
        info = &custom;
    } else if (plainProgram && !I.shader && !I.colourTransform) {
        ProgramInfo* plain = I.texture ? &I.plainTextured : &I.plainFill;
        if (plain->program) {
            info = plain;
            stats.plainDraws++;
        }
    }
    I.colourTransform = false;
    if (!info->program) {
        I.quads = 0;
        I.vertices.clear();
        return;
    }
    glUseProgram(info->program);
    // Pixels to clip space. Render targets are drawn upside down so that their texture rows
    // run top to bottom like uploaded images.
    float sy = toScreen ? -2.f / float(th) : 2.f / float(th);
    float oy = toScreen ? 1.f : -1.f;
    glUniform4f(info->projection, 2.f / float(tw), sy, -1.f, oy);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex->glId());
    GLint f = I.smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glUniform1i(info->bitmap, 0);
    glUniform2f(info->textureSize, float(tex->storedWidth()), float(tex->storedHeight()));
    glUniform1i(info->hasCT, 1);
    glUniform1i(info->hasTransform, 1);
    glUniform1i(info->hasColorTransform, 1);
    if (I.matrix) {
        const auto& m = I.matrixValue.m;
        // Column-major mat4 of the 4x4 weights; the fifth column is the offset (0..255 scale).
        float mat[16];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) mat[c * 4 + r] = m[r * 5 + c];
        glUniformMatrix4fv(info->colorMatrix, 1, GL_FALSE, mat);
        glUniform4f(info->colorMatrixOffset, m[4] / 255.f, m[9] / 255.f, m[14] / 255.f, m[19] / 255.f);
    } else if (I.shader && info != &I.defaultProgram) {
        I.shader->uploadParameters(1);
        glActiveTexture(GL_TEXTURE0);
    }
    applyBlend(I.blend);

    if (I.indexCapacity < size_t(I.quads)) {
        size_t cap = std::max<size_t>(size_t(I.quads), 1024);
        std::vector<uint32_t> idx(cap * 6);
        for (size_t q = 0; q < cap; ++q) {
            uint32_t b = uint32_t(q * 4);
            uint32_t* o = &idx[q * 6];
            o[0] = b;
            o[1] = b + 1;
            o[2] = b + 2;
            o[3] = b;
            o[4] = b + 2;
            o[5] = b + 3;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, I.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        I.indexCapacity = cap;
    }
    glBindVertexArray(I.vao);
    glBindBuffer(GL_ARRAY_BUFFER, I.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(I.vertices.size() * sizeof(float)), I.vertices.data(), GL_STREAM_DRAW);
    if (I.unblended) {
        glDisable(GL_BLEND);
        stats.unblendedDraws++;
    }
    glDrawElements(GL_TRIANGLES, I.quads * 6, GL_UNSIGNED_INT, nullptr);
    if (I.unblended) glEnable(GL_BLEND);
    stats.drawCalls++;
    // A software driver keeps each draw call's state (about 30 KB on llvmpipe: its texture table)
    // until the commands are submitted, at the frame's end otherwise. A frame of a few hundred
    // pictures (judgement sprites, combo digits) would hold megabytes of it.
    if (++I.drawsSinceSubmit >= kDrawsPerSubmit) {
        glFlush();
        I.drawsSinceSubmit = 0;
        stats.submits++;
    }
    I.quads = 0;
    I.vertices.clear();
}
}  // namespace

void Renderer::releasing(const Texture* t, const Shader* s) {
    auto& I = *impl_;
    if (I.quads > 0 && ((t && I.texture == t) || (s && I.shader == s))) flush();
    if (t && I.texture == t) I.texture = nullptr;
    if (s && I.shader == s) I.shader = nullptr;
}

void Renderer::flush() {
    drawQueued(*impl_, target_ == nullptr, targetWidth(), targetHeight(), frame_, shortcuts_.plainProgram);
}

void Renderer::releaseDeletedTextures() {
    flush();
    auto& I = *impl_;
    if (!I.plainTextured.program || !I.white) return;
    glUseProgram(I.plainTextured.program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, I.white->glId());
    // One degenerate triangle of zeros, scissored away: state is validated, no pixel is touched.
    // The vertex buffer is refilled by every batch, so nothing is lost by overwriting it here.
    const std::vector<float> zeros(3 * 12, 0.f);
    glBindVertexArray(I.vao);
    glBindBuffer(GL_ARRAY_BUFFER, I.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(zeros.size() * sizeof(float)), zeros.data(), GL_STREAM_DRAW);
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glScissor(box[0], box[1], box[2], box[3]);
    if (!scissored) glDisable(GL_SCISSOR_TEST);
    glFinish();
}

namespace {
bool integral(float v) { return std::floor(v) == v; }

// The corners as an axis-aligned rectangle [x0,x1) x [y0,y1), when they are one (corners in order
// around it, each step along one axis).
bool axisRect(const std::array<float, 8>& c, float& x0, float& y0, float& x1, float& y1) {
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        const bool alongX = c[k * 2 + 1] == c[n * 2 + 1] && c[k * 2] != c[n * 2];
        const bool alongY = c[k * 2] == c[n * 2] && c[k * 2 + 1] != c[n * 2 + 1];
        if (!alongX && !alongY) return false;
    }
    x0 = std::min({c[0], c[2], c[4], c[6]});
    x1 = std::max({c[0], c[2], c[4], c[6]});
    y0 = std::min({c[1], c[3], c[5], c[7]});
    y1 = std::max({c[1], c[3], c[5], c[7]});
    return x0 < x1 && y0 < y1;
}

// Whether the quad puts each texel of its source onto one whole pixel (mirrored or not, never
// turned), so every pixel centre samples a texel centre.
bool texelsOnPixels(const Quad& q, const Texture& t) {
    const bool whole = !(q.source.w > 0 || q.source.h > 0);
    const float sx = whole ? 0.f : q.source.x, sy = whole ? 0.f : q.source.y;
    const float sw = whole ? float(t.width()) : q.source.w, sh = whole ? float(t.height()) : q.source.h;
    if (!integral(sx) || !integral(sy) || !integral(sw) || !integral(sh)) return false;
    const auto& c = q.corners;
    for (float v : c)
        if (!integral(v)) return false;
    // Top-left to top-right runs along x over the source's width, top-left to bottom-left along y
    // over its height.
    return c[1] == c[3] && std::fabs(c[2] - c[0]) == sw && c[0] == c[6] && std::fabs(c[7] - c[1]) == sh &&
           c[4] == c[2] && c[5] == c[7];
}
// Queues the parts of a quad that puts texels 1:1 onto whole pixels (texelsOnPixels) which hold
// ink: per band of texel cells, each run of inked cells as one quad placed where the whole quad
// puts it. False (nothing queued) when every cell the quad shows has ink.
template <typename Queue>
bool queueInkedParts(const Quad& q, const Texture& t, Queue&& queue, RenderStats& stats) {
    if (!texelsOnPixels(q, t)) return false;
    const bool whole = !(q.source.w > 0 || q.source.h > 0);
    const int sx = whole ? 0 : int(q.source.x), sy = whole ? 0 : int(q.source.y);
    const int sw = whole ? t.width() : int(q.source.w), sh = whole ? t.height() : int(q.source.h);
    if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > t.width() || sy + sh > t.height()) return false;
    constexpr int C = Texture::kInkCell;
    const std::vector<uint8_t>& ink = t.inkCells();
    const int cols = t.inkColumns();
    const int cx0 = sx / C, cx1 = (sx + sw - 1) / C, cy0 = sy / C, cy1 = (sy + sh - 1) / C;
    bool anyEmpty = false;
    for (int cy = cy0; cy <= cy1 && !anyEmpty; ++cy)
        for (int cx = cx0; cx <= cx1 && !anyEmpty; ++cx) anyEmpty = !ink[size_t(cy) * size_t(cols) + size_t(cx)];
    if (!anyEmpty) return false;
    stats.splitQuads++;
    // Where the quad puts the source point (u, v), relative to the source's top-left, with its flips.
    const auto& c = q.corners;
    const float du = c[2] > c[0] ? 1.f : -1.f, dv = c[7] > c[1] ? 1.f : -1.f;
    auto at = [&](int u, int v, float& x, float& y) {
        const int fu = q.flipX ? sw - u : u, fv = q.flipY ? sh - v : v;
        x = c[0] + float(fu) * du;
        y = c[1] + float(fv) * dv;
    };
    for (int cy = cy0; cy <= cy1; ++cy) {
        const int v0 = std::max(sy, cy * C) - sy, v1 = std::min(sy + sh, (cy + 1) * C) - sy;
        for (int cx = cx0; cx <= cx1;) {
            if (!ink[size_t(cy) * size_t(cols) + size_t(cx)]) {
                ++cx;
                continue;
            }
            int end = cx;
            while (end + 1 <= cx1 && ink[size_t(cy) * size_t(cols) + size_t(end + 1)]) ++end;
            const int u0 = std::max(sx, cx * C) - sx, u1 = std::min(sx + sw, (end + 1) * C) - sx;
            Quad part = q;
            part.flipX = part.flipY = false;
            part.source = {float(sx + u0), float(sy + v0), float(u1 - u0), float(v1 - v0)};
            at(u0, v0, part.corners[0], part.corners[1]);
            at(u1, v0, part.corners[2], part.corners[3]);
            at(u1, v1, part.corners[4], part.corners[5]);
            at(u0, v1, part.corners[6], part.corners[7]);
            queue(part);
            cx = end + 1;
        }
    }
    return true;
}

// Whether the corners form a parallelogram (what place() gives), within float rounding.
bool parallelogram(const std::array<float, 8>& c) {
    for (int k = 0; k < 2; ++k) {
        const float scale = std::max({std::fabs(c[k]), std::fabs(c[2 + k]), std::fabs(c[4 + k]), std::fabs(c[6 + k])});
        if (std::fabs(c[k] + c[4 + k] - c[2 + k] - c[6 + k]) > 1.f / 256 + scale * 1e-5f) return false;
    }
    return true;
}

// Whether a packed texture can draw the quad's source: inside the picture (no edge clamping
// beyond it) and not empty.
bool packedSourceFits(const Quad& q, const Texture& t) {
    if (!(q.source.w > 0 || q.source.h > 0)) return true;
    return q.source.w > 0 && q.source.h > 0 && q.source.x >= 0 && q.source.y >= 0 &&
           q.source.x + q.source.w <= float(t.width()) && q.source.y + q.source.h <= float(t.height());
}

// Queues a parallelogram quad of a packed texture as the pieces of the runs its source crosses,
// each sampling the run's texels in the backing, with corners interpolated from the quad's. Shared
// piece corners come from the same expression, so neighbouring pieces meet exactly. With `gaps`,
// the parts between runs are queued too, sampling the backing's transparent block; without, they
// are left out (their texels are transparent). emit(corners, uvs) queues one piece.
template <typename Emit>
int queuePackedParts(const Quad& q, const Texture& t, bool gaps, Emit&& emit) {
    const PackedLayout& L = *t.packedLayout();
    const bool whole = !(q.source.w > 0 || q.source.h > 0);
    const float ua = whole ? 0.f : q.source.x, va = whole ? 0.f : q.source.y;
    const float ub = whole ? float(t.width()) : q.source.x + q.source.w;
    const float vb = whole ? float(t.height()) : q.source.y + q.source.h;
    const auto& c = q.corners;
    auto sOf = [&](float u) { return u == ua ? 0.f : u == ub ? 1.f : (u - ua) / (ub - ua); };
    auto tOf = [&](float v) { return v == va ? 0.f : v == vb ? 1.f : (v - va) / (vb - va); };
    // The quad's point of source fractions (s, t), with its flips.
    auto at = [&](float s, float tt, float* out) {
        if (q.flipX) s = 1.f - s;
        if (q.flipY) tt = 1.f - tt;
        for (int k = 0; k < 2; ++k)
            out[k] = (1.f - tt) * ((1.f - s) * c[k] + s * c[2 + k]) + tt * ((1.f - s) * c[6 + k] + s * c[4 + k]);
    };
    const float bw = float(L.width), bh = float(L.height);
    int pieces = 0;
    auto piece = [&](float u0, float u1, float v0, float v1, const PackedLayout::Run* run, int bandTop) {
        float xy[8], uv[8];
        const float s0 = sOf(u0), s1 = sOf(u1), t0 = tOf(v0), t1 = tOf(v1);
        at(s0, t0, xy);
        at(s1, t0, xy + 2);
        at(s1, t1, xy + 4);
        at(s0, t1, xy + 6);
        if (run) {
            const float bu0 = (u0 - float(run->x0 - run->bx)) / bw, bu1 = (u1 - float(run->x0 - run->bx)) / bw;
            const float bv0 = (v0 - float(bandTop - run->by)) / bh, bv1 = (v1 - float(bandTop - run->by)) / bh;
            const float st[8] = {bu0, bv0, bu1, bv0, bu1, bv1, bu0, bv1};
            std::copy(st, st + 8, uv);
        } else {
            for (int k = 0; k < 4; ++k) {
                uv[k * 2] = L.clearU;
                uv[k * 2 + 1] = L.clearV;
            }
        }
        emit(xy, uv);
        ++pieces;
    };
    constexpr int B = PackedLayout::kBandRows;
    const int bands = int(L.bandFirst.size()) - 1;
    const int k0 = std::clamp(int(std::floor(va / B)), 0, bands - 1);
    const int k1 = std::clamp(int(std::ceil(vb / B)) - 1, k0, bands - 1);
    for (int k = k0; k <= k1; ++k) {
        const float v0 = std::max(va, float(k * B)), v1 = std::min(vb, float((k + 1) * B));
        if (!(v1 > v0)) continue;
        float u = ua;  // what of the band's source is queued or left out so far
        // Runs lie left to right: the first one that ends past the source's left edge.
        const auto first = L.runs.begin() + L.bandFirst[size_t(k)], last = L.runs.begin() + L.bandFirst[size_t(k) + 1];
        for (auto it = std::partition_point(first, last, [&](const PackedLayout::Run& r) { return float(r.x1) <= ua; });
             it != last; ++it) {
            const auto& run = *it;
            if (float(run.x0) >= ub) break;
            const float r0 = std::max(ua, float(run.x0)), r1 = std::min(ub, float(run.x1));
            if (gaps && r0 > u) piece(u, r0, v0, v1, nullptr, 0);
            piece(r0, r1, v0, v1, &run, k * B);
            u = r1;
        }
        if (gaps && ub > u) piece(u, ub, v0, v1, nullptr, 0);
    }
    return pieces;
}
}  // namespace

void Renderer::draw(const Quad& q) {
    auto& I = *impl_;
    if (targetWidth() <= 0 || targetHeight() <= 0) return;
    for (float c : q.corners)
        if (!std::isfinite(c)) return;  // a degenerate transform draws nothing
    const Texture* tex = q.texture;
    // Custom shaders may sample anywhere in the picture, and a quad that is no parallelogram is
    // drawn as two triangles of their own: both need the picture whole.
    if (tex && tex->packed() && (q.shader || !parallelogram(q.corners) || !packedSourceFits(q, *tex)))
        const_cast<Texture*>(tex)->makeDense();
    const RenderShortcuts& sc = shortcuts_;
    const bool shortcuts = !I.filtering && !q.shader;
    const bool noOffset = q.offset[0] == 0 && q.offset[1] == 0 && q.offset[2] == 0 && q.offset[3] == 0;
    // A plain fill's colour is its multiplier on the white texture; a texture's colour is kept.
    const bool colourTransform =
        !noOffset || (tex && (q.multiplier[0] != 1 || q.multiplier[1] != 1 || q.multiplier[2] != 1));
    const bool opaque =
        q.blend == BlendMode::Normal && q.multiplier[3] == 1 && q.offset[3] >= 0 && (!tex || tex->opaque());

    if (sc.solidClear && shortcuts && opaque && noOffset && (!tex || (tex->solid() && !colourTransform))) {
        float x0, y0, x1, y1;
        if (axisRect(q.corners, x0, y0, x1, y1)) {
            // The pixels the clip's scissor lets through, within the target.
            const int tw = targetWidth(), th = targetHeight();
            int sx0 = 0, sy0 = 0, sx1 = tw, sy1 = th;
            if (const auto& clip = I.clip) {
                sx0 = std::max(0, int(std::floor(clip->x)));
                sy0 = std::max(0, int(std::floor(clip->y)));
                sx1 = std::min(tw, int(std::ceil(clip->x + clip->w)));
                sy1 = std::min(th, int(std::ceil(clip->y + clip->h)));
            }
            if (x0 <= float(sx0) && y0 <= float(sy0) && x1 >= float(sx1) && y1 >= float(sy1)) {
                flush();
                if (tex) {
                    const auto& c = tex->solidColour();
                    glClearColor(float(c[0]) / 255.f, float(c[1]) / 255.f, float(c[2]) / 255.f, 1.f);
                } else {
                    glClearColor(q.multiplier[0], q.multiplier[1], q.multiplier[2], 1.f);
                }
                glClear(GL_COLOR_BUFFER_BIT);
                frame_.clearedQuads++;
                frame_.quads++;
                if (!I.clip || (sx0 == 0 && sy0 == 0 && sx1 == tw && sy1 == th)) frame_.fullPasses++;
                return;
            }
        }
    }

    bool smooth = q.smooth;
    if (!tex && I.quads > 0) {
        smooth = I.smooth;  // the white texture looks the same either way
    } else if (smooth && tex && sc.exactNearest && shortcuts && texelsOnPixels(q, *tex)) {
        smooth = false;
        frame_.nearestQuads++;
    }
    const bool unblended = sc.opaqueUnblended && shortcuts && opaque;
    if (I.quads > 0 && (I.texture != tex || I.blend != q.blend || I.shader != q.shader || I.smooth != smooth ||
                        I.matrix != nullptr || I.unblended != unblended)) {
        flush();
    }
    I.texture = tex;
    I.blend = q.blend;
    I.shader = q.shader;
    I.smooth = smooth;
    I.matrix = nullptr;
    I.unblended = unblended;
    I.colourTransform = I.colourTransform || colourTransform;
    auto push = [&](const float* xy, const float* uv) {
        for (int k = 0; k < 4; ++k) {
            I.vertices.insert(I.vertices.end(),
                              {xy[k * 2], xy[k * 2 + 1], uv[k * 2], uv[k * 2 + 1], q.multiplier[0], q.multiplier[1],
                               q.multiplier[2], q.multiplier[3], q.offset[0], q.offset[1], q.offset[2], q.offset[3]});
        }
        I.quads++;
    };
    // Gaps of a packed texture leave the target as it is, unless an alpha offset or a colour
    // matrix can make their transparent texels show.
    const bool packedGaps = I.filtering || q.offset[3] > 0;
    auto queue = [&](const Quad& part) {
        if (tex && tex->packed()) {
            frame_.packedPieces += queuePackedParts(part, *tex, packedGaps, push);
            return;
        }
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (tex && tex->width() > 0 && tex->height() > 0 && (part.source.w > 0 || part.source.h > 0)) {
            u0 = part.source.x / float(tex->width());
            v0 = part.source.y / float(tex->height());
            u1 = (part.source.x + part.source.w) / float(tex->width());
            v1 = (part.source.y + part.source.h) / float(tex->height());
        }
        if (part.flipX) std::swap(u0, u1);
        if (part.flipY) std::swap(v0, v1);
        const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
        push(part.corners.data(), uv);
    };
    if (tex && tex->packed()) frame_.packedQuads++;
    if (!(sc.transparentCellsSkipped && shortcuts && tex && !smooth && !tex->inkCells().empty() &&
          queueInkedParts(q, *tex, queue, frame_)))
        queue(q);
    {
        // An axis-aligned quad over the whole target (a full-screen copy or fill).
        float x0 = std::min({q.corners[0], q.corners[2], q.corners[4], q.corners[6]});
        float x1 = std::max({q.corners[0], q.corners[2], q.corners[4], q.corners[6]});
        float y0 = std::min({q.corners[1], q.corners[3], q.corners[5], q.corners[7]});
        float y1 = std::max({q.corners[1], q.corners[3], q.corners[5], q.corners[7]});
        const auto& clip = I.clip;
        float cx0 = clip ? std::max(0.f, clip->x) : 0.f, cy0 = clip ? std::max(0.f, clip->y) : 0.f;
        float cx1 = clip ? std::min(float(targetWidth()), clip->x + clip->w) : float(targetWidth());
        float cy1 = clip ? std::min(float(targetHeight()), clip->y + clip->h) : float(targetHeight());
        if (x0 <= 0 && y0 <= 0 && x1 >= float(targetWidth()) && y1 >= float(targetHeight()) && cx0 <= 0 && cy0 <= 0 &&
            cx1 >= float(targetWidth()) && cy1 >= float(targetHeight()))
            frame_.fullPasses++;
    }
    frame_.quads++;
}

// [SECTION] Targets, clears, filters, readback

void Renderer::drawFiltered(const Quad& q, const std::vector<ColorMatrix>& filters) {
    if (filters.empty() || !q.texture) {
        draw(q);
        return;
    }
    auto& I = *impl_;
    flush();
    I.filtering = true;
    RenderTarget* saved = target_;
    auto savedClip = I.clip;
    const Texture* src = q.texture;
    Rect srcRect = q.source;
    int w = srcRect.w > 0 ? int(std::ceil(srcRect.w)) : src->width();
    int h = srcRect.h > 0 ? int(std::ceil(srcRect.h)) : src->height();
    // Every pass but the last renders into a scratch target (ping-pong); the last one draws
    // the quad itself with the final matrix.
    for (size_t i = 0; i + 1 < filters.size(); ++i) {
        auto& dst = I.scratch[i % 2];
        if (!dst)
            dst = RenderTarget::create(w, h);
        else
            dst->resize(w, h);
        if (!dst) break;
        setTarget(dst.get());
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        Quad pass;
        pass.texture = src;
        pass.source = srcRect;
        pass.smooth = false;
        pass.place(float(w), float(h), Affine{});
        draw(pass);
        I.matrix = &filters[i];
        I.matrixValue = filters[i];
        glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
        // Replace, not blend: the pass copies the filtered picture.
        I.blend = BlendMode::Normal;
        glDisable(GL_BLEND);
        flush();
        glEnable(GL_BLEND);
        src = &dst->texture();
        srcRect = Rect{0, 0, float(w), float(h)};
    }
    setTarget(saved);
    if (savedClip) setClip(savedClip);
    Quad last = q;
    last.texture = src;
    last.source = srcRect;
    draw(last);
    I.matrix = &filters.back();
    I.matrixValue = filters.back();
    flush();
    I.filtering = false;
}

eng::Image Renderer::readPixels(RenderTarget* t) {
    flush();
    eng::Image img;
    int w = t ? t->width() : impl_->screenW, h = t ? t->height() : impl_->screenH;
    if (w <= 0 || h <= 0) return img;
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->glFramebuffer() : 0);
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
    if (!t) {  // the screen's rows run bottom to top
        std::vector<uint8_t> row(size_t(w) * 4);
        for (int y = 0; y < h / 2; ++y) {
            uint8_t* a = img.rgba.data() + size_t(y) * w * 4;
            uint8_t* b = img.rgba.data() + size_t(h - 1 - y) * w * 4;
            std::memcpy(row.data(), a, row.size());
            std::memcpy(a, b, row.size());
            std::memcpy(b, row.data(), row.size());
        }
    }
    for (size_t i = 0; i < size_t(w) * h; ++i) {  // premultiplied to straight
        uint8_t* p = &img.rgba[i * 4];
        unsigned a = p[3];
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::min(255u, (p[k] * 255u + a / 2) / a));
    }
    return img;
}

bool savePNG(const eng::Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4) {
        TRACE("savePNG: empty or malformed image for " + path);
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        TRACE(std::string("savePNG: ") + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        TRACE("savePNG: cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng::gfx
