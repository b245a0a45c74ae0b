// Display objects, containers, sprites, shapes and bitmaps.
//
// [SECTION] DisplayObject
// [SECTION] DisplayObjectContainer
// [SECTION] Content drawn through a cached bitmap
#include "gfx/DisplayObject.h"

#include <algorithm>
#include <cmath>

#include "core/Trace.h"
#include "gfx/Renderer.h"
#include "gfx/Stage.h"
#include "gfx/Texture.h"

// Builds the tree of display objects, carries stage changes through it and draws it each frame.
// Containers own their children through shared pointers, while parent_ and stage_ are plain back
// pointers that addChildAt, removeChildAt and setStage keep in step with the child list. Drawing
// walks down from a container, multiplying matrices and alpha on the way, and ends in textured
// quads; vector graphics are first rasterised into a cached bitmap. The enterFrame broadcast
// doesn't follow the tree but a separate global list of raw pointers, which the destructor must
// clean.
ECLASS_REGISTER_AS(openfl::DisplayObject, "openfl.display.DisplayObject",
                   .field("x", &openfl::DisplayObject::x)
                       .field("y", &openfl::DisplayObject::y)
                       .field("scaleX", &openfl::DisplayObject::scaleX)
                       .field("scaleY", &openfl::DisplayObject::scaleY)
                       .field("rotation", &openfl::DisplayObject::rotation)
                       .field("alpha", &openfl::DisplayObject::alpha)
                       .field("visible", &openfl::DisplayObject::visible)
                       .field("name", &openfl::DisplayObject::name))
ECLASS_REGISTER_AS(openfl::DisplayObjectContainer, "openfl.display.DisplayObjectContainer", )
ECLASS_REGISTER_AS(openfl::Sprite, "openfl.display.Sprite", )
ECLASS_REGISTER_AS(openfl::Shape, "openfl.display.Shape", )
ECLASS_REGISTER_AS(openfl::Bitmap, "openfl.display.Bitmap", )

namespace openfl {

// [SECTION] DisplayObject

namespace {
// Objects that ever took an "enterFrame" listener; slots of destroyed objects are null until the
// next broadcast compacts the list.
// Never destroyed: display objects held by globals are destroyed after function statics at exit.
std::vector<DisplayObject*>& frameListeners() {
    static auto* list = new std::vector<DisplayObject*>();
    return *list;
}
// Counts broadcasts in progress, nested ones included. While it is above 0 the list may gain
// entries or null slots but must not be compacted, because the loops walk it by index.
int gBroadcastDepth = 0;
}  // namespace

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() {
    auto& list = frameListeners();
    // The list holds raw pointers, so a destroyed object must leave it here. During a broadcast
    // its slot is only nulled, as erasing would shift later objects down and make the loop skip
    // one.
    for (auto& p : list)
        if (p == this) p = nullptr;
    if (gBroadcastDepth == 0) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void DisplayObject::listenerAdded(const std::string& type) {
    if (type != Event::ENTER_FRAME || dynamic_cast<Stage*>(this)) return;
    auto& list = frameListeners();
    // An object is listed once however many enterFrame listeners it takes, so a broadcast
    // dispatches to it once. Removing the listeners doesn't unlist it; the broadcast checks
    // hasEventListener instead.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void DisplayObject::broadcastEnterFrame() {
    auto& list = frameListeners();
    ++gBroadcastDepth;
    // Index loop: listeners may add objects (they join from the next frame) or destroy them (null slots).
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        DisplayObject* o = list[i];
        if (!o || !o->hasEventListener(Event::ENTER_FRAME)) continue;
        // Hold the object while its listeners run when it is shared-owned.
        auto keep = o->weak_from_this().lock();
        Event e(Event::ENTER_FRAME);
        o->dispatchEvent(e);
    }
    --gBroadcastDepth;
    // Only the outermost broadcast compacts, once no loop depends on the indices.
    if (gBroadcastDepth == 0) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

Matrix DisplayObject::localMatrix() const {
    // Scale applies first, then rotation, then position. With rotation 90, scaleX 2 and scaleY 1,
    // c is about 0 and s is 1, giving about (0, 2, -1, 0, x, y).
    double r = rotation * M_PI / 180.0;
    double c = std::cos(r), s = std::sin(r);
    return Matrix(c * scaleX, s * scaleX, -s * scaleY, c * scaleY, x, y);
}

Rectangle DisplayObject::localBounds() const { return {}; }
// Uses the size of the scale, so a mirrored object keeps a positive width: bounds 50 wide at
// scaleX -2 give 100. Rotation isn't taken into account.
double DisplayObject::width() const { return localBounds().width * std::fabs(scaleX); }
double DisplayObject::height() const { return localBounds().height * std::fabs(scaleY); }

void DisplayObject::render(eng::gfx::Renderer&, const Matrix&, double) {}

void DisplayObject::setStage(Stage* s) {
    if (stage_ == s) return;
    // stage_ is cleared before the event goes out, so removedFromStage listeners already see a
    // null stage(). A change from one stage straight to another sends only addedToStage.
    if (stage_ && !s) {
        Event e(Event::REMOVED_FROM_STAGE);
        stage_ = nullptr;
        dispatchEvent(e);
        return;
    }
    stage_ = s;
    if (s) {
        Event e(Event::ADDED_TO_STAGE);
        dispatchEvent(e);
    }
}

// [SECTION] DisplayObjectContainer

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children held elsewhere outlive the container, and their raw parent_ would dangle.
    for (auto& c : children_) c->parent_ = nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) {
        TRACE("addChild: null child refused");
        return nullptr;
    }
    if (child.get() == this) {
        TRACE("addChild: an object cannot contain itself");
        return nullptr;
    }
    // Adding an ancestor would close a loop in the tree: contains, localBounds and render would
    // recurse without end, and the shared pointers would keep each other alive.
    if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
        asContainer && asContainer->contains(this)) {
        TRACE("addChild: refused, the child contains this container");
        return nullptr;
    }
    // A move within the same container only reorders the list, so no stage events are sent. A
    // child of another container goes through removeChild there, which sends removedFromStage if
    // it was on a stage.
    if (child->parent_ == this) {
        auto it = std::find(children_.begin(), children_.end(), child);
        children_.erase(it);
    } else if (child->parent_) {
        child->parent_->removeChild(child.get());
    }
    // Clamped after the removal above, which may have shortened the list. Calling addChild on the
    // first of three children passes index 3; two remain, so it becomes 2 and the child lands on
    // top.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    // Comes last, so that addedToStage listeners find the child already in the list with its
    // parent set.
    child->setStage(stage_);
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return removeChildAt(int(i));
    return nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This copy keeps the child alive after the erase. The child is unlinked in both directions
    // before setStage runs listeners, so they see the tree without it.
    auto c = children_[size_t(index)];
    children_.erase(children_.begin() + index);
    c->parent_ = nullptr;
    c->setStage(nullptr);
    return c;
}

void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[size_t(index)];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int(i);
    return -1;
}

bool DisplayObjectContainer::contains(const DisplayObject* o) const {
    if (o == this) return true;
    for (auto& c : children_) {
        if (c.get() == o) return true;
        if (auto* cc = dynamic_cast<const DisplayObjectContainer*>(c.get()); cc && cc->contains(o)) return true;
    }
    return false;
}

void DisplayObjectContainer::setStage(Stage* s) {
    // Repeated from the base method, whose early return would not stop the loop over the children
    // below.
    if (stage_ == s) return;
    // This object first, then its children in order (each child's own subtree in turn).
    DisplayObject::setStage(s);
    // Listeners may add or remove children while this runs, so the loop walks a copy and skips
    // those no longer parented here.
    auto snapshot = children_;
    for (auto& c : snapshot)
        if (c->parent_ == this) c->setStage(s);
}

static Rectangle unite(const Rectangle& a, const Rectangle& b) {
    // An empty rectangle is ignored rather than merged, otherwise its 0,0 corner would stretch the
    // result to the origin.
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    double x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

static Rectangle transformBounds(const Rectangle& r, const Matrix& m) {
    if (r.isEmpty()) return {};
    // All four corners are needed because rotation can make any of them the extreme one. A 10 x 20
    // rectangle at the origin turned by 90 degrees becomes about {-20, 0, 20, 10}.
    auto p0 = m.apply(float(r.x), float(r.y)), p1 = m.apply(float(r.right()), float(r.y));
    auto p2 = m.apply(float(r.right()), float(r.bottom())), p3 = m.apply(float(r.x), float(r.bottom()));
    double x0 = std::min({p0[0], p1[0], p2[0], p3[0]}), x1 = std::max({p0[0], p1[0], p2[0], p3[0]});
    double y0 = std::min({p0[1], p1[1], p2[1], p3[1]}), y1 = std::max({p0[1], p1[1], p2[1], p3[1]});
    return {x0, y0, x1 - x0, y1 - y0};
}

Rectangle DisplayObjectContainer::localBounds() const {
    Rectangle b;
    // Invisible children count too; only render skips them.
    for (auto& c : children_) b = unite(b, transformBounds(c->localBounds(), c->localMatrix()));
    return b;
}

void DisplayObjectContainer::render(eng::gfx::Renderer& r, const Matrix& world, double parentAlpha) {
    auto snapshot = children_;
    for (auto& c : snapshot) {
        // Skipping a child skips its whole subtree.
        if (!c->visible || c->alpha <= 0) continue;
        // The matrix handed down already includes the child's own transform, so render overrides
        // must not apply localMatrix again. Alpha multiplies likewise: 0.5 inside 0.5 draws at
        // 0.25.
        Matrix m = world * c->localMatrix();
        c->render(r, m, parentAlpha * c->alpha);
    }
}

// [SECTION] Content drawn through a cached bitmap

void renderBitmap(eng::gfx::Renderer& r, BitmapData& bmp, const Matrix& world, double alpha, bool smoothing) {
    auto tex = bmp.texture();
    if (!tex) return;
    eng::gfx::Quad q;
    q.texture = tex.get();
    q.place(float(bmp.width()), float(bmp.height()), world);
    q.multiplier[3] = float(std::clamp(alpha, 0.0, 1.0));
    q.smooth = smoothing;
    r.draw(q);
}

// Rasterises the graphics into a bitmap that covers their bounds (integer-aligned, 1 px margin).
void GraphicsCache::render(const Graphics& g, eng::gfx::Renderer& r, const Matrix& world, double alpha) {
    // Rebuilds only when the graphics' version changed or there is no bitmap; empty graphics
    // therefore have their bounds checked again on each call.
    if (!bitmap_ || version_ != g.version()) {
        version_ = g.version();
        Rectangle b = g.bounds();
        if (b.isEmpty()) {
            bitmap_.reset();
        } else {
            // Bounds from x 10.2 to 30.7 give x0 = 9 and x1 = 32, so w = 23. Past 4096 the size is
            // cut at the right or bottom, not scaled down.
            double x0 = std::floor(b.x) - 1, y0 = std::floor(b.y) - 1;
            double x1 = std::ceil(b.right()) + 1, y1 = std::ceil(b.bottom()) + 1;
            int w = int(std::min(4096.0, x1 - x0)), h = int(std::min(4096.0, y1 - y0));
            bitmap_ = std::make_shared<BitmapData>(w, h, true, 0);
            bounds_ = {x0, y0, double(w), double(h)};
            // Shifts the top left of the padded bounds to pixel 0,0; the draw below shifts it back
            // by the same amount. Rasterising ignores world, so scaling stretches the texture.
            g.render(*bitmap_, Matrix(1, 0, 0, 1, -x0, -y0));
        }
    }
    if (bitmap_) renderBitmap(r, *bitmap_, world * Matrix(1, 0, 0, 1, bounds_.x, bounds_.y), alpha, true);
}

Rectangle Sprite::localBounds() const { return unite(graphics.bounds(), DisplayObjectContainer::localBounds()); }

void Sprite::render(eng::gfx::Renderer& r, const Matrix& world, double alpha) {
    // Drawn first so that the children cover it.
    cache_.render(graphics, r, world, alpha);
    DisplayObjectContainer::render(r, world, alpha);
}

void Sprite::paint(BitmapData& target, const Matrix& m, const ColorTransform* ct, const Rectangle* clip) const {
    // Draws the vector graphics directly at m, bypassing the cached bitmap.
    graphics.render(target, m, clip, ct);
}

Rectangle Shape::localBounds() const { return graphics.bounds(); }

void Shape::render(eng::gfx::Renderer& r, const Matrix& world, double alpha) {
    cache_.render(graphics, r, world, alpha);
}

void Shape::paint(BitmapData& target, const Matrix& m, const ColorTransform* ct, const Rectangle* clip) const {
    graphics.render(target, m, clip, ct);
}

Rectangle Bitmap::localBounds() const {
    if (!bitmapData) return {};
    return {0, 0, double(bitmapData->width()), double(bitmapData->height())};
}

void Bitmap::render(eng::gfx::Renderer& r, const Matrix& world, double alpha) {
    if (bitmapData) renderBitmap(r, *bitmapData, world, alpha, smoothing);
}

void Bitmap::paint(BitmapData& target, const Matrix& m, const ColorTransform* ct, const Rectangle* clip) const {
    if (bitmapData) target.draw(*bitmapData, &m, ct, clip, smoothing);
}

}  // namespace openfl
