#include "HelperFunctions.h"

#include <cmath>

#include "core/Reflection.h"

double HelperFunctions::truncateFloat(double number, int precision) {
    // Computed in double precision: the same results inside the 32-bit range, and no overflow
    // outside it.
    if (!std::isfinite(number)) return number;
    const double k = std::pow(10.0, precision);
    return std::floor(number * k + 0.5) / k;
}

int64_t HelperFunctions::GCD(int64_t a, int64_t b) {
    while (b != 0) {
        int64_t r = a % b;
        a = b;
        b = r;
    }
    return a < 0 ? -a : a;
}

ECLASS_REGISTER(HelperFunctions,
    .noConstructor()
    .staticMethod("truncateFloat", &HelperFunctions::truncateFloat)
    .staticMethod("GCD", &HelperFunctions::GCD))
