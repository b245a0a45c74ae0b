#pragma once
// One lane press of a replay: when it came, the note it hit (or null), and its judgement.
#include <string>

#include "core/Object.h"
#include "core/Value.h"

class Ana : public eng::Object {
    ECLASS(Ana, eng::Object)
public:
    Ana() = default;
    Ana(double hitTime, eng::Value nearestNote, bool hit, std::string hitJudge, int key);

    double hitTime = 0;
    // [strum time, lane, sustain length] of the note hit, or null.
    eng::Value nearestNote;
    bool hit = false;
    std::string hitJudge;
    int key = 0;
};
