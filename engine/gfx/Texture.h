#pragma once
// GPU textures and render targets. All pixel data handed to or read from the GPU is RGBA8,
// rows top to bottom. Textures hold PREMULTIPLIED alpha (as the display list expects): a
// straight-alpha canvas (openfl::BitmapData) premultiplies when it uploads.
// Main thread only; every call needs the GL context made by lime::createWindow (or
// eng::gfx::createHeadlessWindow). Destroying a texture after the context is gone is safe.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng::gfx {

// Where a packed texture keeps its picture: bands of kBandRows rows, each band a list of runs of
// columns; a run's texels, with a one-texel gutter of the picture's neighbouring texels (the edge
// texel repeated at the picture's border), lie in the backing texture. Everything of a band outside
// its runs is wholly transparent, and so is every texel a bilinear sample there reads.
struct PackedLayout {
    static constexpr int kBandRows = 32;
    struct Run {
        int x0 = 0, x1 = 0;  // picture columns [x0, x1) of the band
        int bx = 0, by = 0;  // backing texel of the picture texel (x0, band's first row)
    };
    std::vector<uint32_t> bandFirst;  // runs of band k: runs[bandFirst[k] .. bandFirst[k + 1])
    std::vector<Run> runs;
    int width = 0, height = 0;     // backing size
    float clearU = 0, clearV = 0;  // a backing point whose bilinear sample is wholly transparent
};

class Texture {
public:
    // Creates a width x height texture. `rgba` may be null (contents undefined, transparent in
    // practice); otherwise it holds width*height*4 bytes. `premultiplied` tells whether `rgba`
    // is already premultiplied; straight data is premultiplied during upload.
    // Returns null (with a trace line) for sizes <= 0 or above the GL limit.
    static std::shared_ptr<Texture> create(int width, int height, const uint8_t* rgba = nullptr,
                                           bool premultiplied = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces the whole image (width*height*4 bytes).
    void update(const uint8_t* rgba, bool premultiplied = false);
    // Replaces a sub-rectangle; `rgba` holds w*h*4 bytes. Clipped to the texture.
    void updateRegion(int x, int y, int w, int h, const uint8_t* rgba, bool premultiplied = false);

    int width() const { return width_; }
    int height() const { return height_; }
    // The GL texture that holds the texels: the backing when packed.
    unsigned glId() const { return id_; }
    // The largest side a texture may have (asks GL: main thread).
    static int maxSize();
    // Bytes of texels sent to the GPU so far by every texture upload, for counting what a frame sends.
    static uint64_t uploadedBytes();
    // Texel storage of every live texture, 4 bytes a texel (render targets included, a packed
    // texture's backing only): on a software GL driver this lies in the process's own memory.
    static size_t liveBytes();

    // A large picture created whole whose wholly transparent areas make up enough of it is stored
    // packed: only its inked runs, in a smaller backing texture (see PackedLayout). width() and
    // height() stay the picture's; the renderer draws it as pieces with the same pixels. On by
    // default; tests and benchmarks switch it off to compare.
    static void setPacking(bool on);
    static bool packingEnabled();
    bool packed() const { return packed_ != nullptr; }
    const PackedLayout* packedLayout() const { return packed_.get(); }
    // Stores the picture whole again (from the backing, on the GPU), for draws and uploads packing
    // cannot serve. Draws queued with the texture are flushed first. No-op when not packed.
    void makeDense();
    int storedWidth() const { return packed_ ? packed_->width : width_; }
    int storedHeight() const { return packed_ ? packed_->height : height_; }

    // Linear (true) or nearest (false) filtering; sprites with antialiasing off use nearest.
    void setSmooth(bool smooth);
    bool smooth() const { return smooth_; }

    // What the uploaded pixels are known to be (a render target's texture is never known): every
    // pixel at alpha 255, and every pixel the one premultiplied RGBA colour `solidColour()`. Kept
    // by each upload; the renderer draws such textures with cheaper GL work for the same pixels.
    bool opaque() const { return opaque_; }
    bool solid() const { return solid_; }
    const std::array<uint8_t, 4>& solidColour() const { return solidColour_; }
    // Which kInkCell x kInkCell cells of texels hold any pixel that is not wholly transparent, row by
    // row (cells at the right and bottom edges may be smaller); empty when not known.
    static constexpr int kInkCell = 16;
    const std::vector<uint8_t>& inkCells() const { return inkCells_; }
    int inkColumns() const { return (width_ + kInkCell - 1) / kInkCell; }

private:
    Texture() = default;
    friend class RenderTarget;
    friend class TextureUpload;
    // Records what the premultiplied pixels of an upload (w x h of them at x, y, rows w apart) hold.
    void noteUpload(const uint8_t* premultiplied, int x, int y, int w, int h);
    // The same for whole rows y..y+h of a whole picture written band by band (y 0 starts it).
    void noteRows(const uint8_t* premultiplied, int y, int h);
    // Writes the whole picture (null: zeros) in bands of rows, premultiplying one band at a time, so
    // an upload never holds a second copy of the picture.
    // `upload` false only records what the pixels hold (a packed texture uploads its runs itself).
    void writeWhole(const uint8_t* rgba, bool premultiplied, bool upload = true);
    // Plans and uploads the packed form of a whole picture; false (nothing made) when packing
    // would not save enough.
    bool createPacked(const uint8_t* rgba, bool premultiplied);
    size_t storedBytes() const { return size_t(storedWidth()) * size_t(storedHeight()) * 4; }
    static constexpr size_t kUploadBandBytes = 256 * 1024;
    unsigned id_ = 0;
    int width_ = 0, height_ = 0;
    bool smooth_ = true;
    bool opaque_ = false, solid_ = false;
    std::array<uint8_t, 4> solidColour_{};
    std::vector<uint8_t> inkCells_;
    std::unique_ptr<PackedLayout> packed_;
    uint64_t context_ = 0;  // generation of the GL context that owns id_
};

// A texture of a whole picture made in two halves, so that a large picture costs the main thread
// only a few rows' upload a frame: prepare() does all the CPU work on any thread (the premultiply,
// what the pixels hold, the packing plan and the packed backing's texels), upload() then sends the
// texels to the GPU some rows at a time. The finished texture is what Texture::create gives for the
// same pixels, texel for texel.
class TextureUpload {
public:
    // Any thread, no GL. `maxSize` is Texture::maxSize(), read on the main thread. Straight pixels
    // are premultiplied in place. Null (with a trace line) for sizes <= 0 or above maxSize, or
    // pixels that are not width*height*4 bytes.
    static std::unique_ptr<TextureUpload> prepare(int width, int height, std::vector<uint8_t> rgba, bool premultiplied,
                                                  int maxSize);
    // Main thread. Sends the next whole rows that fit in `budget` bytes (none when not even one
    // fits) and returns the bytes sent. The first rows make the texture's storage. Nothing more is
    // sent once finished, or once failed (no GL context, or the context changed midway).
    size_t upload(size_t budget);
    bool finished() const;
    bool failed() const { return failed_; }
    // Bytes of one stored row, of all rows, and of the rows not yet sent.
    size_t rowBytes() const { return rowBytes_; }
    size_t bytes() const;
    size_t bytesLeft() const;
    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }
    // The texture once every row is in; null before.
    std::shared_ptr<Texture> texture() const;

private:
    TextureUpload() = default;
    std::shared_ptr<Texture> texture_;  // no GL texture until the first rows go
    std::vector<uint8_t> texels_;       // the stored texels (the backing when packed), rows top first
    size_t rowBytes_ = 0;
    int rowsDone_ = 0;
    bool failed_ = false;
};

// An offscreen picture (framebuffer object with a colour texture) that quads can be drawn
// into and that can then be drawn like a texture. One per camera. Contents are premultiplied.
class RenderTarget {
public:
    static std::shared_ptr<RenderTarget> create(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Changes the size; the contents become undefined. No-op for the same size.
    void resize(int width, int height);
    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }
    const Texture& texture() const { return *texture_; }
    std::shared_ptr<Texture> sharedTexture() const { return texture_; }
    unsigned glFramebuffer() const { return fbo_; }

private:
    RenderTarget() = default;
    std::shared_ptr<Texture> texture_;
    unsigned fbo_ = 0;
    uint64_t context_ = 0;
};

}  // namespace eng::gfx
