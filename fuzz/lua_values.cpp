// Fuzzes the script value conversions: the input is a small program that builds Lua values (nils,
// flags, numbers, strings, tables nested or containing themselves, functions) on a Lua stack. Every
// value converts in without trouble; what converts in pushes out and converts back to the same value
// from the second round trip on.
#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "LuaValues.h"

namespace {
int noop(lua_State*) { return 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    lua_State* L = luaL_newstate();
    if (!L) return 0;
    size_t i = 0;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size && lua_gettop(L) < 200) {
        uint8_t op = next();
        int top = lua_gettop(L);
        switch (op % 10) {
            case 0: lua_pushnil(L); break;
            case 1: lua_pushboolean(L, next() & 1); break;
            case 2: lua_pushnumber(L, double(int8_t(next())) / 4.0); break;
            case 3: {
                size_t n = next() % 8;
                std::string s;
                for (size_t k = 0; k < n; ++k) s.push_back(char(next()));
                lua_pushlstring(L, s.data(), s.size());
                break;
            }
            case 4: lua_newtable(L); break;
            case 5:  // t[k] = v with the three values on top (t below k below v)
                if (top >= 3 && lua_type(L, top - 2) == LUA_TTABLE && !lua_isnil(L, top - 1) &&
                    !(lua_type(L, top - 1) == LUA_TNUMBER && lua_tonumber(L, top - 1) != lua_tonumber(L, top - 1))) {
                    lua_rawset(L, top - 2);
                }
                break;
            case 6:  // append the top value to the table below it
                if (top >= 2 && lua_type(L, top - 1) == LUA_TTABLE && !lua_isnil(L, top)) {
                    lua_rawseti(L, top - 1, int(lua_objlen(L, top - 1)) + 1);
                }
                break;
            case 7:  // a table that holds itself
                if (top >= 1 && lua_type(L, top) == LUA_TTABLE) {
                    lua_pushvalue(L, top);
                    lua_setfield(L, top, "self");
                }
                break;
            case 8: lua_pushcfunction(L, noop); break;
            case 9:
                if (top >= 1) lua_pushvalue(L, 1 + next() % top);
                break;
        }
    }
    for (int idx = 1; idx <= lua_gettop(L); ++idx) {
        // The first trip out drops nulls inside tables (Lua cannot hold them), so compare from the
        // second trip on.
        eng::Value v = lua_values::toValue(L, idx);
        (void)v.toString();
        lua_values::pushValue(L, v);
        eng::Value once = lua_values::toValue(L, -1);
        lua_pop(L, 1);
        lua_values::pushValue(L, once);
        eng::Value twice = lua_values::toValue(L, -1);
        lua_pop(L, 1);
        if (!eng::Value::deepEquals(once, twice)) std::abort();
    }
    lua_close(L);
    return 0;
}
