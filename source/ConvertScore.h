#pragma once
#include "core/Object.h"

class ConvertScore : public eng::Object {
    ECLASS(ConvertScore, eng::Object)
public:
    // Points of one hit, judged with the default windows.
    static int convertScore(double noteDiff);
};
