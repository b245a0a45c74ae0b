/*
 * Runs Lua patterns for find, match, gmatch and gsub while counting the work, so that a Meter can
 * stop a call that backtracks for too long. A call fills a MatchState on its own stack and tries
 * match() at successive start positions; match() recurses through the capture and repetition
 * helpers and returns the end of the match, or null. Captures are rolled back when the rest of a
 * pattern fails, so another way can be tried. step() spends the allowance, and settle() reports
 * the count before results go back or a replacement function runs.
 */
#include "LuaPatterns.h"

#include <lua.hpp>

#include <cstring>
#include <utility>

// The matcher is plain C-style code: a Lua error (a malformed pattern, the step allowance running
// out) may leave any of these functions at any point, so none of them holds an object that needs
// a destructor.
namespace lua_patterns {
namespace {

constexpr char kEsc = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;
constexpr int kMaxDepth = 200;
// Both markers are negative, so they cannot be mistaken for a real length, which is zero or more.
constexpr ptrdiff_t kCapUnfinished = -1;
constexpr ptrdiff_t kCapPosition = -2;

// The first `level` captures are in use, in the order their '(' was met; `len` holds a length or
// one of the two markers above. The subject is bounded by srcEnd rather than by a zero byte, so
// embedded zeros are matched like other characters.
struct MatchState {
    const char* srcInit;
    const char* srcEnd;
    lua_State* L;
    const Meter* meter;
    int64_t left;   // steps still allowed
    int64_t spent;  // steps taken since the last charge
    int level;
    int depth;
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[kMaxCaptures];
};

void initState(MatchState& ms, lua_State* L, const Meter* meter, const char* s, size_t len) {
    ms.srcInit = s;
    ms.srcEnd = s + len;
    ms.L = L;
    ms.meter = meter;
    ms.left = meter->allowance(L);
    ms.spent = 0;
    ms.level = 0;
    ms.depth = 0;
}

// One step of work; stops the call when the allowance is used up.
inline void step(MatchState* ms, int64_t n = 1) {
    // The counters change before the test, so the step that overruns is included in what the meter
    // is told: an allowance of 2 lets two steps pass and stops at the third.
    ms->spent += n;
    ms->left -= n;
    if (ms->left < 0) ms->meter->charge(ms->L, ms->spent, true);
}

// Hands the steps taken so far to the meter and takes a fresh allowance (before the script's own
// code runs from inside gsub, and when a call ends).
void settle(MatchState* ms) {
    if (ms->spent > 0) ms->meter->charge(ms->L, ms->spent, false);
    ms->spent = 0;
    ms->left = ms->meter->allowance(ms->L);
}

// Character classes of the C locale, whatever the process's locale is.
bool isAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isLower(int c) { return c >= 'a' && c <= 'z'; }
bool isUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isCntrl(int c) { return c < 32 || c == 127; }
bool isPunct(int c) { return c > 32 && c < 127 && !isAlpha(c) && !isDigit(c); }
bool isXDigit(int c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int toLower(int c) { return isUpper(c) ? c - 'A' + 'a' : c; }

// Bytes above 127 must become 128 to 255 rather than negative numbers, or isCntrl would accept
// them and ranges in a set would compare in the wrong order.
int uc(char c) { return static_cast<unsigned char>(c); }

// `cl` is the character after '%'. A capital letter negates its class, so %D accepts whatever %d
// refuses; a character that names no class stands for itself, so %. matches a dot.
bool matchClass(int c, int cl) {
    bool res;
    switch (toLower(cl)) {
        case 'a': res = isAlpha(c); break;
        case 'c': res = isCntrl(c); break;
        case 'd': res = isDigit(c); break;
        case 'l': res = isLower(c); break;
        case 'p': res = isPunct(c); break;
        case 's': res = isSpace(c); break;
        case 'u': res = isUpper(c); break;
        case 'w': res = isAlpha(c) || isDigit(c); break;
        case 'x': res = isXDigit(c); break;
        case 'z': res = c == 0; break;
        default: return cl == c;
    }
    return isUpper(cl) ? !res : res;
}

// Returns the position just after one pattern item, which is where a repetition sign would stand.
// The do-while consumes one character before it looks for ']', so in []a] the first ']' belongs to
// the set and the second closes it.
const char* classEnd(MatchState* ms, const char* p) {
    switch (*p++) {
        case kEsc:
            if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with '%%')");
            return p + 1;
        case '[':
            if (*p == '^') p++;
            do {
                if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing ']')");
                if (*(p++) == kEsc && *p != '\0') p++;
            } while (*p != ']');
            return p + 1;
        default: return p;
    }
}

// `p` is at the '[', `ec` at the closing ']'.
bool matchBracketClass(MatchState* ms, int c, const char* p, const char* ec) {
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        p++;
    }
    while (++p < ec) {
        step(ms);
        if (*p == kEsc) {
            p++;
            if (matchClass(c, uc(*p))) return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // For a-f, p jumps to the 'f' and both ends are included. In [a-] the '-' stands right
            // before the closing bracket, the test p + 2 < ec fails, and it is compared as an
            // ordinary character.
            p += 2;
            if (uc(*(p - 2)) <= c && c <= uc(*p)) return sig;
        } else if (uc(*p) == c) {
            return sig;
        }
    }
    // Nothing in the set fitted: false for [abc], true for [^abc].
    return !sig;
}

// Tests one character against the item between p and ep. Callers check that s is before srcEnd
// first, so the terminating zero is not matched as if it were part of the subject.
bool singleMatch(MatchState* ms, int c, const char* p, const char* ep) {
    switch (*p) {
        case '.': return true;
        case kEsc: return matchClass(c, uc(*(p + 1)));
        case '[': return matchBracketClass(ms, c, p, ep - 1);
        default: return uc(*p) == c;
    }
}

const char* match(MatchState* ms, const char* s, const char* p);

// `p` is at the two delimiters of %bxy. For "(a(b)c)" with %b() the count goes 1, 2, 1, 0 and the
// result is just past the last ')'. The closing delimiter is tested first, so when both are the
// same character the next occurrence ends the match.
const char* matchBalance(MatchState* ms, const char* s, const char* p) {
    if (*p == '\0' || *(p + 1) == '\0') luaL_error(ms->L, "unbalanced pattern");
    if (*s != *p) return nullptr;
    int b = *p, e = *(p + 1), cont = 1;
    while (++s < ms->srcEnd) {
        step(ms);
        if (*s == e) {
            if (--cont == 0) return s + 1;
        } else if (*s == b) {
            cont++;
        }
    }
    return nullptr;
}

// Greedy repetition: takes as many characters as fit, then gives them back one at a time until the
// rest of the pattern, from ep + 1, matches. With "aaab" and a*ab, i reaches 3, fails there, and
// succeeds at 2.
const char* maxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    ptrdiff_t i = 0;
    while (s + i < ms->srcEnd && singleMatch(ms, uc(*(s + i)), p, ep)) {
        step(ms);
        i++;
    }
    while (i >= 0) {
        const char* res = match(ms, s + i, ep + 1);
        if (res) return res;
        i--;
    }
    return nullptr;
}

// Lazy repetition: tries the rest of the pattern first and takes one more character only when that
// fails. The calls to match() do the step counting here.
const char* minExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        const char* res = match(ms, s, ep + 1);
        if (res) return res;
        if (s < ms->srcEnd && singleMatch(ms, uc(*s), p, ep))
            s++;
        else
            return nullptr;
    }
}

// Opens a capture and matches the rest of the pattern inside this call, so that a failure can drop
// the capture again before the caller tries another way.
const char* startCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what) {
    int level = ms->level;
    if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = match(ms, s, p);
    if (!res) ms->level--;
    return res;
}

// Searches from the newest capture down, so a ')' closes the innermost one still open. Position
// captures have their own marker and are passed over.
int captureToClose(MatchState* ms) {
    int level = ms->level;
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == kCapUnfinished) return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// On failure the capture is marked open again, because an earlier choice may still be retried and
// reach the same ')' at a different place.
const char* endCapture(MatchState* ms, const char* s, const char* p) {
    int l = captureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = match(ms, s, p);
    if (!res) ms->capture[l].len = kCapUnfinished;
    return res;
}

// Turns the digit into an index from 0: '1' gives 0, and '0' gives -1 and is refused. A capture
// that is still open has no text to compare with, so it is an error too.
int checkCapture(MatchState* ms, int l) {
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

const char* matchCapture(MatchState* ms, const char* s, int l) {
    l = checkCapture(ms, l);
    size_t len = size_t(ms->capture[l].len);
    step(ms, 1 + int64_t(len / 16));
    if (size_t(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) return s + len;
    return nullptr;
}

// Matches the pattern from p at s and returns the end of the match or null. Simple items loop
// through `init` in the same frame; captures and repetitions recurse, and kMaxDepth bounds that
// recursion so that a pattern cannot overflow the C stack.
const char* match(MatchState* ms, const char* s, const char* p) {
    if (++ms->depth > kMaxDepth) luaL_error(ms->L, "pattern too complex");
init:
    step(ms);
    switch (*p) {
        case '(':
            s = *(p + 1) == ')' ? startCapture(ms, s, p + 2, kCapPosition) : startCapture(ms, s, p + 1, kCapUnfinished);
            break;
        case ')': s = endCapture(ms, s, p + 1); break;
        case '$':
            // '$' is an anchor only as the last character of the pattern; anywhere else it is
            // matched literally.
            if (*(p + 1) == '\0') {
                if (s != ms->srcEnd) s = nullptr;
                break;
            }
            goto dflt;
        case kEsc:
            switch (*(p + 1)) {
                case 'b':
                    s = matchBalance(ms, s, p + 2);
                    if (s) {
                        // Skips '%', 'b' and the two delimiters.
                        p += 4;
                        goto init;
                    }
                    break;
                case 'f': {
                    p += 2;
                    if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                    const char* ep = classEnd(ms, p);
                    // The start of the subject counts as preceded by a zero, and at the end *s
                    // reads the zero that Lua keeps after a string. So in "cat" %f[%a] fits before
                    // the 'c' and %f[%A] after the 't'.
                    int previous = s == ms->srcInit ? '\0' : uc(*(s - 1));
                    if (matchBracketClass(ms, previous, p, ep - 1) || !matchBracketClass(ms, uc(*s), p, ep - 1)) {
                        s = nullptr;
                        break;
                    }
                    p = ep;
                    goto init;
                }
                default:
                    if (isDigit(uc(*(p + 1)))) {
                        s = matchCapture(ms, s, uc(*(p + 1)));
                        if (s) {
                            p += 2;
                            goto init;
                        }
                        break;
                    }
                    goto dflt;
            }
            break;
        case '\0': break;
        default:
        dflt : {
            const char* ep = classEnd(ms, p);
            // `m` stays false at the end of the subject, but the item may still succeed there:
            // '*', '?' and '-' accept no characters at all.
            bool m = s < ms->srcEnd && singleMatch(ms, uc(*s), p, ep);
            switch (*ep) {
                case '?': {
                    const char* res;
                    // The optional character is used first; if the rest then fails, the loop
                    // carries on from the same s without it.
                    if (m && (res = match(ms, s + 1, ep + 1)) != nullptr) {
                        s = res;
                        break;
                    }
                    p = ep + 1;
                    goto init;
                }
                case '*': s = maxExpand(ms, s, p, ep); break;
                // One character is already known to fit, so '+' is '*' started one character
                // later.
                case '+': s = m ? maxExpand(ms, s + 1, p, ep) : nullptr; break;
                case '-': s = minExpand(ms, s, p, ep); break;
                default:
                    if (!m) {
                        s = nullptr;
                        break;
                    }
                    s++;
                    p = ep;
                    goto init;
            }
            break;
        }
    }
    ms->depth--;
    return s;
}

// Index 0 with no captures at all means the whole match, which is why %1 works in a gsub
// replacement whose pattern has no parentheses. Position captures are pushed as numbers counted
// from 1.
void pushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
    if (i >= ms->level) {
        if (i == 0)
            lua_pushlstring(ms->L, s, size_t(e - s));
        else
            luaL_error(ms->L, "invalid capture index");
    } else {
        ptrdiff_t l = ms->capture[i].len;
        if (l == kCapUnfinished) luaL_error(ms->L, "unfinished capture");
        if (l == kCapPosition)
            lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
        else
            lua_pushlstring(ms->L, ms->capture[i].init, size_t(l));
    }
}

// A null `s` asks for the explicit captures alone. findAux uses that for find, which has already
// pushed the start and end.
int pushCaptures(MatchState* ms, const char* s, const char* e) {
    int n = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, n, "too many captures");
    for (int i = 0; i < n; i++) pushOneCapture(ms, i, s, e);
    return n;
}

const Meter* meterOf(lua_State* L) { return static_cast<const Meter*>(lua_touserdata(L, lua_upvalueindex(1))); }

// A start position as the library reads it: negative counts from the end, clamped to the string.
size_t startAt(lua_State* L, int arg, size_t len) {
    // In a string of 5 characters, 1 gives offset 0, -2 gives 3, 0 gives 0 and 9 gives 5.
    lua_Integer init = luaL_optinteger(L, arg, 1);
    if (init < 0)
        init += lua_Integer(len);
    else
        init--;
    if (init < 0) init = 0;
    if (size_t(init) > len) init = lua_Integer(len);
    return size_t(init);
}

// Plain search that counts the characters it compares.
const char* plainFind(MatchState* ms, const char* s, size_t l1, const char* p, size_t l2) {
    if (l2 == 0) return s;
    if (l2 > l1) return nullptr;
    // One past the last start where the text still fits: lengths 10 and 3 give offsets 0 to 7.
    const char* end = s + (l1 - l2) + 1;
    while (s < end) {
        const void* hit = std::memchr(s, p[0], size_t(end - s));
        // memchr and the comparison below are cheap per byte, so they are charged per 64 and per
        // 16 bytes, plus one step so that each round costs something.
        step(ms, 1 + int64_t(size_t(static_cast<const char*>(hit ? hit : end) - s) / 64));
        if (!hit) return nullptr;
        s = static_cast<const char*>(hit);
        size_t i = 1;
        while (i < l2 && s[i] == p[i]) i++;
        step(ms, 1 + int64_t(i / 16));
        if (i == l2) return s;
        s++;
    }
    return nullptr;
}

int findAux(lua_State* L, bool find) {
    size_t l1, l2;
    const char* s = luaL_checklstring(L, 1, &l1);
    const char* p = luaL_checklstring(L, 2, &l2);
    size_t init = startAt(L, 3, l1);
    MatchState ms;
    initState(ms, L, meterOf(L), s, l1);
    // The plain search is taken on request or when the pattern has no special characters, where
    // both ways would find the same text.
    if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
        const char* s2 = plainFind(&ms, s + init, l1 - init, p, l2);
        settle(&ms);
        if (s2) {
            // The end is inclusive: "ll" in "hello" is found at offset 2 and gives 3 and 4.
            lua_pushinteger(L, s2 - s + 1);
            lua_pushinteger(L, lua_Integer(s2 - s + l2));
            return 2;
        }
    } else {
        bool anchor = *p == '^';
        if (anchor) p++;
        const char* s1 = s + init;
        // The position at the very end is tried too, since a pattern may match the empty string
        // there. An anchored pattern gets a single try.
        do {
            ms.level = 0;
            ms.depth = 0;
            const char* res = match(&ms, s1, p);
            if (res) {
                settle(&ms);
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);
                    lua_pushinteger(L, res - s);
                    return pushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return pushCaptures(&ms, s1, res);
            }
        } while (s1++ < ms.srcEnd && !anchor);
        settle(&ms);
    }
    lua_pushnil(L);
    return 1;
}

int strFind(lua_State* L) { return findAux(L, true); }
int strMatch(lua_State* L) { return findAux(L, false); }

// Upvalues: the meter, the subject, the pattern, the next start offset.
int gmatchAux(lua_State* L) {
    size_t ls, lp;
    const char* s = lua_tolstring(L, lua_upvalueindex(2), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(3), &lp);
    (void)lp;
    MatchState ms;
    initState(ms, L, meterOf(L), s, ls);
    // There is no anchor handling here, so a leading '^' reaches match() and is compared as an
    // ordinary character.
    for (const char* src = s + size_t(lua_tointeger(L, lua_upvalueindex(4))); src <= ms.srcEnd; src++) {
        ms.level = 0;
        ms.depth = 0;
        const char* e = match(&ms, src, p);
        if (e) {
            // Without the extra one an empty match would be found again at the same place without
            // end. After an empty match at the end of a 3-character subject the offset is 4, past
            // srcEnd, and the next call returns nothing.
            lua_Integer next = e - s;
            if (e == src) next++;  // an empty match moves on by one
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(4));
            settle(&ms);
            return pushCaptures(&ms, src, e);
        }
    }
    settle(&ms);
    return 0;
}

int strGmatch(lua_State* L) {
    // The checks also turn numbers into strings in place, so gmatchAux finds real strings in its
    // upvalues and the pointers it takes stay valid.
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    // The meter goes below the two strings so that it becomes upvalue 1, where meterOf looks for
    // it.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatchAux, 4);
    return 1;
}

// Expands a replacement string: %0 is the whole match, %1 to %9 are captures, and '%' before
// another character yields that character.
void addString(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    size_t l;
    const char* news = lua_tolstring(ms->L, 3, &l);
    for (size_t i = 0; i < l; i++) {
        step(ms);
        if (news[i] != kEsc) {
            luaL_addchar(b, news[i]);
        } else {
            i++;  // the escape; a '%' at the very end adds the string's terminating zero
            if (!isDigit(uc(news[i]))) {
                luaL_addchar(b, news[i]);
            } else if (news[i] == '0') {
                luaL_addlstring(b, s, size_t(e - s));
            } else {
                pushOneCapture(ms, news[i] - '1', s, e);
                luaL_addvalue(b);
            }
        }
    }
}

void addValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
        case LUA_TNUMBER:
        case LUA_TSTRING: addString(ms, b, s, e); return;
        case LUA_TFUNCTION: {
            lua_pushvalue(L, 3);
            int n = pushCaptures(ms, s, e);
            settle(ms);  // the script's function runs under its own count
            lua_call(L, n, 1);
            ms->left = ms->meter->allowance(L);
            break;
        }
        case LUA_TTABLE:
            // The table is looked up by the first capture, or by the whole match when there are
            // none.
            pushOneCapture(ms, 0, s, e);
            lua_gettable(L, 3);
            ms->left = ms->meter->allowance(L);
            break;
    }
    // Nil or false from the function or table means "leave this match as it was"; the match still
    // counts in gsub's second result.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, size_t(e - s));  // keep the original text
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int strGsub(lua_State* L) {
    size_t srcl;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checkstring(L, 2);
    int tr = lua_type(L, 3);
    // The default limit allows for an empty match before each character and one at the end: 4 for
    // "abc".
    lua_Integer maxS = luaL_optinteger(L, 4, lua_Integer(srcl) + 1);
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    bool anchor = *p == '^';
    if (anchor) p++;
    MatchState ms;
    initState(ms, L, meterOf(L), src, srcl);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    lua_Integer n = 0;
    while (n < maxS) {
        ms.level = 0;
        ms.depth = 0;
        const char* e = match(&ms, src, p);
        if (e) {
            n++;
            addValue(&ms, &b, src, e);
        }
        // After an empty match, or none, one character is copied and the search moves on, so the
        // loop ends even for a pattern that matches nothing but the empty string.
        if (e && e > src) {
            src = e;
        } else if (src < ms.srcEnd) {
            step(&ms);
            luaL_addchar(&b, *src++);
        } else {
            break;
        }
        if (anchor) break;
    }
    settle(&ms);
    // Whatever follows the last position tried is copied unchanged, which matters when the limit
    // or the anchor ended the loop early.
    luaL_addlstring(&b, src, size_t(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

}  // namespace

void install(lua_State* L, const Meter* meter) {
    lua_getglobal(L, LUA_STRLIBNAME);
    // A state without a string table is left alone.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const std::pair<const char*, lua_CFunction> fns[] = {
        {"find", strFind}, {"match", strMatch}, {"gmatch", strGmatch}, {"gsub", strGsub}};
    for (const auto& [name, fn] : fns) {
        // The meter travels as upvalue 1 of each function; Lua does not own it or free it.
        lua_pushlightuserdata(L, const_cast<Meter*>(meter));
        lua_pushcclosure(L, fn, 1);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

}  // namespace lua_patterns
