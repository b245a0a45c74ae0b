/*
 * Converts values between Lua and eng::Value in both directions by walking them recursively. On
 * the way in, InState is shared by the whole walk: it holds the tables now open, the entry total
 * and the first reason to give up, and any failure makes toValue drop the partial result. On the
 * way out, pushOut leaves one value on the stack on each path, which its own recursive calls rely
 * on when they fill a table.
 */
#include "LuaValues.h"

#include <string>
#include <vector>

#include "core/Trace.h"

namespace lua_values {
namespace {

struct InState {
    std::vector<const void*> open;  // tables being converted, outermost first
    int entries = 0;
    const char* failure = nullptr;
};

eng::Value convertIn(lua_State* L, int idx, InState& st);

// `idx` must be absolute, because keys and values are pushed above it while it is still in use.
eng::Value convertTable(lua_State* L, int idx, InState& st) {
    const void* self = lua_topointer(L, idx);
    // `open` is the current path, not everything seen so far: a table reached through two separate
    // fields is converted twice, while one that leads back to itself is refused.
    for (const void* p : st.open)
        if (p == self) {
            st.failure = "table contains itself";
            return eng::Value();
        }
    if (int(st.open.size()) >= kMaxDepth) {
        st.failure = "table nested too deep";
        return eng::Value();
    }
    if (!lua_checkstack(L, 4)) {
        st.failure = "stack exhausted";
        return eng::Value();
    }
    st.open.push_back(self);
    // First pass: is it a list (keys exactly 1..n)?
    size_t count = 0;
    bool list = true;
    double maxKey = 0;
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
        lua_pop(L, 1);
        ++count;
        if (lua_type(L, -1) != LUA_TNUMBER) {
            list = false;
        } else {
            double k = lua_tonumber(L, -1);
            if (!(k >= 1) || k != double(static_cast<long long>(k)))
                list = false;
            else if (k > maxKey)
                maxKey = k;
        }
        // Stopping here bounds the counting pass for a huge table and keeps the int conversion
        // below in range.
        if (count > size_t(kMaxEntries)) {
            lua_pop(L, 1);  // the key lua_next left
            break;
        }
    }
    // The total covers nested tables too, so many small ones can pass the limit together.
    if (count > size_t(kMaxEntries) || st.entries + int(count) > kMaxEntries) {
        st.failure = "table too large";
        st.open.pop_back();
        return eng::Value();
    }
    st.entries += int(count);
    // Keys are distinct, so n whole keys of at least 1 with a maximum of n must be exactly 1..n.
    // Keys 1, 2 and 4 give count 3 and maximum 4, hence a Record. An empty table gives 0 and 0,
    // hence an empty List.
    if (list && maxKey != double(count)) list = false;
    eng::Value out;
    if (list) {
        eng::List items(count);
        for (size_t i = 1; i <= count && !st.failure; ++i) {
            lua_rawgeti(L, idx, int(i));
            items[i - 1] = convertIn(L, lua_gettop(L), st);
            lua_pop(L, 1);
        }
        out = eng::Value::list(std::move(items));
    } else {
        out = eng::Value::record();
        lua_pushnil(L);
        while (lua_next(L, idx) != 0) {
            // A failure in the previous entry shows up here; the key and value lua_next pushed
            // must both go to restore the stack.
            if (st.failure) {
                lua_pop(L, 2);
                break;
            }
            // Text of a copy of the key, so lua_next still sees the original.
            lua_pushvalue(L, -2);
            size_t len = 0;
            const char* k = lua_tolstring(L, -1, &len);
            std::string key;
            // lua_tolstring gives null for keys other than strings and numbers. The length is
            // passed along, so zeros inside a key survive.
            if (k)
                key.assign(k, len);
            else if (lua_type(L, -1) == LUA_TBOOLEAN)
                key = lua_toboolean(L, -1) ? "true" : "false";
            else
                key = luaL_typename(L, -1);
            lua_pop(L, 1);
            out.set(key, convertIn(L, lua_gettop(L), st));
            lua_pop(L, 1);
        }
    }
    st.open.pop_back();
    return out;
}

eng::Value convertIn(lua_State* L, int idx, InState& st) {
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
        case LUA_TNONE: return eng::Value();
        case LUA_TBOOLEAN: return eng::Value(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER: return eng::Value(double(lua_tonumber(L, idx)));
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            return eng::Value(std::string(s, len));
        }
        case LUA_TTABLE: return convertTable(L, idx, st);
        // No failure is recorded, so a function inside a table becomes null and the rest of the
        // table is still converted.
        default: eng::trace("return value not supported\n"); return eng::Value();
    }
}

// The depth check also ends the walk for a value that contains itself.
void pushOut(lua_State* L, const eng::Value& v, int depth) {
    if (depth > kMaxDepth || !lua_checkstack(L, 3)) {
        lua_pushnil(L);
        return;
    }
    switch (v.type()) {
        case eng::Value::Type::Bool: lua_pushboolean(L, v.asBool() ? 1 : 0); break;
        case eng::Value::Type::Int: lua_pushinteger(L, lua_Integer(v.asInt())); break;
        case eng::Value::Type::Float: lua_pushnumber(L, v.asFloat()); break;
        case eng::Value::Type::String: lua_pushlstring(L, v.str().data(), v.str().size()); break;
        case eng::Value::Type::List: {
            const eng::List& items = *v.asList();
            lua_createtable(L, int(items.size()), 0);
            for (size_t i = 0; i < items.size(); ++i) {
                pushOut(L, items[i], depth + 1);
                // A null item leaves its slot empty and later items keep their positions: 1, null,
                // 3 fills slots 1 and 3.
                lua_rawseti(L, -2, int(i + 1));
            }
            break;
        }
        case eng::Value::Type::Record: {
            const eng::Record& rec = *v.asRecord();
            lua_newtable(L);
            for (const auto& [key, val] : rec.entries()) {
                lua_pushlstring(L, key.data(), key.size());
                pushOut(L, val, depth + 1);
                lua_rawset(L, -3);
            }
            break;
        }
        default: lua_pushnil(L); break;
    }
}

}  // namespace

eng::Value toValue(lua_State* L, int idx) {
    // A relative index would shift as soon as something is pushed: with 5 values on the stack, -1
    // becomes 5. Pseudo-indices such as the registry do not move and are passed through.
    if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
    InState st;
    eng::Value v = convertIn(L, idx, st);
    if (st.failure) {
        eng::trace(std::string("script value not converted: ") + st.failure);
        return eng::Value();
    }
    return v;
}

void pushValue(lua_State* L, const eng::Value& v) { pushOut(L, v, 0); }

}  // namespace lua_values
