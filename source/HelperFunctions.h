#pragma once
#include <cstdint>

#include "core/Object.h"

class HelperFunctions : public eng::Object {
    ECLASS(HelperFunctions, eng::Object)
public:
    // Rounds half up to the given number of decimals. NaN and infinities pass through.
    static double truncateFloat(double number, int precision);
    static int64_t GCD(int64_t a, int64_t b);
};
