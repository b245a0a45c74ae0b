#pragma once
// The settings one play uses, copied from the save slot (or a replay) when the play screen is made.
#include "core/Object.h"

class PlayStateChangeables : public eng::Object {
    ECLASS(PlayStateChangeables, eng::Object)
public:
    static bool useDownscroll;
    static int safeFrames;
    static double scrollSpeed;
    static bool botPlay;
    static bool Optimize;
};
