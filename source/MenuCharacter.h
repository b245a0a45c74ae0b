#pragma once
// One of the story menu's three characters: every story character's idle animation from the "dude"
// atlas; setCharacter shows one id with its offset, size and mirroring from a fixed table.
#include <map>
#include <string>

#include "flixel/FlxSprite.h"

// Placement of a story-menu character.
class CharacterSetting {
public:
    CharacterSetting(int x = 0, int y = 0, double scale = 1.0, bool flipped = false)
        : x(x), y(y), scale(scale), flipped(flipped) {}
    int x;
    int y;
    double scale;
    bool flipped;
};

class MenuCharacter : public FlxSprite {
    ECLASS(MenuCharacter, FlxSprite)
public:
    MenuCharacter(int x, int y, double scale, bool flipped);

    static const std::map<std::string, CharacterSetting> settings;

    bool flipped = false;

    // "" hides the character (its last pose stays for when it shows again).
    void setCharacter(const std::string& character);
};
