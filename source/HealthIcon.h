#pragma once
// The small face of a character, cut from the "iconGrid" sheet (150 x 150 cells). Every id of the icon
// table is one animation of its cells at frame rate 0; the holder picks the cell shown by setting the
// current frame (0 the normal face, 1 the losing face). Optionally follows another sprite, staying to
// its right.
#include <memory>
#include <string>
#include <vector>

#include "flixel/FlxSprite.h"

class HealthIcon : public FlxSprite {
    ECLASS(HealthIcon, FlxSprite)
public:
    struct EmptyTag {};
    explicit HealthIcon(EmptyTag);
    explicit HealthIcon(const std::string& character = "bf", bool isPlayer = false);

    // The sprite followed: each update puts the icon 10 px right of its right edge and 30 px above it.
    std::shared_ptr<FlxSprite> sprTracker;

    void update(double elapsed) override;

    // Shows frame `frame` of the current animation; does nothing when there is none (an id without a
    // row in the icon table).
    void setCurFrame(int frame);

    struct Row {
        const char* id;
        std::vector<int> cells;
    };
    // The icon table, in the order the animations are added.
    static const std::vector<Row>& table();
};
