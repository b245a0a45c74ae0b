/*
 * Provides the plain coordinate types that positions, motion and hit boxes are computed with. The
 * named point changers work in place and return the same object for chaining, while the operators
 * return new values.
 */
#pragma once
// Small value types of the scene layer: points, rectangles.
#include <cmath>

struct FlxPoint {
    double x = 0;
    double y = 0;

    constexpr FlxPoint() = default;
    constexpr FlxPoint(double px, double py) : x(px), y(py) {}

    // Omitted arguments become 0 rather than keeping the old value: set(5) gives (5, 0).
    FlxPoint& set(double px = 0, double py = 0) {
        x = px;
        y = py;
        return *this;
    }
    FlxPoint& add(double dx, double dy) {
        x += dx;
        y += dy;
        return *this;
    }
    FlxPoint& subtract(double dx, double dy) {
        x -= dx;
        y -= dy;
        return *this;
    }
    FlxPoint& scale(double k) {
        x *= k;
        y *= k;
        return *this;
    }
    double distanceTo(const FlxPoint& o) const { return std::hypot(o.x - x, o.y - y); }
    FlxPoint operator+(const FlxPoint& o) const { return {x + o.x, y + o.y}; }
    FlxPoint operator-(const FlxPoint& o) const { return {x - o.x, y - o.y}; }
    FlxPoint operator*(double k) const { return {x * k, y * k}; }
    // Compares the doubles exactly, so values that differ only by rounding are unequal.
    bool operator==(const FlxPoint& o) const = default;
};

struct FlxRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    constexpr FlxRect() = default;
    constexpr FlxRect(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}

    FlxRect& set(double px, double py, double w, double h) {
        x = px;
        y = py;
        width = w;
        height = h;
        return *this;
    }
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Right and bottom edges are excluded, so a point on the border shared by two adjacent
    // rectangles belongs to just one of them.
    bool containsPoint(const FlxPoint& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // The strict comparisons mean that rectangles which only touch along an edge do not overlap.
    bool overlaps(const FlxRect& o) const {
        return o.x + o.width > x && o.x < x + width && o.y + o.height > y && o.y < y + height;
    }
    // The common part of two rectangles (empty when they do not meet).
    FlxRect intersection(const FlxRect& o) const {
        // The common part runs from the larger left/top to the smaller right/bottom: (0, 0, 10,
        // 10) and (6, 4, 10, 10) give (6, 4, 4, 6).
        double l = std::fmax(x, o.x), t = std::fmax(y, o.y);
        double r = std::fmin(right(), o.right()), b = std::fmin(bottom(), o.bottom());
        // Without a common area the size is zero but the position may not be, so check isEmpty()
        // rather than comparing with a default rectangle.
        if (r <= l || b <= t) return {l, t, 0, 0};
        return {l, t, r - l, b - t};
    }
    bool operator==(const FlxRect& o) const = default;
};

// Which screen axes screenCenter() centres on.
enum class FlxAxes { X = 1, Y = 2, XY = 3 };
