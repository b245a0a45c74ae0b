/*
 * Splits one 30-frame sway into two one-sided animations and switches between them on each dance()
 * call. The atlas is set before the animations, since they are looked up in its frames.
 */
#include "BackgroundDancer.h"

#include "Paths.h"
#include "core/Reflection.h"
#include "flixel/FlxAtlasFrames.h"

// Makes a bare sprite with no atlas or animations.
BackgroundDancer::BackgroundDancer(EmptyTag) : FlxSprite(0, 0) {}

BackgroundDancer::BackgroundDancer(double x, double y) : FlxSprite(x, y) {
    setFrames(Paths::getSparrowAtlas("limo/limoDancer", std::string("week4")));
    // Each half has 15 frames, which at 24 frames per second last 0.625 seconds.
    const std::vector<int> left = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const std::vector<int> right = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    animation.addByIndices("danceLeft", "bg dancer sketch PINK", left, "", 24, false);
    animation.addByIndices("danceRight", "bg dancer sketch PINK", right, "", 24, false);
    animation.play("danceLeft");
    antialiasing = true;
}

void BackgroundDancer::dance() {
    // danceDir starts false with "danceLeft" playing, so the first call goes right.
    danceDir = !danceDir;
    animation.play(danceDir ? "danceRight" : "danceLeft", true);
}

ECLASS_REGISTER(BackgroundDancer,
                .field("danceDir", &BackgroundDancer::danceDir)
                    .method("dance", &BackgroundDancer::dance)
                    .constructor<double, double>()
                    .empty([] { return std::make_shared<BackgroundDancer>(BackgroundDancer::EmptyTag{}); }))
