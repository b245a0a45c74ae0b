/*
 * Keeps two animation names, "danceLeft" and "danceRight", and changes mood by putting other
 * frames behind them. dance() therefore works the same before and after getScared().
 */
#include "BackgroundGirls.h"

#include "CoolUtil.h"
#include "Paths.h"
#include "core/Reflection.h"
#include "flixel/FlxAtlasFrames.h"

namespace {

void addDances(FlxSprite& s, const std::string& prefix) {
    // Frame 14 belongs to neither side.
    s.animation.addByIndices("danceLeft", prefix, CoolUtil::numberArray(14), "", 24, false);
    // The upper bound is left out: numberArray(30, 15) gives 15 to 29, and numberArray(14) gives 0
    // to 13.
    s.animation.addByIndices("danceRight", prefix, CoolUtil::numberArray(30, 15), "", 24, false);
}

}  // namespace

BackgroundGirls::BackgroundGirls(EmptyTag) : FlxSprite(0, 0) {}

BackgroundGirls::BackgroundGirls(double x, double y) : FlxSprite(x, y) {
    setFrames(Paths::getSparrowAtlas("weeb/bgFreaks", std::string("week6")));
    addDances(*this, "BG girls group");
    animation.play("danceLeft");
}

void BackgroundGirls::dance() {
    danceDir = !danceDir;
    animation.play(danceDir ? "danceRight" : "danceLeft", true);
}

void BackgroundGirls::getScared() {
    // Reusing the same names replaces the old dances. The dance() call then starts a new animation
    // at once, and also flips danceDir.
    addDances(*this, "BG fangirls dissuaded");
    dance();
}

ECLASS_REGISTER(BackgroundGirls,
                .field("danceDir", &BackgroundGirls::danceDir)
                    .method("dance", &BackgroundGirls::dance)
                    .method("getScared", &BackgroundGirls::getScared)
                    .constructor<double, double>()
                    .empty([] { return std::make_shared<BackgroundGirls>(BackgroundGirls::EmptyTag{}); }))
