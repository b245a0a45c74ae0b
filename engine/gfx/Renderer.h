#pragma once
// The batched sprite renderer (OpenGL 3.3 core through libepoxy).
//
// Colour model: textures, render targets and the screen hold PREMULTIPLIED alpha. A quad's
// colour transform works on straight colour: c' = clamp(c * multiplier + offset / 255), then
// the renderer premultiplies and blends:
//   Normal   src + dst * (1 - srcA)
//   Add      src + dst            (alpha: srcA + dstA * (1 - srcA))
//   Multiply src * dst + dst * (1 - srcA)
//   Screen   src + dst * (1 - src)
// Destination alpha is always composed as srcA + dstA * (1 - srcA), so an opaque screen stays
// at alpha 255 and screenshots are opaque.
//
// Coordinates: pixels of the current target, origin top-left, y down. Quads are queued and
// drawn in order; consecutive quads with the same texture, blend mode, shader and filter share
// one draw call. Anything that changes GL state (setTarget, clear, readPixels, drawFiltered)
// flushes first. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Texture.h"

namespace eng {
struct Image;
}

namespace eng::gfx {

class Shader;

enum class BlendMode { Normal, Add, Multiply, Screen };

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty (the display list's matrix).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotation(float radians);
    // this * o: applies o first, then this.
    Affine operator*(const Affine& o) const;
    std::array<float, 2> apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    std::optional<Affine> inverse() const;
};

// A 4 x 5 colour matrix, row-major: rows give red, green, blue, alpha out; columns weigh the
// straight input red, green, blue, alpha and add a constant on the 0..255 scale.
struct ColorMatrix {
    std::array<float, 20> m{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    static ColorMatrix identity() { return {}; }
    // Applies to one straight RGBA colour (0..255 each), clamped.
    std::array<uint8_t, 4> apply(const std::array<uint8_t, 4>& rgba) const;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

// One textured quad.
struct Quad {
    const Texture* texture = nullptr;  // null: a plain white quad (solid fills)
    // Source rectangle in texture pixels (ignored without a texture). Width/height 0 = whole.
    Rect source;
    // Destination corners in target pixels: top-left, top-right, bottom-right, bottom-left of
    // the source rectangle. Use place() for the usual affine case.
    std::array<float, 8> corners{};
    bool flipX = false, flipY = false;            // mirror the source inside the quad
    std::array<float, 4> multiplier{1, 1, 1, 1};  // straight RGBA multipliers (alpha included)
    std::array<float, 4> offset{0, 0, 0, 0};      // straight RGBA offsets, 0..255 scale
    BlendMode blend = BlendMode::Normal;
    Shader* shader = nullptr;  // null: the default program
    bool smooth = true;        // linear filtering; false = nearest

    // Sets `corners` to the source rectangle of size (w, h) mapped through `m`
    // (local (0,0) is the source's top-left corner).
    void place(float w, float h, const Affine& m);
    // Shorthand: whole texture (or source rect) at (x, y), unscaled.
    static Quad at(const Texture* t, float x, float y);
};

// Counters of the last finished frame (and of the current one so far).
struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
    int targetSwitches = 0;  // setTarget calls that changed the target
    int clears = 0;
    // Clears and quads that cover the whole current target: what a software rasteriser pays for.
    int fullPasses = 0;
    // How often each of the renderer's shortcuts (RenderShortcuts) was taken.
    int plainDraws = 0;      // draw calls with the plain program
    int unblendedDraws = 0;  // draw calls with blending off
    int nearestQuads = 0;    // quads sampled nearest instead of linear
    int clearedQuads = 0;    // quads drawn as a clear
    int splitQuads = 0;      // quads drawn as parts, without their wholly transparent cells
    int packedQuads = 0;     // quads of packed textures, drawn as pieces of the runs they cross
    int packedPieces = 0;    // the pieces queued for them
    // Flushes to the driver within the frame, one every 32 draw calls: a software driver holds each
    // draw call's state until then.
    int submits = 0;
};

// Cheaper GL work the renderer chooses where it gives the same pixels. A software rasteriser pays
// for every fragment's instructions, so these matter most there. All on by default; tests and
// benchmarks switch them off to compare pictures and costs.
struct RenderShortcuts {
    // No custom shader and no colour transform (a plain fill's colour aside): the texture times the
    // alpha, without the default program's per-fragment branches and unpremultiplying.
    bool plainProgram = true;
    // A wholly opaque texture (or a plain fill) at alpha 1 with the normal blend replaces the
    // target's pixels, so it is drawn with blending off.
    bool opaqueUnblended = true;
    // An axis-aligned quad mapping texels 1:1 onto whole pixels samples texel centres: nearest
    // filtering reads the same texels linear filtering would.
    bool exactNearest = true;
    // An opaque solid-colour quad (a plain fill or a one-colour texture) with the normal blend that
    // covers the whole target, or the whole clip, is a clear.
    bool solidClear = true;
    // A quad sampled nearest that puts texels 1:1 onto whole pixels leaves out the cells of its
    // texture that are wholly transparent: their texels leave the target as it is in every blend mode.
    bool transparentCellsSkipped = true;
};

class Renderer {
public:
    // The renderer of the current GL context (made by lime::createWindow); null before.
    static Renderer* current();

    // Starts a frame on the screen (default framebuffer) of the given drawable size.
    void beginFrame(int screenWidth, int screenHeight);
    // Flushes and finishes the frame's counters (the window swaps afterwards).
    void endFrame();

    // Draw into `target` (null: the screen). Sets the viewport and projection to its size.
    void setTarget(RenderTarget* target);
    RenderTarget* target() const { return target_; }
    int targetWidth() const;
    int targetHeight() const;
    // Clips drawing to a rectangle of the current target (pixels, top-left origin); nullopt off.
    void setClip(std::optional<Rect> clip);

    // Fills the current target (or the clip rectangle) with a straight ARGB colour.
    void clear(uint32_t argb);
    void draw(const Quad& q);
    // Solid rectangle shorthand (straight ARGB colour).
    void fillRect(const Rect& r, uint32_t argb, BlendMode blend = BlendMode::Normal);
    void flush();
    // Makes the driver let go of textures already deleted. A software driver keeps the textures of
    // its last draw until it draws again; a draw that covers no pixel, with the renderer's own 1 x 1
    // texture bound, replaces them, and the finish waits until they are freed. A screen switch calls
    // this so that the old screen's pictures are given back before the next screen decodes its own.
    void releaseDeletedTextures();

    // Draws `q` after running its texture through the colour-matrix chain `filters` (each pass
    // clamps, as separate filters do). With an empty chain this is draw(q).
    void drawFiltered(const Quad& q, const std::vector<ColorMatrix>& filters);

    // Reads the current target (null: screen) back as straight RGBA, top row first.
    // Flushes first. For the screen, the size is the one passed to beginFrame.
    eng::Image readPixels(RenderTarget* target = nullptr);

    void setShortcuts(const RenderShortcuts& s);
    const RenderShortcuts& shortcuts() const { return shortcuts_; }

    const RenderStats& stats() const { return last_; }
    const RenderStats& frameStats() const { return frame_; }

    // Internal: a texture or shader is going away; draws queued with it are flushed first.
    void releasing(const Texture* t, const Shader* s);

    // Internal: made and dropped by the window with its context.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    RenderTarget* target_ = nullptr;
    RenderStats frame_, last_;
    RenderShortcuts shortcuts_;
    friend struct Impl;
};

// Saves straight RGBA as a PNG file (SDL_image). False with a trace line on failure.
bool savePNG(const eng::Image& image, const std::string& path);

// Generation counter of GL contexts, so GL objects made on a context that has since gone are
// not deleted on another one. 0 = no context.
uint64_t currentContextGeneration();

}  // namespace eng::gfx
