#pragma once
// A singing and dancing figure of the stage (the opponent, the girlfriend, and through Boyfriend the
// player), built from its character id: the id picks the figure's atlas, its named animations, a
// drawing offset per animation, its scale and its facing.
//
//   auto dad = std::make_shared<Character>(100, 100, "dad");
//   dad->playAnim("singLEFT");   // plays with that animation's offset
//   dad->dance();                // idle step on the beat
//
// An id the table does not know builds a character without frames or animations; every operation
// stays safe on it.
#include <string>

#include "core/Value.h"
#include "flixel/FlxSprite.h"

class Character : public FlxSprite {
    ECLASS(Character, FlxSprite)
public:
    // Marks the instance made by name without running the constructor.
    struct EmptyTag {};
    explicit Character(EmptyTag);

    Character(double x, double y, const std::string& character = "bf", bool isPlayer = false);

    // Drawing offset per animation name: a record of name -> [x, y]. Null only on an instance made
    // without its constructor, or after a by-name write of something that is not a record.
    eng::Value animOffsets;
    // While true, dance() does nothing.
    bool debugMode = false;
    bool isPlayer = false;
    std::string curCharacter = "bf";
    // Seconds the current singing pose has been held.
    double holdTimer = 0;
    // Two-step idle: true after "danceRight", false after "danceLeft".
    bool danced = false;

    // Stores [x, y] under name (replacing an earlier pair).
    void addOffset(const std::string& name, double x = 0, double y = 0);
    // Plays the named animation and moves the drawing offset to its pair ((0, 0) when it has none).
    void playAnim(const std::string& animName, bool force = false, bool reversed = false, int frame = 0);
    // The idle step: the two-step dance for the girlfriend ids and "spooky", "idle" for the others.
    void dance();
    void update(double elapsed) override;

    // The drawing offset stored for a name; nullopt when none is stored.
    std::optional<FlxPoint> offsetFor(const std::string& animName) const;
    // curCharacter as read and written by name: null on an instance made without its constructor.
    eng::Value curCharacterValue() const;
    void setCurCharacterValue(const eng::Value& v);

protected:
    // Shared by Character and Boyfriend: the character table entry, the first dance and the player flip.
    void build(const std::string& character, bool player);

private:
    bool curCharacterNull_ = false;
};
