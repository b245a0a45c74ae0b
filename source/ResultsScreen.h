#pragma once
// The results overlay opened over the play screen at the end of a song.
#include "flixel/FlxSubState.h"

class ResultsScreen : public FlxSubState {
    ECLASS(ResultsScreen, FlxSubState)
public:
    ResultsScreen() = default;
};
