#pragma once
// Small reflected objects for tween and timer tests.
#include "core/Reflection.h"
#include "flixel/FlxBasic.h"

namespace extras_test {

// A scene object with a few numeric fields and a clamped property, like a sprite's alpha.
class Prop : public FlxBasic {
    ECLASS(Prop, FlxBasic)
public:
    double x = 0;
    double y = 0;
    int whole = 0;
    std::string label = "text";
    double getAlpha() const { return alpha_; }
    void setAlpha(double a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }

private:
    double alpha_ = 1;
};

}  // namespace extras_test
