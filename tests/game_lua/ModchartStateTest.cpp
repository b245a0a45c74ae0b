// The script host against a minimal play screen: sandbox, start-up order, error boxes, the
// dispatcher's conversions, globals, events and tweens.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LuaValues.h"
#include "ModchartState.h"
#include "Note.h"
#include "PlaySession.h"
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

// Names the suite; the tests share the base fixture's helpers. start() loads a script and gives
// null if that fails, call() sends it an event, get() reads one of its globals converted to the
// named type, and boxes collects the error boxes for inspection.
class ModchartTest : public script_test::ScriptHostTest {};

// [SECTION] Sandbox

TEST_F(ModchartTest, OnlySafeLibrariesAreOpen) {
    // Each group is folded into one boolean, so a single library left open turns closed false and
    // a single missing function turns open false. The second group guards against a sandbox that
    // shuts out too much.
    ASSERT_TRUE(start(R"(
function start()
  closed = io == nil and os.execute == nil and os.exit == nil and os.getenv == nil and os.remove == nil
    and require == nil and package == nil and debug == nil and jit == nil and ffi == nil
    and dofile == nil and loadfile == nil and load == nil and loadstring == nil and string.dump == nil
  open = type(os.time()) == "number" and type(os.clock()) == "number" and type(os.date()) == "string"
    and bit.band(6, 3) == 2 and math.floor(2.5) == 2 and table.concat({"a", "b"}) == "ab"
    and string.upper("x") == "X"
end)"));
    call("start", {Value(folder)});
    EXPECT_EQ(get("closed", "bool"), Value(true));
    EXPECT_EQ(get("open", "bool"), Value(true));
    EXPECT_TRUE(boxes.empty());
}

// With the functions gone, each try fails as an ordinary Lua error on a nil value, which pcall
// catches. The script therefore reaches the end of its loop with failed at 5, and the host neither
// shows a box nor closes.
TEST_F(ModchartTest, ForbiddenCallsFailSafelyAndTheScriptGoesOn) {
    ASSERT_TRUE(start(R"(
function start()
  local tries = {
    function() return io.open("/etc/passwd") end,
    function() return os.execute("true") end,
    function() return require("ffi") end,
    function() return loadstring("\27LJ\2") end,
    function() return string.dump(start) end,
  }
  failed = 0
  for _, f in ipairs(tries) do
    if not pcall(f) then failed = failed + 1 end
  end
end)"));
    call("start");
    EXPECT_EQ(get("failed", "float"), Value(5.0));
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(ModchartState::state(), nullptr);
}

TEST_F(ModchartTest, BytecodeFileIsRefusedAsACompileError) {
    // The length of 6 is given because the text holds zero bytes; built from the bare literal, the
    // string would stop at the first of them, after 4 bytes.
    EXPECT_EQ(start(std::string("\x1bLJ\x02\x00\x00", 6)), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Velk Engine Modcharts");
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with this prefix.
    EXPECT_EQ(boxes[0].text.rfind("LUA COMPILE ERROR:\n", 0), 0u) << boxes[0].text;
    EXPECT_EQ(ModchartState::state(), nullptr);
}

TEST_F(ModchartTest, RunawayScriptsAreStoppedEvenInsidePcall) {
    struct Case {
        const char* what;
        const char* script;
        const char* box;
    };
    // A loop at the top level never finishes loading and so counts as a compile error; the others
    // load and are stopped during the event. The two pcall rows show that catching the stop does
    // not help: were it an ordinary error, the script would go on to the next round and in the end
    // set survived.
    const Case cases[] = {
        {"top level", "while true do end", "LUA COMPILE ERROR:\n"},
        {"event", "function start() while true do end end", "LUA ERROR:\n"},
        {"pcall", "function start() for i = 1, 300 do pcall(function() while true do end end) end survived = 1 end",
         "LUA ERROR:\n"},
        {"memory", "function start() local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 4096) .. i end end",
         "LUA ERROR:\n"},
        {"memory in pcall",
         "function start() for k = 1, 50 do pcall(function() local t = {} for i = 1, 1e9 do t[i] = string.rep('y', "
         "4096) .. i end end) end survived = 1 end",
         "LUA ERROR:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The boxes of the row before would otherwise break the count of exactly one.
        boxes.clear();
        // The top-level row gets no host from start(), so the event is sent only in the other
        // rows.
        if (start(c.script)) call("start");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.rfind(c.box, 0), 0u) << boxes[0].text;
        // The host is closed: later calls do nothing.
        EXPECT_EQ(ModchartState::state(), nullptr);
        call("start");
        EXPECT_EQ(get("survived"), Value());
        EXPECT_EQ(boxes.size(), 1u);
    }
}

// [SECTION] Start-up order and error boxes

TEST_F(ModchartTest, TopLevelSeesNoGlobalsAndGameFunctionsFailThere) {
    // The chunk runs before the globals are set, so difficulty is nil there; once start() has
    // returned, the same name reads 1.
    ASSERT_TRUE(start("sawDifficulty = difficulty ~= nil\nfunction start() end"));
    EXPECT_EQ(get("sawDifficulty", "bool"), Value(false));
    EXPECT_EQ(get("difficulty", "float"), Value(1.0));

    host->die();
    host = nullptr;
    // Game functions are put in after the chunk as well, so this is a call of a nil value. It ends
    // as a compile error whose text mentions nil, and the health keeps its value of 1.
    EXPECT_EQ(start("setHealth(2)"), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Velk Engine Modcharts");
    EXPECT_NE(boxes[0].text.find("LUA COMPILE ERROR:\n"), std::string::npos);
    EXPECT_NE(boxes[0].text.find("nil"), std::string::npos) << boxes[0].text;
    EXPECT_DOUBLE_EQ(ps->health, 1.0);
}

TEST_F(ModchartTest, SyntaxErrorShowsTheCompileBoxWithTheMessage) {
    EXPECT_EQ(start("function start( end"), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("LUA COMPILE ERROR:\n", 0), 0u);
    // The message carries the script's file name, which tells a modder where to look.
    EXPECT_NE(boxes[0].text.find("modchart.lua"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(ModchartState::state(), nullptr);
}

TEST_F(ModchartTest, RuntimeErrorsAreSilentUnlessTheChunkLeftAResult) {
    // None of three cases opens a box here: a handler that raises, an event without a handler, and
    // a handler that returns a value. The host stays open as well.
    ASSERT_TRUE(start("function update() error('boom') end\nfunction beatHit() return 'x' end"));
    call("update", {Value(0.016)});
    call("stepHit", {Value(1.0)});  // not defined
    call("beatHit", {Value(1.0)});
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(ModchartState::state(), nullptr);
    host->die();
    host = nullptr;

    // The same failing handler, but the chunk now ends in return 1. That leftover result is what
    // makes the error visible: the box appears and the host closes.
    ASSERT_TRUE(start("function update() error('boom') end\nreturn 1"));
    call("update", {Value(0.016)});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Velk Engine Modcharts");
    EXPECT_EQ(boxes[0].text.rfind("LUA ERROR:\n", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("boom"), std::string::npos);
    EXPECT_EQ(ModchartState::state(), nullptr);
    // The host object outlives its closed Lua state. Reads then give null, writes are dropped and
    // a further die() must be harmless, so callers need not ask first whether the script is still
    // running.
    EXPECT_EQ(host->getVar("difficulty", "float"), Value());
    host->setVar("x", Value(1));  // does nothing
    host->die();
}

// [SECTION] Globals

TEST_F(ModchartTest, StartGlobalsAreNumbers) {
    // These three values are set before start() because the globals are filled in while the host
    // starts.
    FlxG::save->data.set("scrollSpeed", Value(1));
    FlxG::save->data.set("downscroll", Value(true));
    ps->camHUD->setZoom(0.9);
    // The script collects the names of globals that are not numbers, so a failure prints the
    // culprits instead of a bare false. A missing global is nil and is listed too.
    ASSERT_TRUE(start(R"(
function start()
  kinds = ""
  for _, n in ipairs({"difficulty", "bpm", "scrollspeed", "fpsCap", "downscroll", "flashing", "distractions",
      "curStep", "curBeat", "crochet", "safeZoneOffset", "hudZoom", "cameraZoom", "cameraAngle", "camHudAngle",
      "followXOffset", "followYOffset", "showOnlyStrums", "strumLine1Visible", "strumLine2Visible",
      "screenWidth", "screenHeight", "windowWidth", "windowHeight", "hudWidth", "hudHeight", "mustHit",
      "strumLineY"}) do
    if type(_G[n]) ~= "number" then kinds = kinds .. n .. " " end
  end
end)"));
    call("start");
    EXPECT_EQ(get("kinds"), Value(""));
    EXPECT_EQ(get("crochet", "float"), Value(150.0));
    // The saved scrollSpeed of 1 set above does not show up here; the script sees 2.5.
    EXPECT_EQ(get("scrollspeed", "float"), Value(2.5));
    // The saved true arrives as the number 1. In Lua a boolean never equals a number, so scripts
    // that compare with 1 depend on this.
    EXPECT_EQ(get("downscroll", "float"), Value(1.0));
    EXPECT_EQ(get("fpsCap", "float"), Value(0.0));
    EXPECT_EQ(get("hudZoom", "float"), Value(0.9));
    EXPECT_EQ(get("windowWidth", "float"), get("screenWidth", "float"));
    EXPECT_EQ(get("strumLineY", "float"), Value(50.0));
    for (int i = 0; i < 8; ++i) {
        std::string b = "defaultStrum" + std::to_string(i);
        // Receptor positions are cut to whole numbers: for i = 3, 100.7 + 330 = 430.7 becomes 430.
        EXPECT_EQ(get(b + "X", "float"), Value(std::floor(100.7 + 110 * i)));
        EXPECT_EQ(get(b + "Y", "float"), Value(50.0));
        EXPECT_EQ(get(b + "Angle", "float"), Value(-1.0));
    }
}

TEST_F(ModchartTest, ReadsConvertAsTheScreenNeedsThem) {
    ASSERT_TRUE(start("function start() a = 0.5 b = 'true' c = 1.5 d = -0.9 e = true f = {} g = '3.5' h = 'yes' end"));
    call("start");
    struct Case {
        const char* name;
        Value asBool;
        Value asFloat;
    };
    // As a bool, a number counts by its whole part: 0.5 and -0.9 become 0 and so false, 1.5
    // becomes 1 and so true. Of the texts only "true" is true, while "3.5" is false as a bool but
    // 3.5 as a float. A table gives false and 0, and a global that does not exist gives null for
    // both types.
    const Case cases[] = {
        {"a", Value(false), Value(0.5)},  {"b", Value(true), Value(0.0)},  {"c", Value(true), Value(1.5)},
        {"d", Value(false), Value(-0.9)}, {"e", Value(true), Value(1.0)},  {"f", Value(false), Value(0.0)},
        {"g", Value(false), Value(3.5)},  {"h", Value(false), Value(0.0)}, {"none", Value(), Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Value::deepEquals(get(c.name, "bool"), c.asBool)) << get(c.name, "bool").toString();
        EXPECT_TRUE(Value::deepEquals(get(c.name, "float"), c.asFloat)) << get(c.name, "float").toString();
    }
    host->setVar("songPos", Value(1234.5));
    host->setVar("flag", Value(true));
    host->setVar("nothing", Value());
    call("start");
    // This starts another script, so the three values set above have to be written again before
    // check can see them.
    ASSERT_TRUE(start("function check() ok = songPos == 1234.5 and flag == 1 and nothing == 0 end"));
    host->setVar("songPos", Value(1234.5));
    host->setVar("flag", Value(true));
    host->setVar("nothing", Value());
    // The script compares without converting, so ok is true only if true was written as the number
    // 1 and null as 0, not as nil.
    call("check");
    EXPECT_EQ(get("ok", "bool"), Value(true));
}

TEST_F(ModchartTest, EventsArriveInOrderWithTheirArguments) {
    // Each handler appends to one log, which checks the order of the events and their arguments in
    // a single comparison.
    ASSERT_TRUE(start(R"(
log = ""
local function add(s) log = log .. s .. ";" end
function start(song) add("start " .. song) end
function beatHit(b) add("beat " .. b .. " " .. curBeat) end
function stepHit(s) add("step " .. s .. " " .. curStep) end
function playerOneSing(lane, pos) add("sing " .. lane .. " " .. pos) end
function keyPressed(k) add("key " .. k) end
function update(e) add("update " .. e) end
)"));
    host->executeState("start", {Value(folder)});
    // The global is set before the event because the handler reads curBeat itself; "beat 4 4" in
    // the log shows that argument and global agree. The same goes for curStep.
    host->setVar("curBeat", Value(4));
    host->executeState("beatHit", {Value(4)});
    host->setVar("curStep", Value(16));
    host->executeState("stepHit", {Value(16)});
    host->executeState("playerOneSing", {Value(2), Value(1500.0)});
    host->executeState("keyPressed", {Value("left")});
    host->executeState("update", {Value(0.5)});
    // The script has no handler for this event, so the log must end with the update entry.
    host->executeState("playerTwoTurn", {});
    EXPECT_EQ(get("log"), Value("start " + folder + ";beat 4 4;step 16 16;sing 2 1500;key left;update 0.5;"));
}

// [SECTION] Dispatcher and game functions

TEST_F(ModchartTest, EveryRegisteredFunctionCanBeCalled) {
    const auto& order = ModchartState::registrationOrder();
    // One registered name has no entry in the callback table, hence 104 against 103.
    EXPECT_EQ(order.size(), 104u);
    EXPECT_EQ(ModchartState::callbacks().size(), 103u);
    EXPECT_EQ(ModchartState::callbacks().at("setRenderedNoteScale").kinds, "iii");
    // Each function is called once with no arguments and once with five of mixed kinds. pcall lets
    // single calls fail, as the point is that none of them stops the script or closes the host.
    // Only names that really are functions raise the count.
    ASSERT_TRUE(start(R"(
function start(names)
  called = 0
  for _, n in ipairs(names) do
    if type(_G[n]) == "function" then
      pcall(_G[n])
      pcall(_G[n], "dad", 1, 2, 3, "")
      called = called + 1
    end
  end
end)"));
    std::vector<Value> names;
    for (const auto& n : order) names.push_back(Value(n));
    // The list arrives in Lua as a table counted from 1, which ipairs needs.
    call("start", {Value::list(names)});
    EXPECT_EQ(get("called", "float"), Value(104.0));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ModchartTest, ArgumentConversionsFollowTheParameterKinds) {
    auto& strums = playSession().strumLineNotes->members;
    // The second argument of the setActor calls is an id given as a number or as text. "0x4" is
    // read as 4 and "3abc" as 3, while " -1" and "nothing" match no actor and those calls pass
    // without an error.
    ASSERT_TRUE(start(R"(
function run(code) local f = loadstring and loadstring(code) end
function start()
  setActorX(10.9, "4")
  setActorY(-10.9, "0x4")
  setActorX(77, "3abc")
  setActorAngle(45.8, 5)
  setActorAlpha(0.25, 6)
  setActorFlipX(0.5, 7)
  setActorFlipY(-2, 7)
  setActorX(1, " -1")
  setActorX(1, "nothing")
  x5 = getActorX(5)
  hx = getActorX("camHUD")
  setHudPosition(100.7, -20.2)
  hudX = getHudX()
  setHealth()
  h0 = getProperty("health")
  setHealth(5)
  hp = getProperty("health")
  hudObj = getProperty("camHUD")
  unknown = getProperty("noSuchField")
  six = pcall(setHealth, 1, 2, 3, 4, 5, 6)
  local ok, msg = pcall(setHealth, 1, 2, 3, 4, 5, 6)
  sixMsg = msg
  local ok2, msg2 = pcall(setRenderedNotePos, 0, 0, 999)
  posMsg = msg2
  r = setHudAngle(3)
  rtype = type(r)
  setStrumlineY(333.5)
  setCamZoom(0)
  setHudZoom(1.25)
  setCamPosition(-3.7, 8.2)
  camX = getCameraX()
  camY = getCameraY()
  local selfRef = {} selfRef.me = selfRef
  setHealth(selfRef)
  hSelf = getProperty("health")
  destroyed = destroySprite("nope")
end)"));
    call("start");
    EXPECT_TRUE(boxes.empty());
    // Fractions are cut toward zero, not rounded down: 10.9 gives 10 and -10.9 gives -10. The
    // angle of 45.8 becomes 45 likewise, whereas alpha keeps its 0.25.
    EXPECT_DOUBLE_EQ(strums[4]->x, 10);
    EXPECT_DOUBLE_EQ(strums[4]->y, -10);
    EXPECT_DOUBLE_EQ(strums[3]->x, 77);
    EXPECT_DOUBLE_EQ(strums[5]->angle, 45);
    EXPECT_DOUBLE_EQ(double(strums[6]->alpha), 0.25);
    // Flags follow the same whole-part rule as reads: 0.5 becomes 0 and so false, -2 is not 0 and
    // so true.
    EXPECT_FALSE(strums[7]->flipX);
    EXPECT_TRUE(strums[7]->flipY);
    EXPECT_EQ(get("x5", "float"), Value(strums[5]->x));
    EXPECT_EQ(get("hx", "float"), Value(0.0));
    EXPECT_EQ(get("hudX", "float"), Value(100.0));
    EXPECT_DOUBLE_EQ(ps->camHUD->y, -20);
    // A missing argument counts as 0, so setHealth() without one sets the health to 0 and does not
    // leave it alone.
    EXPECT_EQ(get("h0", "float"), Value(0.0));
    EXPECT_EQ(get("hp", "float"), Value(5.0));
    // A property that holds an object reaches the script as nothing, just like a field that does
    // not exist.
    EXPECT_EQ(get("hudObj"), Value());
    EXPECT_EQ(get("unknown"), Value());
    EXPECT_EQ(get("six", "bool"), Value(false));
    // Five arguments are the limit; a sixth raises a Lua error, which the script can catch with
    // pcall.
    EXPECT_NE(get("sixMsg").asString().find("> 5 arguments is not supported"), std::string::npos);
    EXPECT_NE(
        get("posMsg").asString().find("error! you cannot set a rendered notes position when it doesnt exist! ID: 999"),
        std::string::npos)
        << get("posMsg").asString();
    EXPECT_EQ(get("rtype"), Value("nil"));
    // Not every position is cut: the strum line keeps its half, while the HUD and camera positions
    // lose their fractions.
    EXPECT_DOUBLE_EQ(ps->strumLine->y, 333.5);
    EXPECT_DOUBLE_EQ(ps->camHUD->zoom(), 1.25);
    EXPECT_EQ(get("camX", "float"), Value(-3.0));
    EXPECT_EQ(get("camY", "float"), Value(8.0));
    // A table that contains itself must not send the conversion into an endless loop. It comes out
    // as null, which counts as 0 for a number.
    EXPECT_EQ(get("hSelf", "float"), Value(0.0));
    EXPECT_EQ(get("destroyed", "bool"), Value(false));
}

TEST_F(ModchartTest, RenderedNotesAreReadAndMarked) {
    // The first note is at 1000 in lane 2; the second is a sustain at 1100 in lane 1 with the
    // first as its parent. That is why isSustain(1) is true and isParentSustain(1) is false.
    auto a = std::make_shared<Note>(1000.0, 2);
    auto b = std::make_shared<Note>(1100.0, 1, a, true);
    a->x = 5;
    // mustPress decides which receptors the calculated x is taken from: strumLineNotes for the
    // first note, playerStrums for the second.
    a->mustPress = false;
    b->mustPress = true;
    // Scripts address notes by their place in this group, counted from 0, so the order of adding
    // fixes which note is 0 and which is 1.
    ps->notes->add(a);
    ps->notes->add(b);
    ASSERT_TRUE(start(R"(
function start()
  count = getRenderedNotes()
  any = anyNotes()
  t0 = getRenderedNoteType(0)
  st = getRenderedNoteStrumtime(1)
  sus = isSustain(1)
  psus = isParentSustain(1)
  parentX = getRenderedNoteParentX(1)
  hit0 = getRenderedNoteHit(0)
  calc0 = getRenderedNoteCalcX(0)
  calc1 = getRenderedNoteCalcX(1)
  missing = getRenderedNoteX(50)
  setRenderedNoteAlpha(2, 0)
  setRenderedNotePos(11, 22, 1)
  setRenderedNoteAlpha(0.3, 50)
end)"));
    call("start");
    EXPECT_EQ(get("count", "float"), Value(2.0));
    EXPECT_EQ(get("any", "bool"), Value(true));
    EXPECT_EQ(get("t0", "float"), Value(2.0));
    EXPECT_EQ(get("st", "float"), Value(1100.0));
    EXPECT_EQ(get("sus", "bool"), Value(true));
    EXPECT_EQ(get("psus", "bool"), Value(false));
    EXPECT_EQ(get("parentX", "float"), Value(5.0));
    EXPECT_EQ(get("hit0", "bool"), Value(false));
    EXPECT_EQ(get("calc0", "float"), Value(playSession().strumLineNotes->members[2]->x));
    EXPECT_EQ(get("calc1", "float"), Value(playSession().playerStrums->members[1]->x));
    // Reading a note that is not there gives null, and setting its alpha is ignored. Setting its
    // position is stricter and raises an error, as the test of the argument conversions shows.
    EXPECT_EQ(get("missing"), Value());
    EXPECT_TRUE(a->modifiedByLua);
    // The script asked for an alpha of 2, and the note ends at 1.
    EXPECT_DOUBLE_EQ(double(a->alpha), 1.0);
    EXPECT_TRUE(b->modifiedByLua);
    EXPECT_DOUBLE_EQ(b->x, 11);
    EXPECT_DOUBLE_EQ(b->y, 22);
}

TEST_F(ModchartTest, TweensReachTheirTargetsAndCallBack) {
    ASSERT_TRUE(start(R"(
done = ""
function finished(who) done = done .. who .. ";" end
function start()
  tweenHudZoomIn(1.2, 0.5, "finished")
  tweenFadeOut(3, 0, 1, "finished")
  tweenPos(4, 300.9, 200, 0.25, "finished")
  tweenCameraAngle(10, 0.5, "")
  tweenPos("nothing", 1, 1, 0.1, "finished")
end)"));
    call("start");
    // 70 steps of 1/60 s make about 1.17 s, just past the longest tween of 1 s.
    for (int i = 0; i < 70; ++i) FlxTween::globalManager->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(ps->camHUD->zoom(), 1.2);
    EXPECT_DOUBLE_EQ(double(playSession().strumLineNotes->members[3]->alpha), 0.0);
    // The target is cut like a position set directly: 300.9 becomes 300.
    EXPECT_DOUBLE_EQ(playSession().strumLineNotes->members[4]->x, 300);
    EXPECT_DOUBLE_EQ(FlxG::camera->angle, 10);
    // The order follows the durations, not the calls: 0.25 s for actor 4, 0.5 s for the HUD zoom,
    // which reports as camera, and 1 s for actor 3. The empty callback name calls nothing, and the
    // tween on an unknown actor never reports although it names a callback.
    EXPECT_EQ(get("done"), Value("4;camera;3;"));
}

TEST_F(ModchartTest, CompletionAfterTheHostClosedCallsNothing) {
    // The chunk ends in return 1 so that an error in finished would open a box. Without it the
    // error would be silent and the empty box list would prove nothing.
    ASSERT_TRUE(
        start("function start() tweenHudZoom(2, 0.1, 'finished') end function finished() error('late') end\nreturn 1"));
    call("start");
    host->die();
    // 20 steps of 1/60 s are about 0.33 s, well past the 0.1 s of the tween. The zoom still has to
    // reach 2, since the tween itself does not depend on the script.
    for (int i = 0; i < 20; ++i) FlxTween::globalManager->update(1.0 / 60);
    EXPECT_TRUE(boxes.empty());
    EXPECT_DOUBLE_EQ(ps->camHUD->zoom(), 2);
}

TEST_F(ModchartTest, ScriptSpritesAndThePathRule) {
    fs::create_directories("assets/data/lua-scriptspritesandthepathrule");
    // The image is made larger than it will be shown: the sprite comes out at half size, so 2560 x
    // 720 reads back as 1280 x 360.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 2560, 720, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surf, nullptr);
    SDL_FillRect(surf, nullptr, SDL_MapRGBA(surf->format, 255, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(surf, "assets/data/lua-scriptspritesandthepathrule/wide.png"), 0);
    SDL_FreeSurface(surf);
    // The id "4" is chosen because it also names a receptor. The three names that makeSprite
    // cannot take raise errors, whereas the refused video path raises none: the calls after it do
    // nothing and the x position reads as null.
    ASSERT_TRUE(start(R"(
function start()
  id = makeSprite("wide", "4", false)
  setActorX(12, 4)
  w = getActorWidth("4")
  bad = pcall(makeSprite, "../../../etc/passwd", "x", false)
  abs = pcall(makeSprite, "/etc/passwd", "y", false)
  missing = pcall(makeSprite, "nothere", "z", false)
  initBackgroundVideo("../secret")
  pauseVideo() resumeVideo() restartVideo() setVideoSpritePos(1, 2)
  vx = getVideoSpriteX()
  gone1 = destroySprite("4")
  gone2 = destroySprite("4")
end)"));
    call("start");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(get("id"), Value("4"));
    EXPECT_EQ(get("w", "float"), Value(1280.0));
    EXPECT_EQ(get("bad", "bool"), Value(false));
    EXPECT_EQ(get("abs", "bool"), Value(false));
    EXPECT_EQ(get("missing", "bool"), Value(false));
    EXPECT_EQ(get("vx"), Value());
    EXPECT_EQ(get("gone1", "bool"), Value(true));
    // Destroying the sprite a second time still gives true, because its id stays known to the
    // host. An id that was never made gives false.
    EXPECT_EQ(get("gone2", "bool"), Value(true));
    // The id names the sprite, not receptor 4; after the host dies it names the receptor again.
    EXPECT_NE(playSession().strumLineNotes->members[4]->x, 12);
    auto sprite = ModchartState::getActorByName("4");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(std::static_pointer_cast<FlxSprite>(sprite)->height, 360);
    // The host's sprites go with it, so the lookup of "4" falls back to the receptor.
    host->die();
    host = nullptr;
    EXPECT_EQ(ModchartState::getActorByName("4"), playSession().strumLineNotes->members[4]);
}

// [SECTION] Value conversions on a bare state

TEST(LuaValues, TablesConvertWithinBounds) {
    // A state without any libraries is enough, as the snippets use nothing but the language
    // itself.
    lua_State* L = luaL_newstate();
    struct Case {
        const char* code;
        // The expected text of the value; empty text means that only being a record is checked.
        const char* expect;
    };
    // Keys that run from 1 without a gap make a list, and an empty table does too; a gap, a key of
    // 0 or a named key makes a record. A table inside itself, one nested 20 deep and one with
    // 10001 entries all become null as a whole.
    const Case cases[] = {
        {"return {1, 2, 3}", "[1,2,3]"},
        {"return {}", "[]"},
        {"return {[1] = 'a', [3] = 'c'}", ""},
        {"return {[0] = 'z', [1] = 'a'}", ""},
        {"return {x = 1}", "{ x : 1 }"},
        {"local t = {} t.self = t return t", "null"},
        {"local t = {} for i = 1, 20 do t = {t} end return t", "null"},
        {"local t = {} for i = 1, 10001 do t[i] = i end return t", "null"},
        {"return function() end", "null"},
        {"return 4", "4"},
        {"return true", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // On success the snippet leaves its returned value on top of the stack, where index -1
        // finds it.
        ASSERT_EQ(luaL_dostring(L, c.code), 0);
        Value v = lua_values::toValue(L, -1);
        if (*c.expect)
            EXPECT_EQ(v.toString(), c.expect);
        else
            EXPECT_TRUE(v.isRecord());
        // Empties the stack, so that one snippet's result cannot be taken for the next one's.
        lua_settop(L, 0);
    }
    // Out and back in keeps lists, records and scalars.
    auto rec = Value::record();
    rec.set("a", Value::list({Value(1), Value("two"), Value(true)}));
    rec.set("b", Value(2.5));
    lua_values::pushValue(L, rec);
    // The number that went in as the integer 1 is expected back as 1.0, since numbers read from
    // Lua come back as floats.
    auto expect = Value::record();
    expect.set("a", Value::list({Value(1.0), Value("two"), Value(true)}));
    expect.set("b", Value(2.5));
    EXPECT_TRUE(Value::deepEquals(lua_values::toValue(L, -1), expect)) << lua_values::toValue(L, -1).toString();
    lua_close(L);
}

}  // namespace

namespace {

// The pack's Bopeebo script starts, takes every event it defines and never raises an error box.
TEST_F(ModchartTest, PackDemoScriptPlaysThrough) {
    const fs::path pack = testing_support::packDir();
    if (!fs::exists(pack / "assets/data/bopeebo/modchart.lua")) GTEST_FAIL() << "pack not generated";
    const fs::path old = fs::current_path();
    // The script and its images are found by relative paths, so the pack has to be the current
    // folder before the host is created.
    fs::current_path(pack);
    auto rec = Value::record();
    rec.set("song", Value("Bopeebo"));
    rec.set("speed", Value(1.3));
    // The song must be in place first, because the host picks its script from it.
    playSession().SONG = rec;
    host = ModchartState::createModchartState();
    ASSERT_NE(host, nullptr);
    host->executeState("start", {Value("bopeebo")});
    auto banner = std::dynamic_pointer_cast<FlxSprite>(ModchartState::getActorByName("banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->width, 480);
    // At 600 ms a beat, a note at 9000 falls on beat 15, well inside the 49 beats played below.
    ps->notes->add(std::make_shared<Note>(9000.0, 1));
    // One round is one beat: 36 tween steps of 1/60 s make 0.6 s, the same 600 ms by which songPos
    // moves on. Tweens started by the script thus run in step with the song.
    for (int beat = 0; beat <= 48; ++beat) {
        host->setVar("curBeat", Value(beat));
        host->executeState("beatHit", {Value(beat)});
        host->setVar("songPos", Value(beat * 600.0));
        host->executeState("update", {Value(1.0 / 60)});
        host->executeState("playerTwoSing", {Value(beat % 4), Value(beat * 600.0)});
        for (int i = 0; i < 36; ++i) FlxTween::globalManager->update(1.0 / 60);
    }
    // Put back before the checks, as the working folder belongs to the whole process and later
    // tests use relative paths too.
    fs::current_path(old);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    EXPECT_NE(ModchartState::state(), nullptr);
    // Shows that the script really touched a note, so the run did not pass merely because its
    // handlers did nothing.
    EXPECT_TRUE(ps->notes->members[0]->modifiedByLua);
}

}  // namespace
