#pragma once
// One week title of the story menu: a sprite group holding the week's title image; it eases toward
// its row (the selected week settles at y 480, neighbours 120 px apart) and, once its week is
// chosen, flashes between white and cyan about ten times a second.
#include <memory>

#include "flixel/FlxSpriteGroup.h"

class MenuItem : public FlxSpriteGroup {
    ECLASS(MenuItem, FlxSprite)
public:
    MenuItem(double x, double y, int weekNum = 0);

    double targetY = 0;
    std::shared_ptr<FlxSprite> week;
    int flashingInt = 0;
    bool isFlashing = false;
    // Flashing period in frames (at least 2), from the frame time when the item was built.
    int fakeFramerate = 2;

    void startFlashing();
    void update(double elapsed) override;

    // The period for a frame time (seconds) and a frame-rate cap: round(1 / elapsed / 10), with a
    // frame time of 0 or less taken as one frame at the cap; never below 2.
    static int flashPeriod(double elapsed, double fpsCap);
};
