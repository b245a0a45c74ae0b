#pragma once
// Wife3 accuracy weights and chart counts.
#include <cstdint>

#include "core/Object.h"

class EtternaFunctions : public eng::Object {
    ECLASS(EtternaFunctions, eng::Object)
public:
    static double a1, a2, a3, a4, a5, p;

    // Error function (Abramowitz and Stegun 7.1.26).
    static double erf(double x);
    // Weight of one hit from -5.5 to 1; the offset is strum time minus song time.
    static double wife3(double maxms, double ts);
    static int64_t getNotes();
    static int64_t getHolds();
    static int64_t getMapMaxScore();
};
