#pragma once
// KeyBinds: the key and button names kept in the save slot (upBind ... gprightBind, killBind), their
// defaults, the repair of missing ones, and the gamepad-mode flag. Statics only; main thread only.
#include <string>
#include <vector>

#include "core/Object.h"

class KeyBinds : public eng::Object {
    ECLASS(KeyBinds, eng::Object)
public:
    // Gamepad mode: false at start; the save defaults and TAB on the key-binding screen set it. Not stored.
    static bool gamepad;

    // Every missing (absent or null) name gets its default with a "No UP"-style trace line; a value that
    // is not text, or longer than any key or gamepad input name, gets its default with one trace line
    // (names of a usable length that the loader does not know, and "?", stay); a keyboard direction
    // name containing "NUMPAD" gets its default silently; then one trace line of the four keyboard
    // direction names (left-down-up-right). Writes the data only; no flush.
    static void keyCheck();
    // Writes the nine defaults and reloads player 1's bindings; no flush.
    static void resetBinds();

    struct Entry {
        const char* key;
        const char* defaultName;
        const char* missingTrace;
    };
    // The nine keys in repair order: the keyboard directions, the gamepad directions, the kill key.
    static const std::vector<Entry>& entries();
};
