#pragma once
// Base of the pause and game-over overlays: the step and beat tracking of MusicBeatState, without
// the frame cap and the FPS counter colours.
#include <memory>

#include "flixel/FlxSubState.h"

class Controls;
class MusicBeatSubstate : public FlxSubState {
    ECLASS(MusicBeatSubstate, FlxSubState)
public:
    MusicBeatSubstate();

    double lastBeat = 0;  // never changed
    double lastStep = 0;  // never changed
    int curStep = 0;
    int curBeat = 0;

    // The first player's game actions (read at each call; null before the players exist).
    std::shared_ptr<Controls> controls() const;

    void update(double elapsed) override;
    // Hook of a new beat (called by stepHit on multiples of 4).
    virtual void beatHit();
    // Not overridable: calls beatHit when curStep is a multiple of 4.
    void stepHit();
    // curStep from the song clock; a tempo change counts only once the song time is past it.
    void updateCurStep();
};
