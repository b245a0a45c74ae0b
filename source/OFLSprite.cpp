#include "OFLSprite.h"

#include "core/Reflection.h"
#include "gfx/BitmapData.h"
#include "gfx/DisplayObject.h"

OFLSprite::OFLSprite(double x, double y, int width, int height, std::shared_ptr<openfl::Sprite> sprite)
    : FlxSprite(x, y) {
    // A bitmap of its own: painting must never reach another sprite's image through the cache.
    makeGraphic(width, height, FlxColor(0), true);
    flSprite = std::move(sprite);
    updateDisplay();
}

void OFLSprite::update(double /*elapsed*/) {
    // The base sprite's update (motion, animation) never runs for this sprite.
    if (_frameCount == 2) return;
    updateDisplay();
    ++_frameCount;
}

void OFLSprite::updateDisplay() {
    std::shared_ptr<openfl::BitmapData> bitmap = pixels();
    if (!bitmap || !flSprite) return;
    bitmap->draw(*flSprite);
}

ECLASS_REGISTER(OFLSprite, .constructor<double, double, int, int, std::shared_ptr<openfl::Sprite>>()
                               .field("flSprite", &OFLSprite::flSprite)
                               .field("_frameCount", &OFLSprite::_frameCount)
                               .method("updateDisplay", &OFLSprite::updateDisplay))
