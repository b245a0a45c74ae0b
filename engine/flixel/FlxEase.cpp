#include "flixel/FlxEase.h"

#include <cmath>
#include <numbers>

namespace FlxEase {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kElasticPeriod = 0.4;

// Clamps the ends so that every curve is exact at 0 and 1 whatever its formula gives there.
template <typename F>
double ends(double t, F curve) {
    if (!(t > 0.0)) return 0.0;  // also catches NaN
    if (t >= 1.0) return 1.0;
    return curve(t);
}

double powIn(double t, int n) {
    double r = 1.0;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

double powOut(double t, int n) { return 1.0 - powIn(1.0 - t, n); }

double powInOut(double t, int n) { return t < 0.5 ? powIn(2.0 * t, n) / 2.0 : 1.0 - powIn(2.0 - 2.0 * t, n) / 2.0; }

}  // namespace

double linear(double t) {
    return ends(t, [](double x) { return x; });
}

double quadIn(double t) {
    return ends(t, [](double x) { return powIn(x, 2); });
}
double quadOut(double t) {
    return ends(t, [](double x) { return powOut(x, 2); });
}
double quadInOut(double t) {
    return ends(t, [](double x) { return powInOut(x, 2); });
}

double cubeIn(double t) {
    return ends(t, [](double x) { return powIn(x, 3); });
}
double cubeOut(double t) {
    return ends(t, [](double x) { return powOut(x, 3); });
}
double cubeInOut(double t) {
    return ends(t, [](double x) { return powInOut(x, 3); });
}

double quartIn(double t) {
    return ends(t, [](double x) { return powIn(x, 4); });
}
double quartOut(double t) {
    return ends(t, [](double x) { return powOut(x, 4); });
}
double quartInOut(double t) {
    return ends(t, [](double x) { return powInOut(x, 4); });
}

double sineIn(double t) {
    return ends(t, [](double x) { return 1.0 - std::cos(x * kPi / 2.0); });
}
double sineOut(double t) {
    return ends(t, [](double x) { return std::sin(x * kPi / 2.0); });
}
double sineInOut(double t) {
    return ends(t, [](double x) { return (1.0 - std::cos(x * kPi)) / 2.0; });
}

double circIn(double t) {
    return ends(t, [](double x) { return 1.0 - std::sqrt(1.0 - x * x); });
}
double circOut(double t) {
    return ends(t, [](double x) { return std::sqrt(1.0 - (x - 1.0) * (x - 1.0)); });
}
double circInOut(double t) {
    return ends(t, [](double x) {
        return x < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * x * x)) / 2.0
                       : (1.0 + std::sqrt(1.0 - (2.0 - 2.0 * x) * (2.0 - 2.0 * x))) / 2.0;
    });
}

double expoIn(double t) {
    return ends(t, [](double x) { return std::pow(2.0, 10.0 * (x - 1.0)); });
}
double expoOut(double t) {
    return ends(t, [](double x) { return 1.0 - std::pow(2.0, -10.0 * x); });
}
double expoInOut(double t) {
    return ends(t, [](double x) {
        return x < 0.5 ? std::pow(2.0, 20.0 * x - 10.0) / 2.0 : 1.0 - std::pow(2.0, 10.0 - 20.0 * x) / 2.0;
    });
}

// With amplitude 1 the phase shift is period / 4: the curve passes through its end value at t = 1.
double elasticIn(double t) {
    return ends(t, [](double x) {
        const double u = x - 1.0;
        return -std::pow(2.0, 10.0 * u) * std::sin((u - kElasticPeriod / 4.0) * 2.0 * kPi / kElasticPeriod);
    });
}

double elasticOut(double t) {
    return ends(t, [](double x) {
        return std::pow(2.0, -10.0 * x) * std::sin((x - kElasticPeriod / 4.0) * 2.0 * kPi / kElasticPeriod) + 1.0;
    });
}

double elasticInOut(double t) {
    return ends(t, [](double x) {
        const double u = x - 0.5;
        const double wave = std::sin((u - kElasticPeriod / 4.0) * 2.0 * kPi / kElasticPeriod);
        return x < 0.5 ? -0.5 * std::pow(2.0, 10.0 * u) * wave : 0.5 * std::pow(2.0, -10.0 * u) * wave + 1.0;
    });
}

}  // namespace FlxEase
