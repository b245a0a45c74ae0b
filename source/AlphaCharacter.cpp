/*
 * Turns a one-character string into an animated sprite cut from a shared glyph atlas. Each create
 * method works out the atlas prefix for its kind of character and passes it to one helper, which
 * registers the animation, plays it and refits the hitbox. Letters and some symbols then adjust y,
 * so row has to be set before a letter is created.
 */
#include "AlphaCharacter.h"

#include "Paths.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "flixel/FlxAtlasFrames.h"

std::string AlphaCharacter::alphabet = "abcdefghijklmnopqrstuvwxyz";
std::string AlphaCharacter::numbers = "1234567890";
std::string AlphaCharacter::symbols = "|~#$%()*+-:;<=>@[]^_.,'!? ";

namespace {
// Only ASCII a to z change; other bytes, including those of multi-byte characters, pass through.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
}  // namespace

AlphaCharacter::AlphaCharacter(double x, double y) : FlxSprite(x, y) {
    setFrames(Paths::getSparrowAtlas("alphabet"));
    antialiasing = true;
}

// The hitbox is refitted last because createLetter reads the height of the glyph now showing.
void AlphaCharacter::playGlyph(const std::string& name, const std::string& prefix) {
    animation.addByPrefix(name, prefix, 24);
    animation.play(name);
    updateHitbox();
}

void AlphaCharacter::createBold(const std::string& letter) { playGlyph(letter, upper(letter) + " bold"); }

void AlphaCharacter::createLetter(const std::string& letter) {
    // A character without case equals its lowered form and so counts as lowercase.
    const bool capital = eng::text::toLower(letter) != letter;
    playGlyph(letter, letter + " " + (capital ? "capital" : "lowercase"));
    // Replaces the constructor's y so that glyphs of different heights share a bottom edge: height
    // 70 in row 2 gives 40, then 160, with the bottom at 230.
    y = 110 - height;
    y += row * 60;
}

void AlphaCharacter::createNumber(const std::string& letter) { playGlyph(letter, letter); }

void AlphaCharacter::createSymbol(const std::string& letter) {
    struct Glyph {
        const char* ch;
        const char* prefix;  // null: the character itself
        double down;
    };
    static const Glyph table[] = {
        {" ", "space", 0},   {"!", "exclamation point", 0},
        {"\"", nullptr, 0},  {"#", nullptr, 0},
        {"$", nullptr, 0},   {"%", nullptr, 0},
        {"&", nullptr, 0},   {"'", "apostraphie", 0},
        {"(", nullptr, 0},   {")", nullptr, 0},
        {"+", nullptr, 0},   {"-", nullptr, 0},
        {".", "period", 50}, {"?", "question mark", 0},
        {"@", nullptr, 0},   {"^", nullptr, 0},
        {"_", nullptr, 50},
    };
    for (const Glyph& g : table) {
        if (letter != g.ch) continue;
        playGlyph(letter, g.prefix ? g.prefix : letter);
        // Added to the current y, so a second "." on the same sprite drops it another 50.
        y += g.down;
        return;
    }
    // Not in the table: no animation; the atlas's first frame shows.
    updateHitbox();
}

ECLASS_REGISTER(AlphaCharacter, .constructor<double, double>()
                                    .field("row", &AlphaCharacter::row)
                                    .staticField("alphabet", &AlphaCharacter::alphabet)
                                    .staticField("numbers", &AlphaCharacter::numbers)
                                    .staticField("symbols", &AlphaCharacter::symbols)
                                    .method("createBold", &AlphaCharacter::createBold)
                                    .method("createLetter", &AlphaCharacter::createLetter)
                                    .method("createNumber", &AlphaCharacter::createNumber)
                                    .method("createSymbol", &AlphaCharacter::createSymbol))
