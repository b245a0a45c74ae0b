#pragma once
// The school stage's crowd, one sprite for all of it: sways left and right, one side per dance() call,
// and can be switched for good to its frightened frames.
#include "flixel/FlxSprite.h"

class BackgroundGirls : public FlxSprite {
    ECLASS(BackgroundGirls, FlxSprite)
public:
    struct EmptyTag {};
    explicit BackgroundGirls(EmptyTag);
    BackgroundGirls(double x, double y);

    // Flipped by every dance(): true after "danceRight", false after "danceLeft".
    bool danceDir = false;

    // Plays the other side's animation from its first frame.
    void dance();
    // Replaces both dances with the frightened frames, then dances once.
    void getScared();
};
