/*
 * Builds a character's icon sprite from one shared image grid. The constructor turns each table
 * row into an animation and then plays the one named by the character id, after which setCurFrame
 * chooses the cell shown. When a sprite to follow is set, each update moves the icon beside it.
 */
#include "HealthIcon.h"

#include "Paths.h"
#include "core/Reflection.h"

// Built once, on the first call, and shared by all icons. Frame numbers index a row's cells, not
// the grid: frame 1 of "spooky" is cell 3. Rows differ in length, so "gf" has just frame 0 while
// "quorvex2" reaches frame 2.
const std::vector<HealthIcon::Row>& HealthIcon::table() {
    static const std::vector<Row> rows = {
        {"bf", {0, 1}},
        {"bf-car", {0, 1}},
        {"bf-christmas", {0, 1}},
        {"bf-pixel", {21, 21}},
        {"spooky", {2, 3}},
        {"pico", {4, 5}},
        {"mom", {6, 7}},
        {"mom-car", {6, 7}},
        {"tankman", {8, 9}},
        {"face", {10, 11}},
        {"dad", {12, 13}},
        {"senpai", {22, 22}},
        {"senpai-angry", {22, 22}},
        {"spirit", {23, 23}},
        {"bf-old", {14, 15}},
        {"gf", {16}},
        {"gf-christmas", {16}},
        {"gf-pixel", {16}},
        {"parents-christmas", {17, 18}},
        {"monster", {19, 20}},
        {"monster-christmas", {19, 20}},
        {"quorvex", {24, 25}},
        {"quossel", {34, 34}},
        {"quorvexBroken", {26, 27}},
        {"quorvex2", {30, 31, 32}},
        {"ragequorvex", {28, 29}},
    };
    return rows;
}

// The tag keeps this constructor apart from the default arguments of the other one; it loads no
// graphic and adds no animation.
HealthIcon::HealthIcon(EmptyTag) : FlxSprite(0, 0) {}

HealthIcon::HealthIcon(const std::string& character, bool isPlayer) : FlxSprite(0, 0) {
    loadGraphic(Paths::image("iconGrid"), true, 150, 150);
    antialiasing = true;
    // Rate 0 stops the frames from advancing by themselves; isPlayer mirrors the icon
    // horizontally. The rows must be added before play can find the id.
    for (const Row& r : table()) animation.add(r.id, r.cells, 0, false, isPlayer, false);
    animation.play(character);
    if (character == "bf-pixel" || character == "gf-pixel" || character == "senpai" || character == "senpai-angry" ||
        character == "spirit")
        antialiasing = false;
    // A scroll factor of 0 keeps the icon still while the camera scrolls.
    scrollFactor.set(0, 0);
}

void HealthIcon::update(double elapsed) {
    FlxSprite::update(elapsed);
    // Placed after the base update, so the followed position wins over the sprite's own motion. A
    // tracker at x 100 with width 200 puts the icon at x 310.
    if (sprTracker) {
        x = sprTracker->x + sprTracker->width + 10;
        y = sprTracker->y - 30;
    }
}

void HealthIcon::setCurFrame(int frame) {
    if (FlxAnimation* a = animation.curAnim()) a->setCurFrame(frame);
}

ECLASS_REGISTER(HealthIcon, .field("sprTracker", &HealthIcon::sprTracker)
                                .method("update", &HealthIcon::update)
                                .construct([](std::vector<eng::Value>& a) {
                                    std::string id =
                                        a.size() > 0 && !a[0].isNull() ? a[0].asString() : std::string("bf");
                                    bool player = a.size() > 1 && !a[1].isNull() && a[1].asInt(0) != 0;
                                    return std::make_shared<HealthIcon>(id, player);
                                })
                                .empty([] { return std::make_shared<HealthIcon>(HealthIcon::EmptyTag{}); }))
