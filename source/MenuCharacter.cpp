/*
 * The constructor loads every character's animation into one sprite, so setCharacter can switch by
 * playing another animation and applying its entry from settings. The id passed in serves both as
 * animation name and as key of that table, so the two must agree.
 */
#include "MenuCharacter.h"

#include "Paths.h"
#include "core/Reflection.h"
#include "flixel/FlxAtlasFrames.h"

// Each entry gives offset x, offset y, scale and mirroring. The offset is subtracted when drawing,
// so {50, 80} shifts "gf" 50 pixels left and 80 up, and -20 moves "bf" 20 down.
const std::map<std::string, CharacterSetting> MenuCharacter::settings = {
    {"bf", {0, -20, 1.0, true}},
    {"gf", {50, 80, 1.5, true}},
    {"dad", {-15, 130, 1.0, false}},
    {"spooky", {20, 30, 1.0, false}},
    {"pico", {0, 0, 1.0, true}},
    {"mom", {-30, 140, 0.85, false}},
    {"parents-christmas", {100, 130, 1.8, false}},
    {"senpai", {-40, -45, 1.4, false}},
    {"quorvex", {-15, 130, 1.0, true}},
};

MenuCharacter::MenuCharacter(int x, int y, double scale, bool flipped) : FlxSprite(x, y), flipped(flipped) {
    antialiasing = true;
    setFrames(Paths::getSparrowAtlas("dude"));
    struct Anim {
        const char* name;
        const char* prefix;
        bool looped;
    };
    static const Anim anims[] = {
        {"bf", "BF idle dance white", true},
        {"bfConfirm", "BF HEY!!", false},
        {"gf", "GF Dancing Beat WHITE", true},
        {"dad", "Dad idle dance BLACK LINE", true},
        {"spooky", "spooky dance idle BLACK LINES", true},
        {"pico", "Pico Idle Dance", true},
        {"mom", "Mom Idle BLACK LINES", true},
        {"parents-christmas", "Parent Christmas Idle", true},
        {"senpai", "SENPAI idle Black Lines", true},
        {"quorvex", "QZV anim IDLE", true},
        {"HEPOINT", "QZV anim LEFT", true},
    };
    for (const Anim& a : anims) animation.addByPrefix(a.name, a.prefix, 24, a.looped);
    setGraphicSize(static_cast<int>(width * scale));
    // Makes width the scaled width, which setCharacter takes as its base.
    updateHitbox();
}

void MenuCharacter::setCharacter(const std::string& character) {
    if (character.empty()) {
        visible = false;
        return;
    }
    visible = true;
    animation.play(character);
    auto it = settings.find(character);
    // An id without a placement shows unmoved, unscaled and unmirrored.
    const CharacterSetting e = it != settings.end() ? it->second : CharacterSetting();
    offset.set(e.x, e.y);
    // No updateHitbox follows, so width keeps the base size and scales do not pile up from call to
    // call: with a width of 200, "gf" is drawn 300 wide each time.
    setGraphicSize(static_cast<int>(width * e.scale));
    // Two mirrorings cancel out: "bf" in a flipped slot is drawn unmirrored, "dad" in the same
    // slot is mirrored.
    flipX = flipped != e.flipped;
}

ECLASS_REGISTER(MenuCharacter,
                .field("flipped", &MenuCharacter::flipped).method("setCharacter", &MenuCharacter::setCharacter))
