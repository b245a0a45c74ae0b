// FlxSprite: a graphic or frames, its size, hit box and origin, its update and its drawing.
//
// [SECTION] Graphics and frames
// [SECTION] Size, hit box and origin
// [SECTION] Update and drawing
// [SECTION] By-name access
#include "flixel/FlxSprite.h"

#include <cmath>

#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxCameraImpl.h"
#include "flixel/FlxFramesCollection.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGraphic.h"
#include "flixel/FlxTileFrames.h"
#include "gfx/BitmapData.h"

// [SECTION] Graphics and frames
FlxSprite::FlxSprite(double px, double py, const std::string& simpleGraphic) : FlxObject(px, py) {
    // An empty id leaves the sprite without frames, and draw() then returns early.
    if (!simpleGraphic.empty()) loadGraphic(simpleGraphic);
}

FlxSprite::~FlxSprite() = default;

FlxSprite& FlxSprite::loadGraphic(const std::string& assetId, bool animated, int fw, int fh, bool unique,
                                  const std::string& key) {
    // The id and bitmap overloads only obtain a cached graphic and pass it to the FlxGraphic
    // overload, which picks the frames. A null result returns before setFrames(), so a sprite that
    // already shows a picture keeps it.
    auto g = FlxG::bitmap.add(assetId, unique, key);
    if (!g) return *this;  // the cache traced the failure
    return loadGraphic(g, animated, fw, fh);
}

FlxSprite& FlxSprite::loadGraphic(std::shared_ptr<openfl::BitmapData> bitmap, bool animated, int fw, int fh,
                                  bool unique, const std::string& key) {
    auto g = FlxG::bitmap.add(std::move(bitmap), unique, key);
    if (!g) return *this;
    return loadGraphic(g, animated, fw, fh);
}

FlxSprite& FlxSprite::loadGraphic(std::shared_ptr<FlxGraphic> g, bool animated, int fw, int fh) {
    if (!g) return *this;
    int gw = g->width(), gh = g->height();
    // The width is settled first because the default height of an animated cell is derived from
    // it. An animated 100x300 image with both sizes 0 starts at a width of 300, is cut to 100, and
    // so gets 100x100 cells. Only defaulted sizes are clamped; positive arguments pass through as
    // given.
    if (fw <= 0) {
        fw = animated ? gh : gw;
        if (fw > gw) fw = gw;
    }
    if (fh <= 0) {
        fh = animated ? fw : gh;
        if (fh > gh) fh = gh;
    }
    if (animated)
        setFrames(FlxTileFrames::fromGraphic(g, fw, fh));
    else
        setFrames(g->imageFrame());
    return *this;
}

FlxSprite& FlxSprite::makeGraphic(int w, int h, FlxColor c, bool unique, const std::string& key) {
    auto g = FlxG::bitmap.create(w, h, c, unique, key);
    if (!g) return *this;
    setFrames(g->imageFrame());
    return *this;
}

void FlxSprite::setFrames(std::shared_ptr<FlxFramesCollection> fc) {
    // Animations are dropped while the old frames are still set, since they select frames of that
    // collection; frame() below then reads the controller's index against the new one.
    animation.destroyAnimations();
    frames_ = std::move(fc);
    // The graphic is taken from the collection, so the bitmap drawn from and the frame rectangles
    // belong together. A null collection clears both and gives size 0.
    graphic_ = frames_ ? frames_->parent : nullptr;
    const FlxFrame* f = frame();
    if (f) {
        frameWidth = int(f->sourceSize.x);
        frameHeight = int(f->sourceSize.y);
    } else {
        frameWidth = frameHeight = 0;
    }
    // The hit box takes the unscaled frame size. A sprite with a scale other than 1 needs
    // updateHitbox() afterwards to have its box match the picture.
    width = frameWidth;
    height = frameHeight;
    centerOrigin();
}

void FlxSprite::resetFrameSize() {
    // Without a frame the last size is kept, where setFrames() would set 0. Hit box, offset and
    // origin are left alone, so a change of frame during an animation does not move the box.
    if (const FlxFrame* f = frame()) {
        frameWidth = int(f->sourceSize.x);
        frameHeight = int(f->sourceSize.y);
    }
}

int FlxSprite::numFrames() const { return frames_ ? frames_->numFrames() : 0; }

const FlxFrame* FlxSprite::frame() const {
    // Null covers both a missing and an empty collection, so callers must test the result before
    // using it.
    if (!frames_ || frames_->numFrames() == 0) return nullptr;
    return frames_->getByIndex(animation.frameIndex());
}

std::shared_ptr<openfl::BitmapData> FlxSprite::pixels() const { return graphic_ ? graphic_->bitmap() : nullptr; }

// [SECTION] Size, hit box and origin
void FlxSprite::updateHitbox() {
    // The absolute value keeps the box positive when a negative scale mirrors the picture. A
    // 100x50 frame at scale 2 gets a 200x100 box, offset (-50, -25) and origin (50, 25); drawing
    // then puts the left edge at x + 50 + 50 - 2 * 50 = x, on the box.
    width = std::fabs(scale.x) * frameWidth;
    height = std::fabs(scale.y) * frameHeight;
    offset.set(-0.5 * (width - frameWidth), -0.5 * (height - frameHeight));
    centerOrigin();
}

void FlxSprite::setGraphicSize(double w, double h) {
    if (!(w >= 1) && !(h >= 1)) return;  // also refuses NaN
    // The frame size is the divisor below, so a sprite without a picture keeps its scale.
    if (frameWidth <= 0 || frameHeight <= 0) return;
    // With a 200x100 frame, a request of (100, 0) gives sx = 0.5 and sy = 0; sy is then replaced
    // by 0.5, which keeps the proportions.
    double sx = w / frameWidth, sy = h / frameHeight;
    if (!(w >= 1))
        sx = sy;
    else if (!(h >= 1))
        sy = sx;
    scale.set(sx, sy);
}

void FlxSprite::centerOffsets(bool adjustPosition) {
    // A 100 wide frame with a 60 wide box gets offset.x = 20. With adjustPosition x grows by the
    // same 20, which cancels the offset when drawing and moves the box instead of the picture.
    // Repeated calls with adjustPosition move the sprite each time.
    offset.set((frameWidth - width) * 0.5, (frameHeight - height) * 0.5);
    if (adjustPosition) {
        x += offset.x;
        y += offset.y;
    }
}

// The scale is left out on purpose: origin is a point of the unscaled picture, and drawOn()
// subtracts it before scaling.
void FlxSprite::centerOrigin() { origin.set(frameWidth * 0.5, frameHeight * 0.5); }

FlxPoint FlxSprite::getGraphicMidpoint() const {
    return {x - offset.x + std::fabs(scale.x) * frameWidth * 0.5,
            y - offset.y + std::fabs(scale.y) * frameHeight * 0.5};
}

// [SECTION] Update and drawing
void FlxSprite::updateAnimation(double elapsed) { animation.update(elapsed); }

void FlxSprite::update(double elapsed) {
    FlxObject::update(elapsed);
    updateAnimation(elapsed);
}

void FlxSprite::draw() {
    const FlxFrame* f = frame();
    // drawOn() uses graphic_ and its bitmap without testing them, so these checks are its
    // precondition. An override of draw() that calls drawOn() directly has to keep them.
    if (!f || !graphic_ || !graphic_->bitmap() || double(alpha) <= 0) return;
    // A zero scale on either axis flattens the picture to nothing, so no quad is queued.
    if (scale.x == 0 || scale.y == 0) return;
    for (auto& cam : getCameras()) {
        if (!cam || !cam->visible || !cam->exists) continue;
        drawOn(*cam);
    }
}

void FlxSprite::drawOn(FlxCamera& cam) {
    using eng::gfx::Affine;
    const FlxFrame* f = frame();
    if (!f) return;
    auto tex = graphic_->bitmap()->texture();
    if (!tex) return;

    FlxAnimation* a = animation.curAnim();
    // The sprite's flip and the current animation's flip cancel each other: when both are set, the
    // picture is drawn unflipped.
    bool fx = flipX != (a && a->flipX);
    bool fy = flipY != (a && a->flipY);

    // The stored cell and where it sits in the untrimmed picture.
    FlxRect src = f->frame;
    // A rotated cell is stored with its sides swapped, so its picture width is the stored height.
    double cellW = f->rotated ? src.height : src.width;
    double cellH = f->rotated ? src.width : src.height;
    double ox = f->offset.x, oy = f->offset.y;
    if (clipRect) {
        // The clip is in picture coordinates; cut the visible part out of the stored cell.
        FlxRect cell(ox, oy, cellW, cellH);
        // For an unrotated 80x60 cell at offset (10, 5), a clip of (0, 0, 50, 50) leaves (10, 5,
        // 40, 45): the source keeps its corner and shrinks to 40x45. A clip that misses the cell
        // draws nothing, even if it covers trimmed, empty parts of the picture.
        FlxRect vis = cell.intersection(*clipRect);
        if (vis.isEmpty()) return;
        double lx = vis.x - ox, ly = vis.y - oy;
        // Take a stored cell 60 wide and 80 high, so 80x60 in the picture, with offset 0 and clip
        // (10, 5, 40, 20). The source x moves by 60 - 5 - 20 = 35, its y by 10, and its size
        // becomes 20x40. x must be computed before src.width is overwritten.
        if (f->rotated) {
            // Picture (px, py) of a cell stored turned clockwise is image (src.width - py, px).
            src.x += src.width - ly - vis.height;
            src.y += lx;
            src.width = vis.height;
            src.height = vis.width;
        } else {
            src.x += lx;
            src.y += ly;
            src.width = vis.width;
            src.height = vis.height;
        }
        // The cut piece is placed at its own picture position; with the old offset it would slide
        // to the cell's corner.
        ox = vis.x;
        oy = vis.y;
    }

    // Source rectangle -> cell in picture coordinates (turning rotated cells back).
    Affine m = Affine::translation(float(ox), float(oy));
    // This undoes the stored turn: image point (ix, iy) goes to picture point (iy, src.width -
    // ix). src.width is already the clipped width here, so the same formula serves a cut cell.
    // Multiplying on the right makes the turn happen before the translation above.
    if (f->rotated) m = m * Affine{0, -1, 1, 0, 0, float(src.width)};
    // Flips mirror the whole picture.
    if (fx) m = Affine{-1, 0, 0, 1, float(frameWidth), 0} * m;
    // Mirroring uses the full frame size, not the cell size, so trimmed margins change sides too.
    // In a frame 100 high, a cell covering 10 to 50 ends up at 50 to 90.
    if (fy) m = Affine{1, 0, 0, -1, 0, float(frameHeight)} * m;
    // Scale and rotation around the origin, then place in view coordinates.
    FlxPoint sp = getScreenPosition(&cam);
    constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
    // Each matrix multiplied on the left acts after those already in m. The origin is moved to
    // zero first so that scaling and turning leave it fixed; scaling comes before rotation, as the
    // other order would skew a turned picture whose two scales differ.
    m = Affine::translation(float(-origin.x), float(-origin.y)) * m;
    m = Affine::scaling(float(scale.x), float(scale.y)) * m;
    if (angle != 0) m = Affine::rotation(float(angle * kDegToRad)) * m;
    // Adding origin back undoes the first shift. At scale 1 and angle 0 the two cancel, and the
    // picture's top-left lands on sp - offset.
    m = Affine::translation(float(sp.x - offset.x + origin.x), float(sp.y - offset.y + origin.y)) * m;
    // The camera's transform comes last, so it acts on the sprite as already placed.
    m = flxdetail::viewTransform(cam) * m;

    eng::gfx::Quad q;
    q.texture = tex.get();
    q.source = {float(src.x), float(src.y), float(src.width), float(src.height)};
    // The quad starts as a rectangle from (0, 0) with the source's size, which is the space m maps
    // from. It must be the clipped size, or the piece would be stretched.
    q.place(float(src.width), float(src.height), m);
    q.multiplier = {float(color.redFloat()), float(color.greenFloat()), float(color.blueFloat()), float(double(alpha))};
    switch (blend) {
        case FlxBlendMode::ADD: q.blend = eng::gfx::BlendMode::Add; break;
        case FlxBlendMode::MULTIPLY: q.blend = eng::gfx::BlendMode::Multiply; break;
        case FlxBlendMode::SCREEN: q.blend = eng::gfx::BlendMode::Screen; break;
        default: q.blend = eng::gfx::BlendMode::Normal; break;
    }
    q.shader = shader.get();
    q.smooth = antialiasing;
    auto& impl = cam.impl();
    impl.quads.push_back(q);
    // The quad holds only a raw texture pointer. The camera keeps this shared reference beside it,
    // so the texture outlives a sprite that changes its graphic or is destroyed after queuing the
    // quad.
    impl.textures.push_back(std::move(tex));
}

void FlxSprite::destroy() {
    // A second call does nothing. After the first, frame() returns null, so draw() has nothing to
    // show.
    if (destroyed_) return;
    animation.destroyAnimations();
    frames_.reset();
    graphic_.reset();
    shader.reset();
    FlxObject::destroy();
}

// [SECTION] By-name access
namespace {
// The record is a copy of the coordinates. Changing its x does not move the sprite; the record has
// to be assigned back to the property, which goes through setPoint().
eng::Value pointValue(const FlxPoint& p) {
    eng::Value r = eng::Value::record();
    r.set("x", eng::Value(p.x));
    r.set("y", eng::Value(p.y));
    return r;
}
void setPoint(FlxPoint& p, const eng::Value& v) {
    // A value that is not a record is ignored, and a missing field keeps its coordinate: assigning
    // only x = 2 to a scale of (1, 1) gives (2, 1).
    if (!v.isRecord()) return;
    if (v.has("x")) p.x = v.get("x").asFloat(p.x);
    if (v.has("y")) p.y = v.get("y").asFloat(p.y);
}
}  // namespace

// Properties with accessor functions convert between engine values and the sprite's types. Alpha
// writes go through FlxAlpha and stay clamped, and colour is widened from unsigned, so opaque
// white reads as 4294967295 and not -1. numFrames has no setter. Setting scale by name leaves the
// hit box as it was until updateHitbox is called.
ECLASS_REGISTER(FlxSprite, .propertyFn(
                               "alpha", [](FlxSprite& s) { return eng::Value(double(s.alpha)); },
                               [](FlxSprite& s, const eng::Value& v) { s.alpha = v.asFloat(double(s.alpha)); })
                               .propertyFn(
                                   "color", [](FlxSprite& s) { return eng::Value(int64_t(uint32_t(s.color))); },
                                   [](FlxSprite& s, const eng::Value& v) { s.color = FlxColor(uint32_t(v.asInt(0))); })
                               .field("antialiasing", &FlxSprite::antialiasing)
                               .field("flipX", &FlxSprite::flipX)
                               .field("flipY", &FlxSprite::flipY)
                               .propertyFn(
                                   "scale", [](FlxSprite& s) { return pointValue(s.scale); },
                                   [](FlxSprite& s, const eng::Value& v) { setPoint(s.scale, v); })
                               .propertyFn(
                                   "offset", [](FlxSprite& s) { return pointValue(s.offset); },
                                   [](FlxSprite& s, const eng::Value& v) { setPoint(s.offset, v); })
                               .propertyFn(
                                   "origin", [](FlxSprite& s) { return pointValue(s.origin); },
                                   [](FlxSprite& s, const eng::Value& v) { setPoint(s.origin, v); })
                               .field("frameWidth", &FlxSprite::frameWidth)
                               .field("frameHeight", &FlxSprite::frameHeight)
                               .property("numFrames", &FlxSprite::numFrames, nullptr)
                               .method("updateHitbox", &FlxSprite::updateHitbox)
                               .method("setGraphicSize", &FlxSprite::setGraphicSize, {eng::Value(0.0), eng::Value(0.0)})
                               .method("centerOffsets", &FlxSprite::centerOffsets, {eng::Value(false)})
                               .method("centerOrigin", &FlxSprite::centerOrigin)
                               .method("makeGraphic",
                                       [](FlxSprite& s, std::vector<eng::Value>& a) {
                                           int w = a.size() > 0 ? int(a[0].asInt(0)) : 0,
                                               h = a.size() > 1 ? int(a[1].asInt(0)) : 0;
                                           // A missing or null colour means white, while an
                                           // explicit 0 is kept as colour 0.
                                           uint32_t c = a.size() > 2 && !a[2].isNull() ? uint32_t(a[2].asInt(0))
                                                                                       : FlxColor::WHITE;
                                           s.makeGraphic(w, h, c);
                                           return eng::Value();
                                       })
                               .method("loadGraphic",
                                       [](FlxSprite& s, std::vector<eng::Value>& a) {
                                           // Without arguments the call does nothing. Omitted cell
                                           // sizes become 0, which selects the defaults of
                                           // loadGraphic(); unique and key cannot be given by
                                           // name.
                                           if (!a.empty())
                                               s.loadGraphic(a[0].asString(), a.size() > 1 && a[1].asBool(),
                                                             a.size() > 2 ? int(a[2].asInt(0)) : 0,
                                                             a.size() > 3 ? int(a[3].asInt(0)) : 0);
                                           return eng::Value();
                                       })
                               .constructor<double, double>())
