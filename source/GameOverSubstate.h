#pragma once
// The game-over overlay: the dead player character where the living one stood, the loss sound, the
// camera panning onto the body from frame 12 of its first-death animation, the looping game-over
// music; ACCEPT retries the song on a new play screen after a short confirm sequence, BACK leaves
// for the story or free-play menu. It draws on the main (game) camera, not on the HUD camera.
// Main thread only.
#include <memory>
#include <string>

#include "MusicBeatSubstate.h"

class Boyfriend;
class FlxObject;

class GameOverSubstate : public MusicBeatSubstate {
    ECLASS(GameOverSubstate, MusicBeatSubstate)
public:
    GameOverSubstate(double x = 0, double y = 0);
    ~GameOverSubstate() override;

    std::shared_ptr<Boyfriend> bf;
    std::shared_ptr<FlxObject> camFollow;
    std::string stageSuffix;
    bool isEnding = false;

    void update(double elapsed) override;
    void beatHit() override;
    // Starts the retry sequence; runs at most once per overlay.
    void endBullshit();
};
