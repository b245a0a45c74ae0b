// The script host against hostile scripts: metamethods on the globals that the host's own reads
// and writes run into, pattern matching that backtracks without end (and the matcher's Lua 5.1
// semantics, against the library's own), and the caps on what game functions make.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LuaPatterns.h"
#include "ModchartState.h"
#include "Note.h"
#include "PlayState.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxTween.h"
#include "ScriptHostFixture.h"
#include "game_common/GameTestSupport.h"
#include "gfx/Window.h"

namespace {

namespace fs = std::filesystem;
using eng::Value;
using script_test::Box;

// Feeds hostile and ordinary Lua scripts to the script host and checks what it stops and what it
// lets through. A test hands script text to start(), drives it with call() or playFrames(), then
// reads globals back with get() or looks at the recorded boxes. A stopped script shows as one
// error box and a null ModchartState::state(), while a script that merely hits a cap gets a Lua
// error it can catch. The pattern comparison needs no host: it runs one chunk in two bare Lua
// states and compares the texts they return.
class ScriptBounds : public script_test::ScriptHostTest {};

// [SECTION] Sandbox

// What the play screen does with its script each frame, in its order.
void playFrames(ModchartState& host, int frames) {
    // The state is checked at the top of each frame only. When a script is stopped halfway through
    // a frame, the remaining reads and writes of that frame still reach the host, so they must
    // cope with a closed state.
    for (int i = 0; i < frames && ModchartState::state(); ++i) {
        host.setVar("songPos", Value(i * 16.0));
        host.setVar("hudZoom", Value(1.0));
        host.executeState("update", {Value(1.0 / 60)});
        host.getVar("cameraAngle", "float");
        host.getVar("followXOffset", "float");
        host.getVar("showOnlyStrums", "bool");
        host.setVar("curBeat", Value(i));
        host.executeState("beatHit", {Value(i)});
    }
}

// [SECTION] The host's own reads and writes

TEST_F(ScriptBounds, MetamethodsOnTheGlobalsCannotHangOrEscapeTheHost) {
    // One script for the host to survive, with the point at which it is expected to fail: during
    // start-up or at a later call or frame.
    struct Case {
        const char* what;
        const char* script;
        bool starts;  // the start-up's own writes get through
    };
    // Lua calls __index when a missing global is read and __newindex when a missing one is
    // assigned. A start-up that writes new globals therefore runs into the __newindex scripts at
    // once, while the __index ones get through and fail on a later read. The pcall variant catches
    // the error of each inner loop and begins another, so a host whose stop could be caught would
    // be held for a hundred rounds. In the last script the new global table has no "start", so
    // looking that name up there already enters the endless function.
    const Case cases[] = {
        {"endless __index", "function start() end\nsetmetatable(_G, {__index = function() while true do end end})",
         true},
        {"endless __index behind pcall",
         "function start() end\nsetmetatable(_G, {__index = function() for i = 1, 100 do pcall(function() while true "
         "do end end) end end})",
         true},
        {"raising __index", "function start() end\nsetmetatable(_G, {__index = function(t, k) error('no ' .. k) end})",
         true},
        {"endless __newindex",
         "function start() end\nsetmetatable(_G, {__newindex = function() while true do end end})", false},
        {"raising __newindex", "function start() end\nsetmetatable(_G, {__newindex = function() error('ro') end})",
         false},
        {"allocating __newindex",
         "function start() end\nsetmetatable(_G, {__newindex = function() local t = {} for i = 1, 1e9 do t[i] = "
         "{} end end})",
         false},
        {"replaced environment",
         "function start() end\nsetfenv(0, setmetatable({}, {__index = function() while true do end end}))", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is set up once for the whole test, not once per case, so boxes of the
        // previous script have to go before the count below can mean anything.
        boxes.clear();
        // Lua reports errors by unwinding the stack. A metamethod that raises during a read or
        // write made by the host, outside any script call, must still end as a reported error and
        // not leave the host as an exception.
        EXPECT_NO_THROW({
            if (start(c.script)) {
                // Both branches check the flag, so a script that fails earlier than expected is
                // noticed just like one that fails later.
                EXPECT_TRUE(c.starts);
                call("start");
                playFrames(*host, 3);
            } else {
                EXPECT_FALSE(c.starts);
            }
        });
        // Exactly one box, even though up to three frames were requested: an error is reported
        // once and the script is then finished. This is an ASSERT because the next lines index the
        // first box.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Velk Engine Modcharts");
        // rfind with position 0 can match only at the beginning, so this is a prefix test; the
        // rest of the message may vary.
        EXPECT_EQ(boxes[0].text.rfind("LUA ERROR:\n", 0), 0u) << boxes[0].text;
        EXPECT_EQ(ModchartState::state(), nullptr);
        // After a refused start the pointer is null. Otherwise die() runs on a host whose state
        // has already been closed, which it has to accept.
        if (host) host->die();
        host = nullptr;
    }
}

// The counterpart of the test above: metatables on _G and the environment functions remain
// available to scripts, and a host that simply forbade them would fail here. The __index function
// returns nil for names missing from defaults, so the host's reads of unset globals go through it
// without harm.
TEST_F(ScriptBounds, HarmlessMetamethodsAndEnvironmentsStillPlay) {
    ASSERT_TRUE(start(R"(
local defaults = {bonus = 3}
setmetatable(_G, {__index = function(t, k) return defaults[k] end})
frames = 0
function update() frames = frames + bonus end
local env = getfenv(1)
ok = type(setfenv) == "function" and env == _G
)"));
    playFrames(*host, 4);
    // "bonus" is never assigned as a global, so each of the four updates fetches 3 through
    // __index: 4 * 3 = 12.
    EXPECT_EQ(get("frames", "float"), Value(12.0));
    EXPECT_EQ(get("bonus", "float"), Value(3.0));  // read through __index, as the script sees it
    EXPECT_EQ(get("ok", "bool"), Value(true));
    EXPECT_TRUE(boxes.empty());
}

// [SECTION] Pattern matching

// Runs `code` (which returns one text) in a plain state with the library's own string functions,
// or with the counting matcher in their place.
std::string runPatterns(const std::string& code, bool counted) {
    // The first function always answers 2^60 and the second does nothing, so this meter does not
    // run out and the comparison sees only matching behaviour. It is static because install() is
    // given its address and the patterns run later, inside lua_pcall.
    static const lua_patterns::Meter unlimited{[](lua_State*) -> int64_t { return int64_t(1) << 60; },
                                               [](lua_State*, int64_t, bool) {}};
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // This has to follow luaL_openlibs, which fills the string table; in the other order the
    // library's functions would overwrite the replacements.
    if (counted) lua_patterns::install(L, &unlimited);
    std::string out;
    // A failed load and a failed run both leave their message on top of the stack, where the
    // result of a successful run would be, so index -1 serves all outcomes. The prefix lets the
    // caller tell a broken harness from a result.
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        out = std::string("harness failed: ") + lua_tostring(L, -1);
    else
        out = lua_tostring(L, -1);
    // The text belongs to the Lua state and is freed with it, so it must have been copied into out
    // before this call.
    lua_close(L);
    return out;
}

// The chunk turns every call into one labelled line, either "ok" with the type and value of each
// result or "err" with the message, so that errors are compared as strictly as matches. run()
// calls the function twice, the second time just to count the results, because the length of a
// table with nil in it is not reliable. The position in front of an error message is cut off since
// it says nothing about matching. gm() gives up after 41 matches, so an iterator that fails to
// advance on an empty match cannot loop forever.
const char* kPatternHarness = R"lua(
local out = {}
local function ser(n, t)
  local parts = {}
  for i = 1, n do parts[#parts + 1] = type(t[i]) .. ":" .. tostring(t[i]) end
  return table.concat(parts, ",")
end
local function run(label, f, ...)
  local r = {pcall(f, ...)}
  local n = select("#", pcall(f, ...))
  local line
  if r[1] then
    line = "ok " .. ser(n - 1, {select(2, unpack(r, 1, n))})
  else
    -- the message without where it was raised
    line = "err " .. tostring(r[2]):gsub("^[^:]*:%d+: ", "")
  end
  out[#out + 1] = label .. " => " .. line
end
local function gm(s, p)
  local rows, k = {}, 0
  for a, b, c in string.gmatch(s, p) do
    k = k + 1
    rows[#rows + 1] = tostring(a) .. "/" .. tostring(b) .. "/" .. tostring(c)
    if k > 40 then break end
  end
  return table.concat(rows, "|")
end
local subjects = {"hello world", "", "aaa", "aaab", "  trim me  ", "THE (quick) fox", "f(a(b)c)d", "x=1, y=22",
  "a,b,,c", "0x1F", "a.b+c", "\0a\0b", "\200\201z", "abab", "a$b", "((a)", "tab\there", "one two  three"}
local patterns = {"o w", "l+", "^h", "^e", "o$", "", "^$", "$", "a$", "$b", "(b)(c)", "()l()", "%((%a+)%)", "%b()",
  "%f[%a]%a+", "%f[%w]%w+%f[%W]", "%f[%z]", "%f[^%z]", "[^%s]+", "(%w+)=(%w+)", "a-b", "^%s*(.-)%s*$", "[a-", "%",
  "(()", "%1", "(ab)%1", "(a)%2", "[]]", "[a-]", "[%^]", "%z", "[%a-z]+", ".-l", "([^,]*)", "%%d", "a?a?a?aaa",
  "^0[xX](%x+)$", "%u%l+", "%c", "%p", "[%w_]+", "(a)(b)(c?)", "[\200-\255]+", "%bxy", "%b", "[%", "(a", "a)",
  "[^]]", "%d+%.?%d*", "(h)(e)(l)(l)(o)", "%s+", "%S+", "[%d%l]", "a*", "a-", ".", "(.-)%s", "%x%x"}
for _, s in ipairs(subjects) do
  for _, p in ipairs(patterns) do
    local tag = string.format("%q %q", s, p)
    run("find " .. tag, string.find, s, p)
    run("match " .. tag, string.match, s, p)
    run("gmatch " .. tag, gm, s, p)
    run("gsub " .. tag, string.gsub, s, p, "<%0>")
  end
end
-- Start positions, plain finds, replacement kinds and counts.
for _, init in ipairs({-100, -3, -1, 0, 1, 2, 3.7, 11, 12, 50}) do
  run("find init " .. init, string.find, "hello world", "o", init)
  run("find empty init " .. init, string.find, "hello world", "", init)
  run("match init " .. init, string.match, "hello world", "(%a+)", init)
  run("plain init " .. init, string.find, "a.b.c", ".", init, true)
  run("anchored init " .. init, string.find, "hello world", "^w", init)
end
run("plain specials", string.find, "a+b(c", "+b(", 1, true)
run("plain long", string.find, string.rep("ab", 100) .. "abc", "abc", 1, true)
run("plain absent", string.find, "aaaa", "aab", 1, true)
run("number subject", string.find, 12345, 34)
run("bad subject", string.find, nil, "x")
local repls = {"[%1]", "%%", "%0%0", "%2", "%q", "x%", "%", 7, {h = "H", l = false, o = 1}, {},
  function(c) return c:upper() .. "!" end, function() return nil end, function() return false end,
  function() return {} end, function(c) return 2.5 end, true}
for i, r in ipairs(repls) do
  run("gsub repl " .. i, string.gsub, "hello", "(%w)", r)
  run("gsub whole repl " .. i, string.gsub, "hello", "%w", r)
  run("gsub position repl " .. i, string.gsub, "hi", "()", r)
end
for _, n in ipairs({-1, 0, 1, 2, 2.5, 100}) do run("gsub max " .. n, string.gsub, "hello", "l", "L", n) end
run("gsub anchored", string.gsub, "aaa", "^a", "X")
run("gsub empty", string.gsub, "abc", "", "-")
run("gsub star", string.gsub, "abc", "x*", "-")
run("gsub no repl", string.gsub, "abc", "b")
run("method find", function() return ("method"):find("t(h)") end)
run("method gsub", function() return ("a b"):gsub("%s", "_") end)
run("gmatch anchor", gm, "^a^a", "^a")
run("gmatch positions", gm, "one two", "()%a+()")
run("gmatch empty", gm, "abc", "")
run("gmatch bad", gm, "abc", "(")
run("too many captures", string.find, "x", string.rep("()", 33))
run("32 captures", string.find, "x", string.rep("()", 32))
run("deep pattern", string.find, string.rep("x", 300), string.rep("x?", 300))
run("deep but fine", string.find, string.rep("x", 150), string.rep("x?", 150))
run("unfinished capture in repl", string.gsub, "abc", "(b", "%1")
run("position capture value", string.match, "hello", "()ll()")
return table.concat(out, "\n")
)lua";

TEST(LuaPatterns, MatchTheLibrarysOwnResults) {
    const std::string native = runPatterns(kPatternHarness, false);
    const std::string counted = runPatterns(kPatternHarness, true);
    // Only the library's run is checked for a harness failure; if the other run fails, its message
    // differs from the expected lines and is reported below.
    ASSERT_EQ(native.rfind("harness failed", 0), std::string::npos) << native;
    std::istringstream a(native), b(counted);
    std::string la, lb;
    int lines = 0, differ = 0;
    while (std::getline(a, la)) {
        ++lines;
        // When the matcher's text is shorter, each remaining library line is compared with this
        // placeholder and counts as a difference.
        if (!std::getline(b, lb)) lb = "(missing)";
        // The counter goes up on every difference but only the first 20 are printed, so a broken
        // matcher does not flood the log while the total below stays right.
        if (la != lb && ++differ <= 20) ADD_FAILURE() << "library: " << la << "\nmatcher: " << lb;
    }
    EXPECT_EQ(differ, 0) << "of " << lines << " results";
    // Two empty texts would agree perfectly, so the comparison needs a lower bound on its size to
    // prove anything.
    EXPECT_GT(lines, 2500);
}

TEST_F(ScriptBounds, BacktrackingPatternsAreStoppedByTheBudget) {
    // Each entry point that takes a pattern is tried on its own. The method form s:find reaches
    // its function through the metatable of strings rather than through the global table, so the
    // replacement must be visible there as well.
    const char* calls[] = {
        "string.find(s, p)",      "string.match(s, p)", "for x in string.gmatch(s, p) do end",
        "string.gsub(s, p, 'x')", "s:find(p)",
    };
    for (const char* c : calls) {
        SCOPED_TRACE(c);
        boxes.clear();
        // 2^24 ways to split the subject, each tried before the missing "b" fails it.
        std::string script =
            "local s, p = string.rep('a', 24), string.rep('a*', 24) .. 'b'\n"
            "function start() for i = 1, 20 do pcall(function() " +
            std::string(c) + " end) end survived = 1 end";
        // The chunk itself just builds two strings and defines start(), so it has to load
        // normally; the costly matching begins with the call.
        ASSERT_TRUE(start(script));
        call("start");
        // The script wraps each of its 20 attempts in pcall, so a stop that pcall could swallow
        // would produce no box here.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.rfind("LUA ERROR:\n", 0), 0u) << boxes[0].text;
        // The cause is checked too, because another failure of the same pattern, such as a
        // complexity limit, would also produce an error box.
        EXPECT_NE(boxes[0].text.find("instruction budget"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(ModchartState::state(), nullptr);
        host = nullptr;
    }
}

// Guards against a meter that charges too much. The subject is 2000 * 5 = 10000 characters long,
// and walking it twice plus one plain find must fit in the fixture's 2,000,000.
TEST_F(ScriptBounds, OrdinaryPatternWorkStaysWithinTheBudget) {
    ASSERT_TRUE(start(R"(
function start()
  local s = string.rep("word ", 2000)
  n = 0
  for w in s:gmatch("%a+") do n = n + 1 end
  r = select(2, s:gsub("o", "0"))
  at = s:find("word", 9000, true)
end)"));
    call("start");
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    EXPECT_EQ(get("n", "float"), Value(2000.0));
    EXPECT_EQ(get("r", "float"), Value(2000.0));
    // Words start at positions 1, 6, 11 and so on, and the first such position at or after 9000 is
    // 1800 * 5 + 1 = 9001.
    EXPECT_EQ(get("at", "float"), Value(9001.0));
}

// [SECTION] Caps on what game functions make

TEST_F(ScriptBounds, LiveScriptTweensAreCapped) {
    // i % 8 keeps the index within the fixture's eight receptors, so the cap is the one reason for
    // a call to fail. The loop must ask for more tweens than kMaxLiveTweens, or no message is ever
    // stored.
    ASSERT_TRUE(start(R"(
function start()
  failed, message = 0, ""
  for i = 1, 3000 do
    local ok, err = pcall(tweenPos, i % 8, i, i, 1, "")
    if not ok then failed = failed + 1 message = err end
  end
end
function again() ok = pcall(tweenAngle, 1, 45, 0.5, "") end)"));
    call("start");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ModchartState::liveTweens(), ModchartState::kMaxLiveTweens);
    // The host's own count and the tween manager must agree, which shows that a refused call
    // leaves no tween behind.
    EXPECT_EQ(FlxTween::globalManager->size(), ModchartState::kMaxLiveTweens);
    EXPECT_EQ(get("failed", "float"), Value(double(3000 - ModchartState::kMaxLiveTweens)));
    EXPECT_NE(get("message").asString().find("too many script tweens"), std::string::npos) << get("message").asString();
    // Once they have ended there is room again.
    for (int i = 0; i < 70; ++i) FlxTween::globalManager->update(1.0 / 60);
    // 70 steps of 1/60 add up to about 1.17, more than the 1 that each tween was given.
    EXPECT_EQ(ModchartState::liveTweens(), 0u);
    call("again");
    EXPECT_EQ(get("ok", "bool"), Value(true));
    EXPECT_EQ(ModchartState::liveTweens(), 1u);
    // A screen switch clears them without their completions.
    FlxTween::globalManager->clear();
    // The count has to drop here as well. If it were lowered by completions alone, cleared tweens
    // would use up room for good.
    EXPECT_EQ(ModchartState::liveTweens(), 0u);
}

TEST_F(ScriptBounds, LiveScriptSpritesAreCapped) {
    // The path must equal the one start() builds, "lua-" plus the test's name in lower case, so
    // renaming the test means changing it here too. The image has to be in place before the script
    // asks for it.
    fs::create_directories("assets/data/lua-livescriptspritesarecapped");
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surf, nullptr);
    // IMG_SavePNG returns 0 on success. The surface is freed right after, since the script works
    // from the file.
    ASSERT_EQ(IMG_SavePNG(surf, "assets/data/lua-livescriptspritesarecapped/dot.png"), 0);
    SDL_FreeSurface(surf);
    ASSERT_TRUE(start(R"(
function start()
  made, message = 0, ""
  for i = 1, 100 do
    local ok, err = pcall(makeSprite, "dot", "s" .. i, false)
    if ok then made = made + 1 else message = err end
  end
end)"));
    call("start");
    EXPECT_TRUE(boxes.empty());
    // Every sprite gets a name of its own, "s1" to "s100", so the cap is reached by new sprites
    // and not blurred by reused names. This needs kMaxLiveSprites to stay below 100.
    EXPECT_EQ(get("made", "float"), Value(double(ModchartState::kMaxLiveSprites)));
    EXPECT_NE(get("message").asString().find("too many script sprites"), std::string::npos)
        << get("message").asString();
}

}  // namespace
