#pragma once
// The chart editor screen: edits PlayState.SONG in place.
#include "MusicBeatState.h"

class ChartingState : public MusicBeatState {
    ECLASS(ChartingState, MusicBeatState)
public:
    ChartingState() = default;
};
