#pragma once
// Small numeric helpers of the scene layer: interpolation, range mapping, clamping and rounding.
// All are pure functions of doubles; NaN inputs give NaN results unless noted.
#include <cmath>

struct FlxMath {
    // a + ratio * (b - a); ratio is not clamped.
    static double lerp(double a, double b, double ratio) { return a + ratio * (b - a); }

    // Maps value from the range [start1, stop1] onto [start2, stop2], linearly and without clamping:
    // start2 + (value - start1) * (stop2 - start2) / (stop1 - start1). An empty source range
    // (start1 == stop1) gives start2 instead of an infinite or undefined result.
    static double remapToRange(double value, double start1, double stop1, double start2, double stop2) {
        double span = stop1 - start1;
        if (span == 0) return start2;
        return start2 + (value - start1) * ((stop2 - start2) / span);
    }

    // value held in [min, max] (min applied first, so min > max gives max).
    static double bound(double value, double min, double max) {
        double lower = value < min ? min : value;
        return lower > max ? max : lower;
    }

    // min <= value <= max.
    static bool inBounds(double value, double min, double max) { return value >= min && value <= max; }

    // value rounded to `precision` decimals, halves rounded up (towards +infinity): 1.005 with 2
    // decimals may give 1 because 1.005 is stored as 1.00499...; 2.5 with 0 gives 3, -2.5 gives -2.
    static double roundDecimal(double value, int precision) {
        double mult = std::pow(10.0, precision);
        return std::floor(value * mult + 0.5) / mult;
    }

    // Sign of a number: -1, 0 or 1.
    static int signOf(double value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }
};
