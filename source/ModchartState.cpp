// The song's script host: a LuaJIT state bounded in memory and instructions, the game functions
// scripts call, the sandbox, and the play screen's calls into the script.
//
// [SECTION] Bounds: memory through the allocator, instructions through a count hook
// [SECTION] Small helpers
// [SECTION] Game functions
// [SECTION] Dispatcher
// [SECTION] Sandbox
// [SECTION] Host
// [SECTION] Host accesses to the state
// [SECTION] Start-up, calls, globals and closing
// [SECTION] By-name access
#include "ModchartState.h"

#include <lua.hpp>
#include <luajit.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "Boyfriend.h"
#include "Character.h"
#include "Conductor.h"
#include "GlobalVideo.h"
#include "HealthIcon.h"
#include "PlaySession.h"
#include "WebmHandler.h"
#include "LoadingState.h"
#include "LuaPatterns.h"
#include "LuaValues.h"
#include "MainMenuState.h"
#include "Note.h"
#include "Paths.h"
#include "PlayState.h"
#include "core/FileSystem.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxEase.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxTween.h"
#include "gfx/BitmapData.h"
#include "gfx/Window.h"

// Null while no script is open. Only startUp and closeState assign it, and callLua, setVar, getVar
// and die do nothing while it is null.
lua_State* ModchartState::lua = nullptr;
// Script sprites by the id the script gave them. The map shares ownership with the play screen and
// is emptied when a state opens or closes.
std::map<std::string, std::shared_ptr<FlxSprite>> ModchartState::luaSprites;
// Instructions allowed for one outermost run. The hook adds 10000 per firing, so a script that
// does no pattern matching is stopped at the 10000th firing.
int64_t ModchartState::instructionBudget = 100'000'000;
// In bytes: 64 MiB is 67108864. startUp copies it into the limits, so a change takes effect with
// the next state opened.
size_t ModchartState::memoryLimit = size_t(64) << 20;

namespace {

using eng::Value;
using Args = std::vector<Value>;

// [SECTION] Bounds: memory through the allocator, instructions through a count hook

constexpr int kHookStep = 10000;
// The host's own pushes (names, numbers, event arguments) may go this far past the script's memory
// limit, so a script that filled its memory cannot make them fail outside a protected call.
constexpr size_t kHostHeadroom = size_t(4) << 20;
// Used both as the Lua error text and as the stop message shown to the player.
constexpr const char* kBudgetMessage = "script stopped: instruction budget exhausted";

// Shared by the allocator, the count hook and the pattern matcher's meter. Memory figures run for
// the life of a state, while the instruction figures restart with each outermost run.
struct Limits {
    size_t used = 0;
    size_t limit = 0;
    bool memoryTripped = false;
    int64_t executed = 0;
    bool budgetTripped = false;
    int inScript = 0;  // > 0 while Lua code may run: the script's limit holds strictly
};
// The allocator receives the address of this object as its user data, so it has to outlive every
// state opened with it.
Limits gLimits;
// Number of ScriptRun objects alive. Zero means no protected run is on the C++ stack, which is
// when a budget may be armed and the state may be closed.
int gCallDepth = 0;
// Set when closeState is called during a run; callLua then closes the state once the outermost
// call has returned.
bool gCloseWhenDone = false;

// Serves as malloc, realloc and free in one, as Lua's allocator contract asks. A null result for a
// growing block makes Lua raise its out-of-memory error.
void* boundedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* lim = static_cast<Limits*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        // Clamped so that the unsigned count cannot wrap below zero.
        lim->used -= std::min(lim->used, osize);
        return nullptr;
    }
    // The old size counts only for an existing block; with a null pointer the whole request is new
    // memory.
    size_t old = ptr ? osize : 0;
    // With the default limit a script stops at 64 MiB, while pushes made by the host outside a run
    // may reach 68 MiB.
    size_t cap = lim->inScript > 0 ? lim->limit : lim->limit + kHostHeadroom;
    // Only growth is checked, because Lua relies on shrinking a block to succeed. Growing a
    // 100-byte block to 160 bytes with 1000 in use tests 1060 against the cap.
    if (nsize > old && lim->used - old + nsize > cap) {
        // Remembered because the script can catch the out-of-memory error with pcall;
        // ScriptRun::stopped still reports it afterwards.
        if (lim->inScript > 0) lim->memoryTripped = true;
        return nullptr;
    }
    void* p = std::realloc(ptr, nsize);
    // realloc leaves the old block alive when it fails, so the count must stay as it was.
    if (!p) return nullptr;
    lim->used = lim->used - old + nsize;
    return p;
}

// From now on every instruction raises the budget error, so a pcall in the script cannot go on.
[[noreturn]] void budgetStop(lua_State* L);

// Runs every kHookStep instructions while the budget lasts. Once the budget has tripped it skips
// the counting and raises the error at every firing.
void budgetHook(lua_State* L, lua_Debug*) {
    if (!gLimits.budgetTripped) {
        gLimits.executed += kHookStep;
        if (gLimits.executed < ModchartState::instructionBudget) return;
    }
    budgetStop(L);
}

void budgetStop(lua_State* L) {
    if (!gLimits.budgetTripped) {
        gLimits.budgetTripped = true;
        // Shortens the hook's step from 10000 instructions to 1, so a script that catches the
        // first error is hit again at its next instruction.
        lua_sethook(L, budgetHook, LUA_MASKCOUNT, 1);
    }
    luaL_error(L, "%s", kBudgetMessage);
    std::abort();  // luaL_error does not return
}

// Starts a fresh instruction budget. The memory flag is left alone: it lasts until startUp builds
// new limits, since a memory stop leads to the state being closed.
void armBudget(lua_State* L) {
    gLimits.executed = 0;
    gLimits.budgetTripped = false;
    lua_sethook(L, budgetHook, LUA_MASKCOUNT, kHookStep);
}

// The pattern matcher's steps count against the same budget as the script's instructions.
int64_t matchAllowance(lua_State*) {
    // Gives the matcher the steps still free, or none after a stop. With 30 million already
    // executed out of 100 million it may take 70 million.
    if (gLimits.budgetTripped) return 0;
    return ModchartState::instructionBudget - gLimits.executed;
}
// Books the steps just taken. It may raise a Lua error through budgetStop and then does not
// return.
void matchCharge(lua_State* L, int64_t steps, bool exhausted) {
    gLimits.executed += steps;
    if (exhausted || gLimits.executed >= ModchartState::instructionBudget) budgetStop(L);
}
// Handed to lua_patterns::install by address, so it must live as long as any state that uses the
// matcher.
const lua_patterns::Meter kMatchMeter{matchAllowance, matchCharge};

// One protected run of Lua code on behalf of the host: the budget is armed when no other call is
// running (a nested run shares the outer one's), the script's memory limit holds, and a stop is
// reported as a failure even when the code caught it.
struct ScriptRun {
    lua_State* L;
    bool outer;
    // `outer` is decided before the depth is raised. A game function that calls back into the
    // script therefore gets a nested run, which continues on the budget already partly used.
    explicit ScriptRun(lua_State* s) : L(s), outer(gCallDepth == 0) {
        if (outer) armBudget(L);
        ++gCallDepth;
        ++gLimits.inScript;
    }
    ~ScriptRun() {
        --gLimits.inScript;
        --gCallDepth;
        // A nested run must leave the hook in place, or the rest of the outer run would go on
        // without any instruction limit.
        if (outer) lua_sethook(L, nullptr, 0, 0);
    }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;
    // False for a nested run even after a stop: the outermost run is the one that reports it, and
    // the nested one sees at most an ordinary failure status.
    bool stopped() const { return outer && (gLimits.budgetTripped || gLimits.memoryTripped); }
    // Meaningful only when stopped() is true; the budget message wins when both limits were hit.
    const char* stopMessage() const { return gLimits.budgetTripped ? kBudgetMessage : "script stopped: out of memory"; }
};

// [SECTION] Small helpers

std::string songFolder() {
    // Folder name under data: "Philly Nice" becomes "philly-nice" and then "philly", and "Dad
    // Battle" ends as "dadbattle". With no song loaded the name is empty.
    std::string s = playSession().SONG.get("song").asString();
    if (playSession().SONG.isNull()) s.clear();
    std::replace(s.begin(), s.end(), ' ', '-');
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (s == "dad-battle") s = "dadbattle";
    if (s == "philly-nice") s = "philly";
    return s;
}

// Null and values that do not read as a number count as 0, so a script that leaves out an argument
// gets 0 and no error.
double num(const Value& v) { return v.isNull() ? 0.0 : v.asFloat(0.0); }
// Cuts toward zero and clamps to the 32-bit range: -3.7 gives -3, 3e9 gives 2147483647, and NaN or
// infinity gives 0. Callers can then cast the result to int.
int64_t whole(const Value& v) {
    double d = num(v);
    if (!std::isfinite(d)) return 0;
    d = std::trunc(d);
    if (d > 2147483647.0) return 2147483647;
    if (d < -2147483648.0) return -2147483648LL;
    return int64_t(d);
}
// Anything but a bool is judged by its whole part, so 1 is true while 0.5 is cut to 0 and is
// false.
bool flag(const Value& v) {
    if (v.isBool()) return v.asBool();
    return whole(v) != 0;
}
std::string text(const Value& v) { return v.isNull() ? std::string() : v.asString(); }

// Argument conversion by the parameter's kind.
Value convertArg(char kind, const Value& v) {
    // The kinds are n for a real number, i for a 32-bit whole number, f for a flag and t for text.
    // Null text stays null and becomes an empty string in text(). An unlisted letter passes the
    // value on unchanged.
    switch (kind) {
        case 'n': return Value(num(v));
        case 'i': return Value(whole(v));
        case 'f': return Value(flag(v));
        case 't':
            if (v.isNull()) return Value();
            if (v.isBool()) return Value(v.asBool() ? "true" : "false");
            return Value(v.asString());
        default: return v;
    }
}

// Integer reading of an actor id: "0x" hex digits, or blanks, a sign and decimal digits.
std::optional<long> idAsInteger(const std::string& id) {
    // Trailing characters are ignored: "0x1F" gives 31, " -2" gives -2 and "3abc" gives 3. Hex
    // digits are read without a sign or leading blanks.
    const char* s = id.c_str();
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        const char* p = s + 2;
        long n = 0;
        while (std::isxdigit(static_cast<unsigned char>(*p))) {
            int d = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (std::tolower(*p) - 'a' + 10);
            if (n > (1L << 40)) return std::nullopt;
            n = n * 16 + d;
            ++p;
        }
        return n;  // "0x" alone consumed two characters: 0
    }
    const char* p = s;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    const char* digits = p;
    long n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (n > (1L << 40)) return std::nullopt;
        n = n * 10 + (*p++ - '0');
    }
    // Text without a digit is no number, which lets getActorByName go on to the play screen's
    // members.
    if (p == digits) return std::nullopt;
    return neg ? -n : n;
}

// Null while no play screen exists, so each user checks it first.
PlayState* play() { return playSession().instance.get(); }

// Looks the id up afresh at every call, so a script follows a character that has been replaced in
// the meantime.
std::shared_ptr<eng::Object> actor(const Value& id) { return ModchartState::getActorByName(text(id)); }

// An actor that does not exist is passed over without an error.
void setOn(const std::shared_ptr<eng::Object>& o, const char* name, const Value& v) {
    if (o) eng::setProperty(*o, name, v);
}
// Hands back numbers only. A missing actor, or a property of some other kind, reads as nil in the
// script.
Value getOn(const std::shared_ptr<eng::Object>& o, const char* name) {
    if (!o) return Value();
    Value v = eng::getProperty(*o, name);
    return v.isNumber() ? Value(v.asFloat()) : Value();
}

// Returns a pointer into the object itself, to be used at once and not stored. Null for an actor
// that is no FlxObject; a letter other than a or d means velocity.
FlxPoint* motionPoint(const std::shared_ptr<eng::Object>& o, char which) {
    auto obj = std::dynamic_pointer_cast<FlxObject>(o);
    if (!obj) return nullptr;
    return which == 'a' ? &obj->acceleration : which == 'd' ? &obj->drag : &obj->velocity;
}

// The index is the note's current place in the group, so it can mean another note after notes are
// added or removed. Out-of-range indices give null, and an empty slot can be null too.
std::shared_ptr<Note> renderedNote(const Value& index) {
    PlayState* ps = play();
    if (!ps || !ps->notes) return nullptr;
    int64_t i = whole(index);
    if (i < 0 || i >= int64_t(ps->notes->members.size())) return nullptr;
    return ps->notes->members[size_t(i)];
}

// Both cameras may be null, and the functions built on them then give nil or do nothing.
FlxCamera* hud() { return play() && play()->camHUD ? play()->camHUD.get() : nullptr; }
FlxCamera* game() { return FlxG::camera.get(); }

lime::Window* window() { return lime::Application::current().window(); }

void switchToMenu() { FlxG::switchState(LoadingState::getNextState(std::make_shared<MainMenuState>(), false)); }

// [SECTION] Game functions

std::map<std::string, ModchartState::GameFunction> gCallbacks;
// Names in the order they were registered, with repeats. startUp publishes the functions in this
// order.
std::vector<std::string> gOrder;

// A repeated name replaces the earlier function but is listed again in the order. The dispatcher
// looks functions up by name at call time, so both published closures reach the later one.
void reg(const std::string& name, std::string kinds, std::function<Value(Args&)> fn) {
    gCallbacks[name] = {std::move(kinds), std::move(fn)};
    gOrder.push_back(name);
}

// Declared here because registerAll refers to it ahead of its definition.
Value makeLuaSprite(const std::string& spritePath, const std::string& id, bool drawBehind);

// Thrown by game functions; the dispatcher turns it into a Lua error once every C++ frame is gone.
struct ScriptError {
    std::string message;
};

using Ease = FlxEase::EaseFunction;

// Live script tweens of the current state. Each tween holds a token in its completion handler;
// the token leaves the count when the tween is gone (ended, cancelled or cleared with its screen),
// so the count is exact without any scan.
struct TweenCount {
    size_t live = 0;
};
// Held by shared pointer so that startUp can swap in a new counter: tokens of older tweens keep
// the old one alive and lower that, not the new state's count.
std::shared_ptr<TweenCount> gTweenCount = std::make_shared<TweenCount>();
// Copying is forbidden because a copy would lower the count a second time without having raised
// it.
struct TweenToken {
    std::shared_ptr<TweenCount> count;
    explicit TweenToken(std::shared_ptr<TweenCount> c) : count(std::move(c)) { ++count->live; }
    ~TweenToken() { --count->live; }
    TweenToken(const TweenToken&) = delete;
    TweenToken& operator=(const TweenToken&) = delete;
};

// Starts one tween whose completion calls the named script function with `arg`.
void startTween(const std::shared_ptr<eng::Object>& target, std::vector<std::pair<std::string, double>> values,
                const Value& time, const Value& onComplete, Ease ease, const std::string& arg) {
    // An unknown actor or an absent camera starts nothing, and its completion function is not
    // called either.
    if (!target) return;
    // Tested before the token is made, so a refused tween does not change the count. The
    // dispatcher turns the throw into a Lua error.
    if (gTweenCount->live >= ModchartState::kMaxLiveTweens)
        throw ScriptError{"too many script tweens running (at most " + std::to_string(ModchartState::kMaxLiveTweens) +
                          " at once)"};
    TweenOptions opts;
    opts.ease = ease;
    // The handler keeps its own copy of the name, since the tween outlives the arguments of the
    // script's call.
    std::string done = text(onComplete);
    // Wrapped in a shared pointer because the handler has to be copyable and the token is not. The
    // count drops when the last copy of the handler is gone.
    auto token = std::make_shared<TweenToken>(gTweenCount);
    opts.onComplete = [done, arg, token](FlxTween&) {
        // The state may have been closed while the tween was running, so it is checked again at
        // completion.
        if (!done.empty() && ModchartState::state()) ModchartState::callLua(done, {Value(arg)});
    };
    // A negative duration is raised to 0.
    FlxTween::tween(target, std::move(values), std::max(0.0, num(time)), std::move(opts));
}

std::shared_ptr<eng::Object> gameCam() { return FlxG::camera; }
std::shared_ptr<eng::Object> hudCam() { return play() ? std::shared_ptr<eng::Object>(play()->camHUD) : nullptr; }

// Builds ten functions for each of three suffixes, 30 in all, plus the two fades. "tweenPos" runs
// without an easing function, "tweenPosOut" with cubeOut and "tweenPosIn" with cubeIn.
void registerTweens() {
    struct Variant {
        const char* suffix;
        Ease ease;
    };
    const Variant variants[] = {{"", nullptr}, {"Out", FlxEase::cubeOut}, {"In", FlxEase::cubeIn}};
    // The linear family first, then the Out family, then the In family, each in table order.
    for (const Variant& v : variants) {
        std::string s = v.suffix;
        Ease e = v.ease;
        // The camera and HUD tweens pass the fixed word "camera" to the completion function.
        // Positions are whole numbers here, while angle and zoom take fractions.
        reg("tweenCameraPos" + s, "iint", [e](Args& a) {
            startTween(gameCam(), {{"x", num(a[0])}, {"y", num(a[1])}}, a[2], a[3], e, "camera");
            return Value();
        });
        reg("tweenCameraAngle" + s, "nnt", [e](Args& a) {
            startTween(gameCam(), {{"angle", num(a[0])}}, a[1], a[2], e, "camera");
            return Value();
        });
        reg("tweenCameraZoom" + s, "nnt", [e](Args& a) {
            startTween(gameCam(), {{"zoom", num(a[0])}}, a[1], a[2], e, "camera");
            return Value();
        });
        reg("tweenHudPos" + s, "iint", [e](Args& a) {
            startTween(hudCam(), {{"x", num(a[0])}, {"y", num(a[1])}}, a[2], a[3], e, "camera");
            return Value();
        });
        reg("tweenHudAngle" + s, "nnt", [e](Args& a) {
            startTween(hudCam(), {{"angle", num(a[0])}}, a[1], a[2], e, "camera");
            return Value();
        });
        reg("tweenHudZoom" + s, "nnt", [e](Args& a) {
            startTween(hudCam(), {{"zoom", num(a[0])}}, a[1], a[2], e, "camera");
            return Value();
        });
        // Actor tweens pass the actor's id to the completion function, so one script function can
        // serve several actors. The actor is looked up once, when the tween starts.
        reg("tweenPos" + s, "tiint", [e](Args& a) {
            startTween(actor(a[0]), {{"x", num(a[1])}, {"y", num(a[2])}}, a[3], a[4], e, text(a[0]));
            return Value();
        });
        reg("tweenPosXAngle" + s, "tinnt", [e](Args& a) {
            startTween(actor(a[0]), {{"x", num(a[1])}, {"angle", num(a[2])}}, a[3], a[4], e, text(a[0]));
            return Value();
        });
        reg("tweenPosYAngle" + s, "tinnt", [e](Args& a) {
            startTween(actor(a[0]), {{"y", num(a[1])}, {"angle", num(a[2])}}, a[3], a[4], e, text(a[0]));
            return Value();
        });
        reg("tweenAngle" + s, "tint", [e](Args& a) {
            startTween(actor(a[0]), {{"angle", num(a[1])}}, a[2], a[3], e, text(a[0]));
            return Value();
        });
    }
    // The target alpha comes from the script. The two fades differ only in easing, circIn here and
    // circOut below, so neither name fixes a direction.
    reg("tweenFadeIn", "tnnt", [](Args& a) {
        startTween(actor(a[0]), {{"alpha", num(a[1])}}, a[2], a[3], FlxEase::circIn, text(a[0]));
        return Value();
    });
    reg("tweenFadeOut", "tnnt", [](Args& a) {
        startTween(actor(a[0]), {{"alpha", num(a[1])}}, a[2], a[3], FlxEase::circOut, text(a[0]));
        return Value();
    });
}

void replaceCharacter(bool player, const std::string& id) {
    PlayState* ps = play();
    std::shared_ptr<Character> old =
        player ? std::static_pointer_cast<Character>(playSession().boyfriend) : playSession().dad;
    if (!ps || !old) return;
    // The position is read before the swap so that the new character stands where the old one did.
    // `old` also keeps the former object alive until the function ends.
    double x = old->x, y = old->y;
    ps->removeObject(old);
    if (player) {
        playSession().boyfriend = std::make_shared<Boyfriend>(x, y, id);
        ps->addObject(playSession().boyfriend);
        if (ps->iconP1) ps->iconP1->animation.play(id);
    } else {
        playSession().dad = std::make_shared<Character>(x, y, id, false);
        ps->addObject(playSession().dad);
        if (ps->iconP2) ps->iconP2->animation.play(id);
    }
}

void registerAll() {
    // startUp registers again for every state; without clearing, the order list would grow by a
    // full set of names each time.
    gCallbacks.clear();
    gOrder.clear();
    // Arguments are the picture name, the id for later lookups, and whether the sprite goes behind
    // the characters.
    reg("makeSprite", "ttf", [](Args& a) { return makeLuaSprite(text(a[0]), text(a[1]), flag(a[2])); });
    reg("changeDadCharacter", "t", [](Args& a) {
        replaceCharacter(false, text(a[0]));
        return Value();
    });
    reg("changeBoyfriendCharacter", "t", [](Args& a) {
        replaceCharacter(true, text(a[0]));
        return Value();
    });
    // Reads a member of the play screen by name through reflection; nil when there is no play
    // screen.
    reg("getProperty", "t", [](Args& a) {
        if (!play()) return Value();
        return eng::getProperty(*play(), text(a[0]));
    });
    // True means the id was in the sprite map. The sprite leaves the play screen, while its map
    // entry stays until the id is reused or the state closes.
    reg("destroySprite", "t", [](Args& a) {
        auto it = ModchartState::luaSprites.find(text(a[0]));
        if (it == ModchartState::luaSprites.end()) return Value(false);
        if (it->second && play()) play()->removeObject(it->second);
        return Value(true);
    });
    // Video: nothing happens while no handler or video sprite exists.
    reg("initBackgroundVideo", "t", [](Args& a) {
        std::string name = text(a[0]);
        // The name becomes part of a path, so one that would leave the video folder is traced and
        // dropped. The script gets nil and no error.
        if (!GlobalVideo::staysInVideoFolder(name)) {
            eng::trace("video name refused: " + name);
            return Value();
        }
        std::string path = "assets/videos/" + name + ".webm";
        eng::trace("playing " + path);
        if (play()) play()->backgroundVideo(path);
        return Value();
    });
    // Asks for the handler at each call, as it may not exist yet when the functions are
    // registered.
    auto handler = []() -> std::shared_ptr<eng::Object> {
        return std::static_pointer_cast<eng::Object>(GlobalVideo::get());
    };
    reg("pauseVideo", "", [handler](Args&) {
        // Pauses only a video that is running; resumeVideo has the opposite test, so repeated
        // calls do nothing.
        if (auto h = handler(); h && !eng::getProperty(*h, "paused").asBool()) eng::callMethod(*h, "pause");
        return Value();
    });
    reg("resumeVideo", "", [handler](Args&) {
        if (auto h = handler(); h && eng::getProperty(*h, "paused").asBool()) eng::callMethod(*h, "resume");
        return Value();
    });
    reg("restartVideo", "", [handler](Args&) {
        if (auto h = handler()) eng::callMethod(*h, "restart");
        return Value();
    });
    auto video = []() -> std::shared_ptr<FlxSprite> { return play() ? play()->videoSprite : nullptr; };
    reg("getVideoSpriteX", "", [video](Args&) { return video() ? Value(video()->x) : Value(); });
    reg("getVideoSpriteY", "", [video](Args&) { return video() ? Value(video()->y) : Value(); });
    reg("setVideoSpritePos", "ii", [video](Args& a) {
        if (auto v = video()) v->setPosition(double(whole(a[0])), double(whole(a[1])));
        return Value();
    });
    reg("setVideoSpriteScale", "n", [video](Args& a) {
        // The argument is a factor on the sprite's present width, with the product cut to a whole
        // number: 301 at 0.5 gives 150.
        if (auto v = video()) v->setGraphicSize(std::trunc(v->width * num(a[0])));
        return Value();
    });
    // HUD, camera, strum line.
    reg("setHudAngle", "n", [](Args& a) {
        if (hud()) hud()->angle = num(a[0]);
        return Value();
    });
    reg("setHealth", "n", [](Args& a) {
        if (play()) play()->health = num(a[0]);
        return Value();
    });
    // Takes whole numbers: 10.9 places the HUD at 10. A missing second argument arrives as 0 and
    // moves y to 0.
    reg("setHudPosition", "ii", [](Args& a) {
        if (hud()) {
            hud()->x = double(whole(a[0]));
            hud()->y = double(whole(a[1]));
        }
        return Value();
    });
    reg("getHudX", "", [](Args&) { return hud() ? Value(hud()->x) : Value(); });
    reg("getHudY", "", [](Args&) { return hud() ? Value(hud()->y) : Value(); });
    reg("setCamPosition", "ii", [](Args& a) {
        if (game()) {
            game()->x = double(whole(a[0]));
            game()->y = double(whole(a[1]));
        }
        return Value();
    });
    reg("getCameraX", "", [](Args&) { return game() ? Value(game()->x) : Value(); });
    reg("getCameraY", "", [](Args&) { return game() ? Value(game()->y) : Value(); });
    reg("setCamZoom", "n", [](Args& a) {
        if (game()) game()->setZoom(num(a[0]));
        return Value();
    });
    reg("setHudZoom", "n", [](Args& a) {
        if (hud()) hud()->setZoom(num(a[0]));
        return Value();
    });
    reg("setStrumlineY", "n", [](Args& a) {
        if (play() && play()->strumLine) play()->strumLine->y = num(a[0]);
        return Value();
    });
    // Rendered notes.
    reg("getRenderedNotes", "",
        [](Args&) { return play() && play()->notes ? Value(play()->notes->length()) : Value(0); });
    // Registers a reader with the note index as its one argument; an index without a note gives
    // nil. `get` is copied into the registered function, which outlives this helper.
    auto noteGet = [](const char* name, std::function<Value(Note&)> get) {
        reg(name, "i", [get](Args& a) {
            auto n = renderedNote(a[0]);
            return n ? get(*n) : Value();
        });
    };
    noteGet("getRenderedNoteX", [](Note& n) { return Value(n.x); });
    noteGet("getRenderedNoteY", [](Note& n) { return Value(n.y); });
    noteGet("getRenderedNoteType", [](Note& n) { return Value(n.noteData); });
    noteGet("isSustain", [](Note& n) { return Value(n.isSustainNote); });
    noteGet("isParentSustain",
            [](Note& n) { return n.getPrevNote() ? Value(n.getPrevNote()->isSustainNote) : Value(); });
    noteGet("getRenderedNoteParentX", [](Note& n) { return n.getPrevNote() ? Value(n.getPrevNote()->x) : Value(); });
    noteGet("getRenderedNoteParentY", [](Note& n) { return n.getPrevNote() ? Value(n.getPrevNote()->y) : Value(); });
    noteGet("getRenderedNoteHit", [](Note& n) { return Value(n.mustPress); });
    noteGet("getRenderedNoteCalcX", [](Note& n) {
        // The sign is dropped, so note data -2 reads lane 2.
        int lane = int(std::trunc(std::floor(std::fabs(double(n.noteData)))));
        // Notes to be pressed by the player use the player's receptors, others the full strum
        // line. An absent group, lane or receptor gives nil.
        auto& group = n.mustPress ? playSession().playerStrums : playSession().strumLineNotes;
        if (!group || lane >= int(group->members.size()) || !group->members[size_t(lane)]) return Value();
        return Value(group->members[size_t(lane)]->x);
    });
    reg("anyNotes", "", [](Args&) { return Value(play() && play()->notes && !play()->notes->members.empty()); });
    noteGet("getRenderedNoteStrumtime", [](Note& n) { return Value(n.strumTime); });
    noteGet("getRenderedNoteScaleX", [](Note& n) { return Value(n.scale.x); });
    reg("setRenderedNotePos", "nni", [](Args& a) {
        auto n = renderedNote(a[2]);
        // This setter raises an error for an absent note; the alpha, scale and angle setters below
        // pass over it.
        if (!n)
            throw ScriptError{"error! you cannot set a rendered notes position when it doesnt exist! ID: " +
                              std::to_string(whole(a[2]))};
        n->modifiedByLua = true;
        n->x = num(a[0]);
        n->y = num(a[1]);
        return Value();
    });
    reg("setRenderedNoteAlpha", "ni", [](Args& a) {
        if (auto n = renderedNote(a[1])) {
            n->modifiedByLua = true;
            n->alpha = num(a[0]);
        }
        return Value();
    });
    // Registered twice: the first form (a scale and an index) is replaced at once by the second.
    reg("setRenderedNoteScale", "ni", [](Args& a) {
        if (auto n = renderedNote(a[1])) {
            n->modifiedByLua = true;
            n->setGraphicSize(std::trunc(n->width * num(a[0])));
        }
        return Value();
    });
    // Takes width and height in whole pixels and then the index, so the index is the third
    // argument here and not the second.
    reg("setRenderedNoteScale", "iii", [](Args& a) {
        if (auto n = renderedNote(a[2])) {
            n->modifiedByLua = true;
            n->setGraphicSize(double(whole(a[0])), double(whole(a[1])));
        }
        return Value();
    });
    noteGet("getRenderedNoteWidth", [](Note& n) { return Value(n.width); });
    reg("setRenderedNoteAngle", "ni", [](Args& a) {
        if (auto n = renderedNote(a[1])) {
            n->modifiedByLua = true;
            n->angle = num(a[0]);
        }
        return Value();
    });
    // Actors.
    auto setter = [](const char* name, const char* prop, char kind) {
        // Builds the kinds with the value first and the actor id second: 'n' gives "nt", so
        // setActorAlpha takes an alpha and then an id.
        reg(name, std::string(1, kind) + "t", [prop](Args& a) {
            setOn(actor(a[1]), prop, a[0]);
            return Value();
        });
    };
    auto motion = [](const char* name, char which, bool xAxis) {
        reg(name, "it", [which, xAxis](Args& a) {
            // Picks the axis of the acceleration, drag or velocity point and writes a whole
            // number; actors without such points are left alone.
            if (FlxPoint* p = motionPoint(actor(a[1]), which)) (xAxis ? p->x : p->y) = double(whole(a[0]));
            return Value();
        });
    };
    setter("setActorX", "x", 'i');
    motion("setActorAccelerationX", 'a', true);
    motion("setActorDragX", 'd', true);
    motion("setActorVelocityX", 'v', true);
    reg("playActorAnimation", "ttff", [](Args& a) {
        auto o = actor(a[0]);
        if (!o) return Value();
        // Called by name through reflection, so no particular actor class is needed here. The last
        // two arguments are flags and become false when left out.
        eng::callMethod(*o, "playAnim", {Value(text(a[1])), Value(flag(a[2])), Value(flag(a[3]))});
        return Value();
    });
    setter("setActorAlpha", "alpha", 'n');
    setter("setActorY", "y", 'i');
    motion("setActorAccelerationY", 'a', false);
    motion("setActorDragY", 'd', false);
    motion("setActorVelocityY", 'v', false);
    // The 'i' kind cuts the angle to whole degrees, so 12.7 sets 12.
    setter("setActorAngle", "angle", 'i');
    reg("setActorScale", "nt", [](Args& a) {
        auto o = actor(a[1]);
        if (!o) return Value();
        // A factor on the width at the time of the call, cut to whole pixels: 150 at 1.5 gives
        // 225.
        double w = std::trunc(eng::getProperty(*o, "width").asFloat() * num(a[0]));
        eng::callMethod(*o, "setGraphicSize", {Value(w)});
        return Value();
    });
    reg("setActorScaleXY", "nnt", [](Args& a) {
        auto o = actor(a[2]);
        if (!o) return Value();
        double w = std::trunc(eng::getProperty(*o, "width").asFloat() * num(a[0]));
        double h = std::trunc(eng::getProperty(*o, "height").asFloat() * num(a[1]));
        eng::callMethod(*o, "setGraphicSize", {Value(w), Value(h)});
        return Value();
    });
    setter("setActorFlipX", "flipX", 'f');
    setter("setActorFlipY", "flipY", 'f');
    auto getter = [](const char* name, const char* prop) {
        // `prop` is kept as a bare pointer, so names passed to this helper must be string literals
        // or otherwise outlive the registered functions.
        reg(name, "t", [prop](Args& a) { return getOn(actor(a[0]), prop); });
    };
    getter("getActorWidth", "width");
    getter("getActorHeight", "height");
    getter("getActorAlpha", "alpha");
    getter("getActorAngle", "angle");
    getter("getActorX", "x");
    getter("getActorY", "y");
    // Window.
    reg("setWindowPos", "ii", [](Args& a) {
        // Without a window the position is left alone and the window getters give nil.
        if (auto* w = window()) {
            w->setX(int(whole(a[0])));
            w->setY(int(whole(a[1])));
        }
        return Value();
    });
    reg("getWindowX", "", [](Args&) { return window() ? Value(window()->x()) : Value(); });
    reg("getWindowY", "", [](Args&) { return window() ? Value(window()->y()) : Value(); });
    reg("resizeWindow", "ii", [](Args& a) {
        if (auto* w = window()) w->resize(int(whole(a[0])), int(whole(a[1])));
        return Value();
    });
    reg("getScreenWidth", "", [](Args&) { return window() ? Value(window()->displayMode().width) : Value(); });
    reg("getScreenHeight", "", [](Args&) { return window() ? Value(window()->displayMode().height) : Value(); });
    reg("getWindowWidth", "", [](Args&) { return window() ? Value(window()->width()) : Value(); });
    reg("getWindowHeight", "", [](Args&) { return window() ? Value(window()->height()) : Value(); });
    // Comes last, so the tween functions close the registration order.
    registerTweens();
}

// Sprites made by scripts, to bound how many are alive at once.
std::vector<std::weak_ptr<FlxSprite>> gScriptSprites;

// Script pictures: a plain name inside the song's data folder.
bool plainName(const std::string& name) {
    // Refuses an empty name, "..", a leading slash or backslash, and a colon. A subfolder such as
    // "props/tree" passes.
    if (name.empty() || name.find("..") != std::string::npos) return false;
    if (name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    return true;
}

Value makeLuaSprite(const std::string& spritePath, const std::string& id, bool drawBehind) {
    PlayState* ps = play();
    if (!ps) return Value();
    if (!plainName(spritePath)) throw ScriptError{"sprite path refused: " + spritePath};
    // Script sprites stay alive while the play screen or the sprite map holds them.
    auto& made = gScriptSprites;
    // Expired entries go first, so only sprites that something still holds count toward the limit.
    made.erase(std::remove_if(made.begin(), made.end(), [](const auto& w) { return w.expired(); }), made.end());
    if (made.size() >= ModchartState::kMaxLiveSprites)
        throw ScriptError{"too many script sprites (at most " + std::to_string(ModchartState::kMaxLiveSprites) +
                          " at once)"};
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    if (!cwd.empty() && cwd.back() != '/' && cwd.back() != '\\') cwd += "/";
    std::string path = cwd + "assets/data/" + songFolder() + "/" + spritePath + ".png";
    auto picture = openfl::BitmapData::fromFile(path);
    // An unreadable or empty picture ends here, before the divisions by its width and height
    // below.
    if (!picture || picture->width() <= 0 || picture->height() <= 0)
        throw ScriptError{"cannot load sprite picture: " + path};
    // Shrinks to fit the game and does not enlarge: with a 1280 x 720 game, a 2560 x 720 picture
    // gets min(0.5, 1) = 0.5, while a 320 x 200 one stays at 1.
    double scale = std::min(double(FlxG::width) / picture->width(), double(FlxG::height) / picture->height());
    if (scale > 1) scale = 1;
    // A very long, thin picture could be cut to zero pixels on one side, so both sides are kept at
    // 1 or more.
    int w = std::max(1, int(std::trunc(picture->width() * scale)));
    int h = std::max(1, int(std::trunc(picture->height() * scale)));
    auto canvas = std::make_shared<openfl::BitmapData>(w, h, true, 0);
    canvas->fillRect(canvas->rect(), 0);
    openfl::Matrix m;
    m.scale(scale, scale);
    canvas->draw(*picture, &m, nullptr, nullptr, true);
    auto sprite = std::make_shared<FlxSprite>(0, 0);
    sprite->loadGraphic(canvas);
    made.push_back(sprite);
    // Reusing an id points it at the new sprite. The former one stays on the play screen if it was
    // added there, and still counts toward the limit.
    ModchartState::luaSprites[id] = sprite;
    if (drawBehind) {
        // The three characters are taken out and put back after the sprite, so it enters ahead of
        // them. The session keeps them alive in between.
        if (playSession().gf) ps->removeObject(playSession().gf);
        if (playSession().boyfriend) ps->removeObject(playSession().boyfriend);
        if (playSession().dad) ps->removeObject(playSession().dad);
        ps->addObject(sprite);
        if (playSession().gf) ps->addObject(playSession().gf);
        if (playSession().boyfriend) ps->addObject(playSession().boyfriend);
        if (playSession().dad) ps->addObject(playSession().dad);
    } else {
        ps->addObject(sprite);
    }
    // The script gets its own id back, ready for the actor functions.
    return Value(id);
}

// [SECTION] Dispatcher

// Runs the game function; on failure writes the message to `err` and returns -1. Every C++ object
// made here is gone before the caller raises the Lua error.
int dispatchInto(lua_State* L, char* err, size_t errSize) {
    try {
        // The name is the closure's first upvalue, set when startUp publishes the functions, which
        // lets one C function serve them all.
        std::string name = lua_tostring(L, lua_upvalueindex(1)) ? lua_tostring(L, lua_upvalueindex(1)) : "";
        auto it = gCallbacks.find(name);
        if (it == gCallbacks.end()) return 0;
        int n = lua_gettop(L);
        Args raw;
        for (int i = 1; i <= n; ++i) raw.push_back(lua_values::toValue(L, i));
        // Checked after all arguments were read, so it covers extra arguments that the function
        // itself would ignore.
        if (n > 5) throw ScriptError{"> 5 arguments is not supported"};
        const auto& fn = it->second;
        Args args;
        // Missing arguments are filled with null and converted, so a function may index as many
        // entries as its kinds have letters: setHudPosition(10) receives 10 and 0. Extra arguments
        // are passed on unconverted.
        for (size_t i = 0; i < std::max(fn.kinds.size(), raw.size()); ++i) {
            Value v = i < raw.size() ? raw[i] : Value();
            args.push_back(i < fn.kinds.size() ? convertArg(fn.kinds[i], v) : v);
        }
        Value result = fn.fn(args);
        // Removes the arguments, so the result is the one value left for dispatcher to return.
        lua_settop(L, 0);
        lua_values::pushValue(L, result);
        return 1;
    } catch (const ScriptError& e) {
        std::snprintf(err, errSize, "%s", e.message.c_str());
    } catch (const std::exception& e) {
        std::snprintf(err, errSize, "%s", e.what());
    } catch (...) {
        std::snprintf(err, errSize, "game function failed");
    }
    return -1;
}

int dispatcher(lua_State* L) {
    // A plain array has no destructor to run when luaL_error leaves this function. Messages are
    // cut at 511 characters.
    char err[512];
    int r = dispatchInto(L, err, sizeof err);
    if (r < 0) return luaL_error(L, "%s", err);
    // A name without a registered function leaves nothing as its result, so nil is returned in its
    // place.
    if (r == 0) lua_pushnil(L);
    return 1;
}

// [SECTION] Sandbox

void openSandbox(lua_State* L) {
    // Libraries outside this list, such as io, package, debug and ffi, are not opened, so their
    // tables are absent from the script's globals.
    const std::pair<const char*, lua_CFunction> libs[] = {{"", luaopen_base},
                                                          {LUA_TABLIBNAME, luaopen_table},
                                                          {LUA_STRLIBNAME, luaopen_string},
                                                          {LUA_MATHLIBNAME, luaopen_math},
                                                          {LUA_BITLIBNAME, luaopen_bit},
                                                          {LUA_OSLIBNAME, luaopen_os}};
    for (const auto& [name, open] : libs) {
        lua_pushcfunction(L, open);
        lua_pushstring(L, name);
        lua_call(L, 1, 0);
    }
    // Pattern matching runs inside one C call, out of the instruction hook's reach: the matcher
    // used instead counts its steps against the budget.
    lua_patterns::install(L, &kMatchMeter);
    // os keeps time, clock and date only.
    lua_getglobal(L, LUA_OSLIBNAME);
    for (const char* k : {"execute", "exit", "getenv", "remove", "rename", "tmpname", "setlocale"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, k);
    }
    lua_pop(L, 1);
    for (const char* g :
         {"dofile", "loadfile", "load", "loadstring", "require", "module", "newproxy", "collectgarbage", "gcinfo"}) {
        // These come from the base library opened above, so they can be taken out only after it.
        // They would read files, compile further code or steer the collector.
        lua_pushnil(L);
        lua_setglobal(L, g);
    }
    // string.dump hands out bytecode.
    lua_getglobal(L, LUA_STRLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    lua_pop(L, 1);
}

void showAlert(const std::string& text) { lime::showMessageBox("Velk Engine Modcharts", text, true); }

// Takes the pointer by reference so that it is null afterwards. When a run is active it only
// leaves a request, and the pointer stays valid.
void closeState(lua_State*& L) {
    if (!L) return;
    // A script can end the song through a game function; freeing the state then would pull it from
    // under the Lua frames still to return.
    if (gCallDepth > 0) {
        gCloseWhenDone = true;
        return;
    }
    lua_State* s = L;
    // Cleared ahead of lua_close, so code reached during the close finds no state to call into.
    L = nullptr;
    lua_close(s);
    ModchartState::luaSprites.clear();
}

}  // namespace

// [SECTION] Host

const std::map<std::string, ModchartState::GameFunction>& ModchartState::callbacks() {
    // Registers on first use, so the table can be read before any state was opened.
    if (gCallbacks.empty()) registerAll();
    return gCallbacks;
}
const std::vector<std::string>& ModchartState::registrationOrder() {
    if (gOrder.empty()) registerAll();
    return gOrder;
}

namespace {

// [SECTION] Host accesses to the state
//
// The globals table may carry metamethods (or be replaced with setfenv), and those are script
// code: every read and write of a global by the host runs in protected mode under the budget,
// like a call into the script, and a failure or a stop takes the runtime-error path.

double numberOf(const Value& value) {
    // The host writes its globals as numbers: true becomes 1, false and null become 0.
    return value.isNull() ? 0.0 : value.isBool() ? (value.asBool() ? 1.0 : 0.0) : value.asFloat(0.0);
}

using HostStep = std::function<void(lua_State*)>;

// Runs inside lua_cpcall, which passes the step's address as light userdata. The step then starts
// on an empty stack, and what it leaves there is dropped.
int runHostStep(lua_State* L) {
    auto* step = static_cast<const HostStep*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    (*step)(L);
    return 0;
}

// Runs `step` protected and budgeted; false with the reason in `error` when it failed or stopped.
bool protectedStep(lua_State* L, const HostStep& step, std::string& error) {
    // Kept so that a failure can take the error value off again; the stack is left at the height
    // it had.
    int base = lua_gettop(L);
    int status;
    bool stopped;
    const char* stopMessage;
    {
        ScriptRun run(L);
        status = lua_cpcall(L, runHostStep, const_cast<HostStep*>(&step));
        // Read while `run` exists, since its destructor ends the scope. A stop counts as a failure
        // even when the status is 0 because the script caught the error.
        stopped = run.stopped();
        stopMessage = run.stopMessage();
    }
    if (status == 0 && !stopped) return true;
    // Copied into `error` before lua_settop drops the message from the stack, after which the
    // pointer could dangle.
    const char* msg = status != 0 ? lua_tostring(L, -1) : nullptr;
    error = stopped ? stopMessage : msg ? msg : "error in a read or write of a global";
    lua_settop(L, base);
    return false;
}

// Fetches the global named by its one argument (through any metamethods of the globals table).
int fetchGlobal(lua_State* L) {
    // Replaces the name on top of the stack by the global's value, leaving it as the one result.
    lua_gettable(L, LUA_GLOBALSINDEX);
    return 1;
}

// `second` is the name of the global or event concerned, or a text found on the stack by callLua.
void showRuntimeError(const std::string& second, const std::string& message) {
    showAlert("LUA ERROR:\n" + second + "\ncalled from the game\n" + message);
}

}  // namespace

// [SECTION] Start-up, calls, globals and closing

bool ModchartState::startUp() {
    if (lua) {
        // A previous song's state is still open (a restart): close it before taking over.
        lua_State* old = lua;
        // The old state frees its memory through the same counters, so it has to be closed before
        // they restart for the new one.
        lua = nullptr;
        lua_close(old);
    }
    luaSprites.clear();
    // Tweens of an earlier state still running count for that state only.
    gTweenCount = std::make_shared<TweenCount>();
    eng::trace("opening a lua state (because we are cool :))");
    gLimits = Limits{};
    // Set before lua_newstate, whose first allocations already pass through the bound; a limit of
    // 0 would leave them the host's headroom alone.
    gLimits.limit = memoryLimit;
    lua_State* L = lua_newstate(boundedAlloc, &gLimits);
    if (!L) {
        eng::trace("cannot open a lua state");
        return false;
    }
    lua = L;
    // Compiled traces do not run the count hook, so the JIT compiler stays off and the
    // interpreter's instructions are all counted.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    openSandbox(L);
    eng::trace(std::string("Lua version: ") + LUA_RELEASE);
    eng::trace(std::string("LuaJIT version: ") + LUAJIT_VERSION);
    registerAll();

    std::string path = Paths::getPath("data/" + songFolder() + "/modchart.lua", "TEXT", std::nullopt);
    std::optional<std::string> file = eng::fs::readText(path);
    bool read = file.has_value();
    std::string source = file.value_or(std::string());
    // Mode "t" accepts source text only, so a precompiled chunk is refused. The "@" makes Lua show
    // the path as a file name in its messages.
    int status = read ? luaL_loadbufferx(L, source.data(), source.size(), ("@" + path).c_str(), "t") : LUA_ERRFILE;
    // Puts a message where a failed load would leave one, so both cases share the error path
    // below.
    if (!read) lua_pushstring(L, ("cannot open " + path).c_str());
    std::string message;
    if (status == 0) {
        ScriptRun run(L);
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
        // A stop is turned into an error even when the script caught it and ended with status 0.
        if (run.stopped()) {
            status = LUA_ERRRUN;
            message = run.stopMessage();
        }
    }
    if (status != 0) {
        // The stack was empty before loading, so the error message sits in slot 1. A missing
        // script file, a syntax error and a failure in its top-level code all end here.
        const char* msg = lua_tostring(L, 1);
        if (message.empty()) message = msg ? msg : "unknown error";
        showAlert("LUA COMPILE ERROR:\n" + message);
        closeState(lua);
        switchToMenu();
        return false;
    }

    // Start globals, in order.
    std::vector<std::pair<std::string, double>> globals;
    // Collects names and numbers first; they are written later in one protected step.
    auto put = [&](const std::string& name, const Value& v) { globals.emplace_back(name, numberOf(v)); };
    auto save = [](const char* key) { return FlxG::save ? FlxG::save->data.get(key) : Value(); };
    put("difficulty", playSession().storyDifficulty);
    put("bpm", Conductor::bpm);
    Value speed = save("scrollSpeed");
    // A saved speed of exactly 1 stands for the song's own speed. A saved 2.5 is passed on as it
    // is.
    put("scrollspeed", speed.isNumber() && speed.asFloat() == 1 ? playSession().SONG.get("speed") : speed);
    put("fpsCap", save("fpsCap"));
    put("downscroll", save("downscroll"));
    put("flashing", save("flashing"));
    put("distractions", save("distractions"));
    put("curStep", 0);
    put("curBeat", 0);
    put("crochet", Conductor::stepCrochet);
    put("safeZoneOffset", Conductor::safeZoneOffset);
    FlxCamera* h = hud();
    FlxCamera* g = game();
    // Absent cameras give 0 for zoom, angle and size.
    put("hudZoom", h ? h->zoom() : 0.0);
    put("cameraZoom", g ? g->zoom() : 0.0);
    put("cameraAngle", g ? g->angle : 0.0);
    put("camHudAngle", h ? h->angle : 0.0);
    put("followXOffset", 0);
    put("followYOffset", 0);
    // Reaches the script as 0, and Lua treats 0 as true in a condition, so scripts have to compare
    // it with a number.
    put("showOnlyStrums", false);
    put("strumLine1Visible", true);
    put("strumLine2Visible", true);
    put("screenWidth", FlxG::width);
    put("screenHeight", FlxG::height);
    put("windowWidth", FlxG::width);
    put("windowHeight", FlxG::height);
    put("hudWidth", h ? h->width : 0);
    put("hudHeight", h ? h->height : 0);
    put("mustHit", false);
    put("strumLineY", play() && play()->strumLine ? play()->strumLine->y : 0.0);

    // Then the game functions (one dispatcher closure per name), then each receptor's globals.
    std::string current;
    // Runs after the script's top-level code, so that code cannot yet use these globals or
    // functions, and a global it gave one of these names is overwritten.
    HostStep publish = [&](lua_State* S) {
        for (const auto& [name, n] : globals) {
            // Remembers the name being written, so an error raised by a metamethod of the globals
            // table is shown with the global it concerns.
            current = name;
            lua_pushnumber(S, n);
            lua_setfield(S, LUA_GLOBALSINDEX, name.c_str());
        }
        for (const std::string& name : gOrder) {
            current = name;
            lua_pushstring(S, name.c_str());
            // The name pushed just before becomes the upvalue that dispatchInto reads.
            lua_pushcclosure(S, dispatcher, 1);
            lua_setfield(S, LUA_GLOBALSINDEX, name.c_str());
        }
        auto& strums = playSession().strumLineNotes;
        for (size_t i = 0; strums && i < strums->members.size(); ++i) {
            auto& r = strums->members[i];
            // Empty slots are skipped without renumbering, so the number in a global's name
            // matches the receptor's index and its actor id.
            if (!r) continue;
            eng::trace(eng::formatReal(r->x) + " " + eng::formatReal(r->y) + " " + eng::formatReal(r->angle) +
                       " | strum" + std::to_string(i));
            std::string base = "defaultStrum" + std::to_string(i);
            // Rounded down: a receptor at x 92.7 gives defaultStrum0X = 92, and an angle of -0.5
            // gives -1.
            const std::pair<std::string, double> values[] = {
                {base + "X", std::floor(r->x)}, {base + "Y", std::floor(r->y)}, {base + "Angle", std::floor(r->angle)}};
            for (const auto& [name, n] : values) {
                current = name;
                lua_pushnumber(S, n);
                lua_setfield(S, LUA_GLOBALSINDEX, name.c_str());
            }
            eng::trace("Adding strum" + std::to_string(i));
        }
    };
    std::string error;
    if (!protectedStep(L, publish, error)) {
        showRuntimeError(current, error);
        closeState(lua);
        switchToMenu();
        return false;
    }
    return true;
}

std::shared_ptr<ModchartState> ModchartState::createModchartState() {
    auto host = std::make_shared<ModchartState>();
    // On failure startUp has already dealt with the state and, for a script error, shown it and
    // switched to the menu. The caller only gets null.
    if (!startUp()) return nullptr;
    return host;
}

void ModchartState::executeState(const std::string& name, const std::vector<eng::Value>& args) { callLua(name, args); }

void ModchartState::callLua(const std::string& name, const std::vector<eng::Value>& args) {
    lua_State* L = lua;
    if (!L) return;
    int base = lua_gettop(L);
    // Room for the arguments and a few working slots; when the stack cannot grow, the event is
    // skipped.
    if (!lua_checkstack(L, int(args.size()) + 4)) return;
    // The event's function is read through the globals' metamethods, protected and budgeted
    // together with the call itself.
    lua_pushcfunction(L, fetchGlobal);
    // Pushed before the ScriptRun starts, so the allocation comes under the host's larger limit
    // and a full script does not make it fail unprotected.
    lua_pushlstring(L, name.data(), name.size());
    int status;
    bool fetched, stopped;
    const char* stopMessage;
    {
        ScriptRun run(L);
        // Consumes the name and leaves the event's function, which the second call below then runs
        // with the arguments.
        status = lua_pcall(L, 1, 1, 0);
        fetched = status == 0;
        if (fetched) {
            // Lowered around the pushes, which happen outside a protected call, and raised again
            // so that the script's own limit holds when its function runs.
            --gLimits.inScript;  // the host's own pushes
            for (const Value& a : args) lua_values::pushValue(L, a);
            ++gLimits.inScript;
            // One result is asked for and then dropped by lua_settop, so what an event function
            // returns has no effect.
            status = lua_pcall(L, int(args.size()), 1, 0);
        }
        stopped = run.stopped();
        stopMessage = run.stopMessage();
    }
    if (status != 0 || stopped) {
        std::string message = status != 0 && lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        std::optional<std::string> second;
        // The status code is used as a stack index. An event the script does not define fails with
        // code 2; on an otherwise empty stack its message is in slot 1, so `second` stays empty
        // and the call ends quietly.
        if (status != 0 && status <= lua_gettop(L)) {
            int t = lua_type(L, status);
            if (t == LUA_TSTRING || t == LUA_TNUMBER) second = lua_tostring(L, status);
        }
        if (stopped || !fetched || (second && status != 0 && lua_tostring(L, -1))) {
            // After a stop the reason shown is the limit that was hit, whatever error the script
            // ended with.
            if (stopped) message = stopMessage;
            showRuntimeError(second ? *second : name, message.empty() ? "script stopped" : message);
            lua_settop(L, base);
            closeState(lua);
            switchToMenu();
            return;
        }
    }
    lua_settop(L, base);
    // A nested call leaves the request standing, since outer Lua frames are still active; the
    // outermost one carries it out and resets it.
    if (gCallDepth == 0 && gCloseWhenDone) {
        gCloseWhenDone = false;
        closeState(lua);
    }
}

void ModchartState::setVar(const std::string& name, const eng::Value& value) {
    if (!lua) return;
    // Bools and nulls are turned into numbers, so the script sees every value set this way as a
    // number.
    double n = numberOf(value);
    std::string error;
    HostStep write = [&](lua_State* S) {
        lua_pushnumber(S, n);
        lua_setfield(S, LUA_GLOBALSINDEX, name.c_str());
    };
    if (!protectedStep(lua, write, error)) {
        showRuntimeError(name, error);
        closeState(lua);
        switchToMenu();
    }
}

eng::Value ModchartState::getVar(const std::string& name, const std::string& type) {
    if (!lua) return Value();
    Value v;
    std::string error;
    HostStep fetch = [&](lua_State* S) {
        lua_getfield(S, LUA_GLOBALSINDEX, name.c_str());
        // Converted while still in the protected step, because the Lua value is off the stack once
        // the step returns.
        v = lua_values::toValue(S, -1);
    };
    if (!protectedStep(lua, fetch, error)) {
        showRuntimeError(name, error);
        closeState(lua);
        switchToMenu();
        return Value();
    }
    // An undefined global stays null for every requested type, which lets the caller tell it from
    // 0 or false.
    if (v.isNull()) return v;
    if (type == "float") {
        // For "float", true gives 1, the text "2.5" gives 2.5 and a table gives 0.
        if (v.isBool()) return Value(v.asBool() ? 1.0 : 0.0);
        if (v.isString() || v.isNumber()) return Value(v.asFloat(0.0));
        return Value(0.0);
    }
    if (type == "bool") {
        // Only the exact text "true" counts as true. Numbers are cut first, so 0.5 gives false and
        // -1 gives true.
        if (v.isString()) return Value(v.str() == "true");
        if (v.isBool()) return v;
        if (v.isNumber()) return Value(whole(v) != 0);
        return Value(false);
    }
    // Only text is converted for "int"; a number comes back unchanged, with its fraction.
    if (type == "int" && v.isString()) return Value(v.asInt(0));
    return v;
}

// Can be called during a script run, in which case closeState puts the close off, and again
// afterwards, when it does nothing.
void ModchartState::die() {
    if (!lua) return;
    closeState(lua);
}

// Counts tweens started since the current state was opened, not those left over from an earlier
// one.
size_t ModchartState::liveTweens() { return gTweenCount->live; }

std::shared_ptr<eng::Object> ModchartState::getActorByName(const std::string& id) {
    // The order of the tests decides: the three character names come first, then script sprites,
    // then receptor numbers, then members of the play screen. A sprite named "dad" is therefore
    // out of reach here, and one named "2" hides receptor 2.
    if (id == "boyfriend") return playSession().boyfriend;
    if (id == "dad") return playSession().dad;
    if (id == "girlfriend") return playSession().gf;
    if (auto it = luaSprites.find(id); it != luaSprites.end()) {
        // A sprite disposed with its play screen names nothing.
        if (!it->second || it->second->isDestroyed()) return nullptr;
        return it->second;
    }
    // "2" names the third receptor. A number outside the strum line gives null and is not tried as
    // a member name.
    if (auto n = idAsInteger(id)) {
        auto& strums = playSession().strumLineNotes;
        if (!strums || *n < 0 || *n >= long(strums->members.size())) return nullptr;
        return strums->members[size_t(*n)];
    }
    if (!playSession().instance || id.empty()) return nullptr;
    // The last resort reads a play-screen member by name, so a script can use any object found
    // that way as an actor.
    return eng::getProperty(*playSession().instance, id).asObject();
}

// [SECTION] By-name access
ECLASS_REGISTER(ModchartState, .method("executeState", &ModchartState::executeState)
                                   .method("setVar", &ModchartState::setVar)
                                   .method("getVar", &ModchartState::getVar)
                                   .method("die", &ModchartState::die)
                                   .staticMethod("getActorByName", &ModchartState::getActorByName))
