#pragma once
// Lua 5.1 pattern matching that counts its work: string.find, string.match, string.gmatch and
// string.gsub with the semantics of the library's own (captures, position captures, %b, %f,
// anchors, the replacement kinds of gsub, a recursion limit of 200), but every step of the matcher
// is counted, so a pattern that backtracks without end inside one C call can be stopped.
//
// install() replaces the four functions in the state's string table (and so the string methods);
// the meter decides how many steps a call may take and is told what each call used.
#include <cstdint>

struct lua_State;

namespace lua_patterns {

struct Meter {
    // Steps the matcher may take from now on (0 or less stops it at its next step).
    int64_t (*allowance)(lua_State* L);
    // Adds `steps` to the running call's work. When `exhausted` is true the matcher has run out
    // of its allowance and this must raise a Lua error (it does not return).
    void (*charge)(lua_State* L, int64_t steps, bool exhausted);
};

// Replaces string.find, match, gmatch and gsub of L with the counting matcher. `meter` must
// outlive the state.
void install(lua_State* L, const Meter* meter);

}  // namespace lua_patterns
