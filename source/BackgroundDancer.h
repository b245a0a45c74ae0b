#pragma once
// One dancer of the limo stage's row: sways left and right, one side per dance() call.
#include "flixel/FlxSprite.h"

class BackgroundDancer : public FlxSprite {
    ECLASS(BackgroundDancer, FlxSprite)
public:
    struct EmptyTag {};
    explicit BackgroundDancer(EmptyTag);
    BackgroundDancer(double x, double y);

    // Flipped by every dance(): true after "danceRight", false after "danceLeft".
    bool danceDir = false;

    // Plays the other side's animation from its first frame.
    void dance();
};
