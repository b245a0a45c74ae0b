// Easing curves: exact ends, mirror symmetry, known midpoints and overshoot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flixel/FlxEase.h"

namespace {

struct EaseFamily {
    std::string name;
    FlxEase::EaseFunction in, out, inOut;
    // False for elastic, whose curves swing past 0 and 1 and so must step back;
    // MonotonicCurvesNeverStepBack skips such rows.
    bool monotonic;
};

// The symmetry and end-point tests loop over every row, so a family added here is held to both
// rules without further code.
const EaseFamily kFamilies[] = {
    {"quad", FlxEase::quadIn, FlxEase::quadOut, FlxEase::quadInOut, true},
    {"cube", FlxEase::cubeIn, FlxEase::cubeOut, FlxEase::cubeInOut, true},
    {"quart", FlxEase::quartIn, FlxEase::quartOut, FlxEase::quartInOut, true},
    {"sine", FlxEase::sineIn, FlxEase::sineOut, FlxEase::sineInOut, true},
    {"circ", FlxEase::circIn, FlxEase::circOut, FlxEase::circInOut, true},
    {"expo", FlxEase::expoIn, FlxEase::expoOut, FlxEase::expoInOut, true},
    {"elastic", FlxEase::elasticIn, FlxEase::elasticOut, FlxEase::elasticInOut, false},
};

TEST(FlxEase, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside) {
    for (const auto& f : kFamilies) {
        for (auto fn : {f.in, f.out, f.inOut}) {
            SCOPED_TRACE(f.name);
            // The ends are compared exactly. A bare power of two is not enough for expo:
            // 2^(10(t-1)) gives 1/32 at 0.5 but still about 0.001 at 0, so the ends need their own
            // handling.
            EXPECT_EQ(fn(0.0), 0.0);
            EXPECT_EQ(fn(1.0), 1.0);
            EXPECT_EQ(fn(-0.5), 0.0);
            EXPECT_EQ(fn(1.5), 1.0);
            // NaN fails every ordered comparison, so range checks alone may let it through; the
            // curves must turn it into 0.
            EXPECT_EQ(fn(std::nan("")), 0.0);
        }
    }
    EXPECT_EQ(FlxEase::linear(0.37), 0.37);
}

TEST(FlxEase, OutMirrorsInAndInOutIsPointSymmetric) {
    for (const auto& f : kFamilies) {
        SCOPED_TRACE(f.name);
        for (int i = 1; i < 20; ++i) {
            const double t = i / 20.0;
            // Quad at t = 0.25: in(0.75) is 0.5625, so out(0.25) must be 0.4375.
            EXPECT_NEAR(f.out(t), 1.0 - f.in(1.0 - t), 1e-9) << "t=" << t;
            EXPECT_NEAR(f.inOut(t) + f.inOut(1.0 - t), 1.0, 1e-9) << "t=" << t;
        }
        EXPECT_NEAR(f.inOut(0.5), 0.5, 1e-9);
    }
}

TEST(FlxEase, MonotonicCurvesNeverStepBack) {
    for (const auto& f : kFamilies) {
        if (!f.monotonic) continue;
        for (auto fn : {f.in, f.out, f.inOut}) {
            double prev = 0;
            for (int i = 1; i <= 200; ++i) {
                const double v = fn(i / 200.0);
                // The slack of 1e-12 absorbs rounding between neighbouring samples where a curve
                // is almost flat.
                EXPECT_GE(v, prev - 1e-12) << f.name << " at " << i / 200.0;
                prev = v;
            }
        }
    }
}

TEST(FlxEase, KnownValues) {
    struct Case {
        const char* what;
        FlxEase::EaseFunction fn;
        double t, expected;
    };
    // For the power and expo families the first half of inOut is the in curve at double speed and
    // half height: quadInOut(0.25) = quadIn(0.5) / 2 = 0.125. The elastic inOut row does not
    // follow this scheme, so its value cannot be derived from the elasticIn row.
    const Case cases[] = {
        {"quadIn", FlxEase::quadIn, 0.5, 0.25},
        {"quadOut", FlxEase::quadOut, 0.5, 0.75},
        {"quadInOut", FlxEase::quadInOut, 0.25, 0.125},
        {"cubeIn", FlxEase::cubeIn, 0.5, 0.125},
        {"cubeOut", FlxEase::cubeOut, 0.5, 0.875},
        {"cubeInOut", FlxEase::cubeInOut, 0.25, 0.0625},
        {"quartInOut", FlxEase::quartInOut, 0.25, 0.03125},
        {"sineIn", FlxEase::sineIn, 0.5, 1.0 - std::cos(M_PI / 4)},
        {"sineOut", FlxEase::sineOut, 1.0 / 3.0, 0.5},
        {"circIn", FlxEase::circIn, 0.5, 1.0 - std::sqrt(0.75)},
        {"circOut", FlxEase::circOut, 0.5, std::sqrt(0.75)},
        {"expoIn", FlxEase::expoIn, 0.5, 1.0 / 32.0},
        {"expoOut", FlxEase::expoOut, 0.5, 1.0 - 1.0 / 32.0},
        {"expoInOut", FlxEase::expoInOut, 0.25, 1.0 / 64.0},
        // The elastic curves overshoot their end value by a quarter at one period's half.
        {"elasticOut", FlxEase::elasticOut, 0.2, 1.25},
        {"elasticIn", FlxEase::elasticIn, 0.8, -0.25},
        {"elasticInOut", FlxEase::elasticInOut, 0.7, 1.125},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.fn(c.t), c.expected, 1e-9) << c.what;
}

}  // namespace
