#pragma once
// The display list: display objects with position, scale, rotation, alpha and visibility,
// containers with ordered children, sprites and shapes that carry vector graphics.
// A child added under an object that stands on the stage receives "addedToStage" (itself and
// then its descendants, in order); removing it sends "removedFromStage".
// Display objects are held by std::shared_ptr; a container owns its children.
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Reflection.h"
#include "gfx/BitmapData.h"
#include "gfx/Events.h"
#include "gfx/Graphics.h"

namespace eng::gfx {
class Renderer;
}

namespace openfl {

class DisplayObjectContainer;
class Stage;

class DisplayObject : public eng::Object, public EventDispatcher {
    ECLASS(DisplayObject, eng::Object)
public:
    DisplayObject();
    ~DisplayObject() override;

    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    double rotation = 0;  // degrees
    double alpha = 1;
    bool visible = true;
    std::string name;

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object stands on, or null.
    Stage* stage() const { return stage_; }

    // Local transform (position, rotation, scale) as a matrix.
    Matrix localMatrix() const;
    // Local bounds of the content and children (in this object's own coordinates).
    virtual Rectangle localBounds() const;
    // Display width/height: the bounds scaled by scaleX/scaleY.
    double width() const;
    double height() const;

    // Draws this object and its children on the GPU through `world` (parent's transform).
    virtual void render(eng::gfx::Renderer& r, const Matrix& world, double parentAlpha);
    // Paints this object's own content (not children) into a CPU bitmap through `m`.
    virtual void paint(BitmapData& target, const Matrix& m, const ColorTransform* ct, const Rectangle* clip) const {}
    // Called once per frame for objects on the stage (before drawing), with the frame time.
    virtual void enterFrame(double nowMs) {}

    // Sends "enterFrame" to every display object (other than stages) that has an "enterFrame"
    // listener, whether it stands on a stage or not, in the order the objects first took such a
    // listener. An object destroyed during the broadcast is skipped. Stage::enterFrame calls this.
    static void broadcastEnterFrame();

protected:
    void listenerAdded(const std::string& type) override;
    friend class DisplayObjectContainer;
    friend class Stage;
    virtual void setStage(Stage* s);
    DisplayObjectContainer* parent_ = nullptr;
    Stage* stage_ = nullptr;
};

class DisplayObjectContainer : public DisplayObject {
    ECLASS(DisplayObjectContainer, DisplayObject)
public:
    ~DisplayObjectContainer() override;
    // Appends (or moves to the top, if already a child); returns the child. A null child or
    // one that would contain this container is refused with a trace line.
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Returns the removed child, or null when it is not a child.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();
    // Null for an index out of range.
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
    bool contains(const DisplayObject* o) const;          // this or a descendant
    int numChildren() const { return int(children_.size()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    Rectangle localBounds() const override;
    void render(eng::gfx::Renderer& r, const Matrix& world, double parentAlpha) override;

protected:
    void setStage(Stage* s) override;
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

// Vector graphics rasterised into a bitmap over their bounds, redrawn when they change.
class GraphicsCache {
public:
    void render(const Graphics& g, eng::gfx::Renderer& r, const Matrix& world, double alpha);

private:
    std::shared_ptr<BitmapData> bitmap_;
    uint64_t version_ = 0;
    Rectangle bounds_;
};

// A container with its own vector graphics (drawn below its children).
class Sprite : public DisplayObjectContainer {
    ECLASS(Sprite, DisplayObjectContainer)
public:
    Graphics graphics;
    Rectangle localBounds() const override;
    void render(eng::gfx::Renderer& r, const Matrix& world, double parentAlpha) override;
    void paint(BitmapData& target, const Matrix& m, const ColorTransform* ct, const Rectangle* clip) const override;

private:
    GraphicsCache cache_;
};

// A leaf with vector graphics.
class Shape : public DisplayObject {
    ECLASS(Shape, DisplayObject)
public:
    Graphics graphics;
    Rectangle localBounds() const override;
    void render(eng::gfx::Renderer& r, const Matrix& world, double parentAlpha) override;
    void paint(BitmapData& target, const Matrix& m, const ColorTransform* ct, const Rectangle* clip) const override;

private:
    GraphicsCache cache_;
};

// Shows a BitmapData.
class Bitmap : public DisplayObject {
    ECLASS(Bitmap, DisplayObject)
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr) : bitmapData(std::move(data)) {}
    std::shared_ptr<BitmapData> bitmapData;
    bool smoothing = false;
    Rectangle localBounds() const override;
    void render(eng::gfx::Renderer& r, const Matrix& world, double parentAlpha) override;
    void paint(BitmapData& target, const Matrix& m, const ColorTransform* ct, const Rectangle* clip) const override;
};

// Draws a GPU-side rasterised content bitmap through `world` (used by the display objects).
void renderBitmap(eng::gfx::Renderer& r, BitmapData& bmp, const Matrix& world, double alpha, bool smoothing);

}  // namespace openfl
