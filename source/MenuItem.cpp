/*
 * Eases a week title toward its row each frame and switches its tint by a frame counter, whose
 * period is set once when the title is built.
 */
#include "MenuItem.h"

#include <cmath>

#include "Paths.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "flixel/FlxG.h"

namespace {
// The saved frame-rate cap; a missing or non-positive one counts as the default 120.
double fpsCap() {
    double f = FlxG::save ? FlxG::save->get("fpsCap").asFloat(120) : 120;
    return f > 0 ? f : 120;
}
}  // namespace

// Rounds with floor(x + 0.5): 1/60 s gives 60 / 10 + 0.5, floored to 6 frames. The 1e6 ceiling
// keeps the cast to int in range for tiny frame times.
int MenuItem::flashPeriod(double elapsed, double cap) {
    const double fps = elapsed > 0 ? 1 / elapsed : (cap > 0 ? cap : 120);
    const double period = std::floor(fps / 10 + 0.5);
    return period < 2 ? 2 : static_cast<int>(std::min(period, 1e6));
}

MenuItem::MenuItem(double x, double y, int weekNum) : FlxSpriteGroup(x, y) {
    fakeFramerate = flashPeriod(FlxG::elapsed, fpsCap());
    week = std::make_shared<FlxSprite>();
    week->loadGraphic(Paths::image("storymenu/week" + std::to_string(weekNum)));
    add(week);
}

void MenuItem::startFlashing() { isFlashing = true; }

void MenuItem::update(double elapsed) {
    FlxSpriteGroup::update(elapsed);
    // At a cap of 120 each frame covers 0.085 of the remaining distance.
    y += (targetY * 120 + 480 - y) * (60 / fpsCap() * 0.17);
    if (isFlashing) ++flashingInt;
    // With period 6, counts 3 to 5 of each cycle are cyan. The counter stays 0 until
    // startFlashing, so the title falls to the second branch.
    if (flashingInt % fakeFramerate >= fakeFramerate / 2)
        week->color = 0xFF33FFFF;
    else if (FlxG::save && FlxG::save->get("flashing").asBool())
        week->color = FlxColor::WHITE;
}

ECLASS_REGISTER(MenuItem, .field("targetY", &MenuItem::targetY)
                              .field("week", &MenuItem::week)
                              .field("flashingInt", &MenuItem::flashingInt)
                              .field("isFlashing", &MenuItem::isFlashing)
                              .field("fakeFramerate", &MenuItem::fakeFramerate)
                              .method("startFlashing", &MenuItem::startFlashing))
