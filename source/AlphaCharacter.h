#pragma once
// One glyph of the bitmap font: a sprite playing one looping animation of the shared glyph atlas,
// and the character sets by which Alphabet decides what it can draw.
#include <string>

#include "flixel/FlxSprite.h"

class AlphaCharacter : public FlxSprite {
    ECLASS(AlphaCharacter, FlxSprite)
public:
    static std::string alphabet;
    static std::string numbers;
    static std::string symbols;

    AlphaCharacter() = default;  // without construction (by name only): no atlas
    AlphaCharacter(double x, double y);

    // Text line of the glyph; createLetter moves the glyph down 60 px per row.
    int row = 0;

    // Each takes one character, adds and plays its glyph animation and updates the hit box.
    void createBold(const std::string& letter);
    void createLetter(const std::string& letter);
    void createNumber(const std::string& letter);
    void createSymbol(const std::string& letter);

private:
    void playGlyph(const std::string& name, const std::string& prefix);
};
