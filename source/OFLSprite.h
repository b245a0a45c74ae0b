#pragma once
// Shows a display-list sprite inside the scene as an ordinary sprite: the display-list sprite is
// painted into a transparent bitmap of a fixed size at construction and in the first two updates.
#include <memory>

#include "flixel/FlxSprite.h"

namespace openfl {
class Sprite;
}

class OFLSprite : public FlxSprite {
    ECLASS(OFLSprite, FlxSprite)
public:
    OFLSprite() = default;  // without construction (by name only)
    OFLSprite(double x, double y, int width, int height, std::shared_ptr<openfl::Sprite> sprite);

    std::shared_ptr<openfl::Sprite> flSprite;
    int _frameCount = 0;

    void update(double elapsed) override;
    // Paints the display-list sprite over the bitmap once more.
    void updateDisplay();
};
