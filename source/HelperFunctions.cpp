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
    // Euclid's rule on magnitudes, so the smallest 64-bit value cannot overflow a division.
    uint64_t ua = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
    uint64_t ub = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
    while (ub != 0) {
        uint64_t r = ua % ub;
        ua = ub;
        ub = r;
    }
    return static_cast<int64_t>(ua);
}

ECLASS_REGISTER(HelperFunctions, .noConstructor()
                                     .staticMethod("truncateFloat", &HelperFunctions::truncateFloat)
                                     .staticMethod("GCD", &HelperFunctions::GCD))
