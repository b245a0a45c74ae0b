#pragma once
// Value conversions between a Lua state and eng::Value, shared by the script host and its fuzz target.
//
// In (Lua -> host): nil null; boolean Bool; number Float; string String; a table a List when its keys
// are exactly 1..n, otherwise a Record keyed by the keys' text; functions, userdata and threads null
// with the trace line "return value not supported\n". Tables nest at most 16 deep and hold at most
// 10,000 entries in all; a table that contains itself, or one over either bound, converts to null
// with a trace line.
// Out (host -> Lua): null nil; Int an integer; Float a number; Bool a boolean; String a string;
// List a table keyed 1..n; Record a table keyed by field name; objects, functions and enums nil.
// Nesting deeper than 16 pushes nil there.
#include <lua.hpp>

#include "core/Value.h"

namespace lua_values {

inline constexpr int kMaxDepth = 16;
inline constexpr int kMaxEntries = 10000;

// Converts the value at stack index `idx`; leaves the stack as it was.
eng::Value toValue(lua_State* L, int idx);
// Pushes one Lua value.
void pushValue(lua_State* L, const eng::Value& v);

}  // namespace lua_values
