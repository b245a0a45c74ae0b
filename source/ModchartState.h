#pragma once
// The script host of a song: runs the song's Lua script and hands it the play screen's events.
// All of its state is static, so at most one script runs at a time; an instance only gives the
// play screen something to hold.
//
// Scripts are outside input: the state opens only the base, table, string, math and bit libraries
// and os.time/os.clock/os.date, loads text only (no bytecode), runs with the JIT compiler off, stops
// a call into the script after an instruction budget (pcall cannot swallow it) and bounds the
// script's memory through its allocator. After a compile error or a reported runtime error the host
// closes its state; later calls then do nothing and getVar gives null.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

struct lua_State;
class FlxSprite;

class ModchartState : public eng::Object {
    ECLASS(ModchartState, eng::Object)
public:
    ModchartState() = default;

    // Starts the song's script. Null when the start failed (the error box has been shown).
    static std::shared_ptr<ModchartState> createModchartState();

    void executeState(const std::string& name, const std::vector<eng::Value>& args);
    // The one road into the script: calls the global function `name` with `args`.
    static void callLua(const std::string& name, const std::vector<eng::Value>& args);
    void setVar(const std::string& name, const eng::Value& value);
    // nil gives null. "float" gives a number (text parsed, a flag 1 or 0, a table 0); "bool" gives
    // a flag that is true when the numeric value truncated toward zero is not 0 (or the text is
    // "true"); "int" parses a text as a whole number; other types leave the value as it is.
    eng::Value getVar(const std::string& name, const std::string& type);
    // Closes the script state.
    void die();

    // Resolves an actor id to an object of the play screen (null when it names nothing).
    static std::shared_ptr<eng::Object> getActorByName(const std::string& id);

    // The open state, or null.
    static lua_State* state() { return lua; }
    // Script sprites by id; cleared when a host starts and when it dies. An entry whose sprite was
    // disposed (with its play screen) names nothing.
    static std::map<std::string, std::shared_ptr<FlxSprite>> luaSprites;

    // Bounds of one call into the script and of a script's memory. Pattern matching counts its
    // steps against the same budget as the script's instructions.
    static int64_t instructionBudget;
    static size_t memoryLimit;
    // Bounds of what the game functions make on the script's behalf: tweens running at once (a
    // tween call past it fails with an error) and script sprites alive at once (makeSprite past
    // it fails with an error).
    static constexpr size_t kMaxLiveTweens = 1000;
    static constexpr size_t kMaxLiveSprites = 64;
    // Script tweens of the current state still running.
    static size_t liveTweens();

    // A game function: its argument kinds in Lua order ('n' number, 'i' integer, 't' text, 'f' flag)
    // and its body. Missing arguments arrive converted from null.
    struct GameFunction {
        std::string kinds;
        std::function<eng::Value(std::vector<eng::Value>&)> fn;
    };
    static const std::map<std::string, GameFunction>& callbacks();
    // Names in registration order (one name appears twice).
    static const std::vector<std::string>& registrationOrder();

private:
    static lua_State* lua;
    static bool startUp();
};
