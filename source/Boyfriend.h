#pragma once
// The player's character: a Character built as a player (facing the other way), with the player's
// per-frame rules: the sing hold timer, the return from a finished miss to "idle", and the switch
// from the finished death animation to its loop.
#include <string>

#include "Character.h"

class Boyfriend : public Character {
    ECLASS(Boyfriend, Character)
public:
    explicit Boyfriend(EmptyTag);
    Boyfriend(double x, double y, const std::string& character = "bf");

    // Read by the play screen's miss handling; nothing in the character classes sets it.
    bool stunned = false;

    void update(double elapsed) override;
};
