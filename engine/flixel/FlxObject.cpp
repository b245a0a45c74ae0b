/*
 * Moves an object by its velocity once per update and answers where its hit box lies, in the world
 * or on a camera's view. Control enters through update(), which stores the old position in last
 * and then, if moves is set, lets updateMotion() advance the angle, x and y by steps from
 * computeVelocity(). The overlap and visibility tests work on the unrotated box, and the screen
 * variants go through getScreenPosition(). The registration at the end exposes the same state to
 * reflection, with points passed as records.
 */
#include "flixel/FlxObject.h"

#include <cmath>

#include "core/Reflection.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"

FlxObject::FlxObject(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {
    flixelType = FlxType::OBJECT;
    // last starts at the given position, so the distance moved reads as zero until the first
    // update.
    last.set(px, py);
}

FlxObject::~FlxObject() = default;

// Acceleration wins over drag: drag acts only when a is 0. A drag step that would cross zero stops
// at 0 instead of reversing the motion. With drag 100 and elapsed 0.05 the step is 5, so v = 8
// becomes 3, v = -8 becomes -3 and v = 3 becomes 0.
double FlxObject::computeVelocity(double v, double a, double drag, double max, double elapsed) {
    if (a != 0) {
        v += a * elapsed;
    } else if (drag != 0) {
        double d = drag * elapsed;
        if (v - d > 0)
            v -= d;
        else if (v + d < 0)
            v += d;
        else
            v = 0;
    }
    // The limit applies to both directions and also pulls in a velocity that was already above it,
    // whether or not acceleration or drag acted.
    if (v != 0 && max != 0) {
        if (v > max)
            v = max;
        else if (v < -max)
            v = -max;
    }
    return v;
}

void FlxObject::updateMotion(double elapsed) {
    // Half the velocity change before moving and half after (midpoint integration).
    double dv = 0.5 * (computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular, elapsed) -
                       angularVelocity);
    // The position moves at the average of the old and new velocity, which keeps travel under
    // constant acceleration independent of the frame length. From rest with acceleration 100 and
    // elapsed 0.1, dv is 5: the object moves 5 * 0.1 = 0.5 and ends at velocity 10. Both halves
    // must be added, or only half of the change would last.
    angularVelocity += dv;
    angle += angularVelocity * elapsed;
    angularVelocity += dv;

    dv = 0.5 * (computeVelocity(velocity.x, acceleration.x, drag.x, maxVelocity.x, elapsed) - velocity.x);
    velocity.x += dv;
    x += velocity.x * elapsed;
    velocity.x += dv;

    dv = 0.5 * (computeVelocity(velocity.y, acceleration.y, drag.y, maxVelocity.y, elapsed) - velocity.y);
    velocity.y += dv;
    y += velocity.y * elapsed;
    velocity.y += dv;
}

void FlxObject::update(double elapsed) {
    // Must run before the motion step, and runs even when moves is false, so last holds the
    // position at the start of this update.
    last.set(x, y);
    if (moves) updateMotion(elapsed);
}

void FlxObject::draw() {}

void FlxObject::destroy() { FlxBasic::destroy(); }

void FlxObject::setPosition(double px, double py) {
    x = px;
    y = py;
}

void FlxObject::setSize(double w, double h) {
    width = w;
    height = h;
}

// The axes are bit flags (X = 1, Y = 2, XY = 3), so each is tested on its own and an unselected
// coordinate stays. A 200 wide box in a 1280 wide game gets x = 540. Camera scroll is not
// considered.
FlxObject& FlxObject::screenCenter(FlxAxes axes) {
    if (int(axes) & int(FlxAxes::X)) x = (FlxG::width - width) / 2;
    if (int(axes) & int(FlxAxes::Y)) y = (FlxG::height - height) / 2;
    return *this;
}

FlxPoint FlxObject::getMidpoint() const { return {x + width * 0.5, y + height * 0.5}; }

// With no camera passed and no default camera, the result is the plain world position. At x = 500,
// scroll 200 and scroll factor 0.5, the screen x is 500 - 100 = 400.
FlxPoint FlxObject::getScreenPosition(const FlxCamera* cam) const {
    if (!cam) cam = FlxG::camera.get();
    FlxPoint p(x, y);
    if (cam) p.subtract(cam->scroll.x * scrollFactor.x, cam->scroll.y * scrollFactor.y);
    return p;
}

bool FlxObject::overlaps(const FlxObject& o) const { return getHitbox().overlaps(o.getHitbox()); }

bool FlxObject::overlapsPoint(const FlxPoint& point, bool inScreenSpace, const FlxCamera* cam) const {
    // The left and top edges belong to the box, the right and bottom ones do not: with x = 10 and
    // width 20, a point at 10 is inside and one at 30 is outside. A box of zero size therefore
    // contains no point.
    if (!inScreenSpace) return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    FlxPoint s = getScreenPosition(cam);
    return point.x >= s.x && point.x < s.x + width && point.y >= s.y && point.y < s.y + height;
}

bool FlxObject::isOnScreen(const FlxCamera* cam) const {
    if (!cam) cam = FlxG::camera.get();
    if (!cam) return false;
    FlxPoint s = getScreenPosition(cam);
    // The view before zoom shows width/zoom x height/zoom around its centre.
    double z = cam->zoom() > 0 ? cam->zoom() : 1;
    // Zooming in shrinks the visible area around the centre: a 1280 x 720 camera at zoom 2 shows
    // 640 x 360, starting at (320, 180). A zoom of 0 or below counts as 1, which avoids dividing
    // by zero.
    double vw = cam->width / z, vh = cam->height / z;
    FlxRect view(cam->width * 0.5 - vw * 0.5, cam->height * 0.5 - vh * 0.5, vw, vh);
    return view.overlaps(FlxRect(s.x, s.y, width, height));
}

namespace {
// Builds a new record on each read. Changing that record does not alter the object until it is
// assigned back through the property.
eng::Value pointRecord(const FlxPoint& p) {
    eng::Value r = eng::Value::record();
    r.set("x", eng::Value(p.x));
    r.set("y", eng::Value(p.y));
    return r;
}
// Writes the x and/or y of a record into a point; anything else (or a non-numeric member) leaves
// that coordinate as it was.
void setPointFrom(FlxPoint& p, const eng::Value& v) {
    if (!v.isRecord()) return;
    if (v.has("x")) p.x = v.get("x").asFloat(p.x);
    if (v.has("y")) p.y = v.get("y").asFloat(p.y);
}
}  // namespace

// The point properties are read through pointRecord() and written through setPointFrom(), so
// assigning a record with only x keeps the current y.
ECLASS_REGISTER(FlxObject, .field("x", &FlxObject::x)
                               .field("y", &FlxObject::y)
                               .field("width", &FlxObject::width)
                               .field("height", &FlxObject::height)
                               .field("angle", &FlxObject::angle)
                               .field("moves", &FlxObject::moves)
                               .field("immovable", &FlxObject::immovable)
                               .field("angularVelocity", &FlxObject::angularVelocity)
                               .propertyFn(
                                   "velocity", [](FlxObject& o) { return pointRecord(o.velocity); },
                                   [](FlxObject& o, const eng::Value& v) { setPointFrom(o.velocity, v); })
                               .propertyFn(
                                   "acceleration", [](FlxObject& o) { return pointRecord(o.acceleration); },
                                   [](FlxObject& o, const eng::Value& v) { setPointFrom(o.acceleration, v); })
                               .propertyFn(
                                   "drag", [](FlxObject& o) { return pointRecord(o.drag); },
                                   [](FlxObject& o, const eng::Value& v) { setPointFrom(o.drag, v); })
                               .propertyFn(
                                   "maxVelocity", [](FlxObject& o) { return pointRecord(o.maxVelocity); },
                                   [](FlxObject& o, const eng::Value& v) { setPointFrom(o.maxVelocity, v); })
                               .field("angularAcceleration", &FlxObject::angularAcceleration)
                               .field("angularDrag", &FlxObject::angularDrag)
                               .field("maxAngular", &FlxObject::maxAngular)
                               .propertyFn(
                                   "scrollFactor", [](FlxObject& o) { return pointRecord(o.scrollFactor); },
                                   [](FlxObject& o, const eng::Value& v) { setPointFrom(o.scrollFactor, v); })
                               .method("setPosition", &FlxObject::setPosition)
                               .method("setSize", &FlxObject::setSize)
                               .method("screenCenter", [](FlxObject& o, std::vector<eng::Value>&) {
                                   // Arguments are ignored here: a call through reflection centres
                                   // on both axes and returns an empty value rather than the
                                   // object.
                                   o.screenCenter();
                                   return eng::Value();
                               }))
